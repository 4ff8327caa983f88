// The birdhouse charts: the stage's cues and what follows from them, and the tutorial table.
#include "stages/veze_vov_evode/veze_vov_evode_chart.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

namespace lumo {
namespace {

namespace vve = veze_vov_evode;

// Each cue has one answer, so 23 tweets and 13 long tweets give 36 responses. A tweet is answered
// two beats after its cue (17 gives 19) and a long tweet three (24 gives 27), so the two cue lists
// must be merged into beat order.
TEST(VezeVovEvodeChart, StageChartHasItsCuesAndResponses) {
    const vve::Chart& chart = vve::StageChart();
    EXPECT_EQ(chart.tweets.size(), 23u);
    EXPECT_EQ(chart.longTweets.size(), 13u);
    const std::vector<float> responses = vve::ResponseBeats(chart);
    // An ASSERT, because the fixed indices below would read past the end of a shorter list.
    ASSERT_EQ(responses.size(), 36u);
    EXPECT_TRUE(std::is_sorted(responses.begin(), responses.end()));
    EXPECT_EQ(responses.front(), 19);
    EXPECT_EQ(responses[4], 35) << "the first answer with a bubble";
    EXPECT_EQ(responses[22], 107);
    EXPECT_EQ(responses[23], 110);
    EXPECT_EQ(responses[34], 154.5f);
    EXPECT_EQ(responses.back(), vve::kLastResponse);
    // A long tweet's middle note lies on the half beat.
    const std::vector<float> prompts = vve::PromptBeats(chart);
    // A tweet has two notes and a long tweet three: 46 + 39 = 85 prompts.
    EXPECT_EQ(prompts.size(), 23u * 2 + 13u * 3);
    EXPECT_NE(std::find(prompts.begin(), prompts.end(), 24.5f), prompts.end());
    EXPECT_EQ(std::find(prompts.begin(), prompts.end(), 19.0f), prompts.end());
}

// The first cue at or after a 16-beat boundary opens a page, so 65 opens the page of 64. In the
// second chart, 40 moves the boundary on to 48, so 47 stays on that page and 49 opens the next.
TEST(VezeVovEvodeChart, PageOpenersFollowTheSixteenBeatBoundaries) {
    EXPECT_EQ(vve::PageOpeners(vve::StageChart()),
              (std::vector<float>{17, 32, 48, 65, 81, 96, 112, 128.5f, 144.5f}));
    // A cue far past the boundary moves it on by whole pages.
    EXPECT_EQ(vve::PageOpeners({{1, 40, 47, 49}, {}}), (std::vector<float>{1, 40, 49}));
    EXPECT_TRUE(vve::PageOpeners({}).empty());
}

TEST(VezeVovEvodeChart, TutorialExercises) {
    struct Case {
        int32_t argument;
        size_t tweets;
        size_t longTweets;
        float endBeat;
        bool visualCue;
        bool mistakeChecks;
        std::vector<float> goalChecks;
    };
    const std::vector<float> tweetChecks{39, 43};
    // The cues at 36 and 40 plus 3 1/3 beats, written as the nearest floats because the lists are
    // compared exactly.
    const std::vector<float> longChecks{39.333332f, 43.333332f};
    const Case cases[] = {
        {0, 10, 0, 47, true, true, tweetChecks}, {1, 10, 0, 47, false, false, tweetChecks},
        {2, 0, 10, 47, true, true, longChecks},  {3, 0, 10, 47, false, false, longChecks},
        {-1, 5, 1, 300, false, false, {}},
    };
    for (const Case& c : cases) {
        const auto e = vve::TutorialFor(c.argument);
        // Stops here when there is no exercise, since the lines below dereference the optional.
        ASSERT_TRUE(e.has_value()) << c.argument;
        EXPECT_EQ(e->chart.tweets.size(), c.tweets) << c.argument;
        EXPECT_EQ(e->chart.longTweets.size(), c.longTweets) << c.argument;
        EXPECT_EQ(e->remaining, 3) << c.argument;
        EXPECT_EQ(e->endBeat, c.endBeat) << c.argument;
        EXPECT_EQ(e->visualCue, c.visualCue) << c.argument;
        EXPECT_EQ(e->mistakeChecks, c.mistakeChecks) << c.argument;
        EXPECT_EQ(e->goalChecks, c.goalChecks) << c.argument;
    }
    // The accepted arguments are -1 to 3; these two lie just outside on either side.
    EXPECT_FALSE(vve::TutorialFor(4).has_value());
    EXPECT_FALSE(vve::TutorialFor(-2).has_value());
    // (c + 3) + 1/3 in single precision.
    EXPECT_EQ(vve::LongTweetCheckBeat(8), 11.333333f);
    EXPECT_EQ(vve::LongTweetCheckBeat(36), 39.333332f);
}

}  // namespace
}  // namespace lumo
