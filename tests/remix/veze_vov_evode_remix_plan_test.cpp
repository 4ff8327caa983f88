// The birdhouse remix plan: the order entities are read in, what each cue asks for, when the
// lyrics change, the one end pose, and what is refused.
#include "remix/veze_vov_evode_remix_plan.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace lumo::remix {
namespace {

// Both parameters are always written, so a cue from this helper never fails for a missing one. The
// picture is pasted into the JSON unescaped and the parse result is dereferenced at once, so it
// must hold no quotes or backslashes.
Entity Cue(float beat, std::string_view kind, const char* picture = "", bool giggle = false) {
    Entity e;
    e.beat = beat;
    e.dataModel = std::string(kind);
    e.dynamicData = *ParseJson(R"({"text1": ")" + std::string(picture) + R"(", "toggle": )" +
                               (giggle ? "true" : "false") + "}");
    return e;
}

// The parameters are the caller's own JSON text. The default is an object without members, which
// is how the refusal cases below make a cue that lacks "text1" and "toggle".
Entity Plain(float beat, std::string_view kind, const char* parameters = "{}") {
    Entity e;
    e.beat = beat;
    e.dataModel = std::string(kind);
    e.dynamicData = *ParseJson(parameters);
    return e;
}

// Sorts before planning, so tests may list entities in any order. A refusal is recorded as a
// failure with its message, and the empty plan returned in its place lets the caller's checks run
// on without dereferencing an empty optional.
VezeVovEvodeRemixPlan PlanOf(const std::vector<Entity>& entities) {
    std::string error;
    auto plan = PlanVezeVovEvodeRemix(SortedVezeVovEvodeEntities(entities), &error);
    EXPECT_TRUE(plan.has_value()) << error;
    return plan ? *plan : VezeVovEvodeRemixPlan{};
}

TEST(VezeVovEvodeRemixPlan, PopsComeFirstAtABeatOtherwiseTheDocumentOrderHolds) {
    // Four entities share beat 8 to show that the sort is stable. The pop moves from third to
    // first among them, while tweet, lyrics and camera keep their listed order. The blind at beat
    // 4 still comes before the pop, so beat outranks kind.
    const std::vector<Entity> sorted = SortedVezeVovEvodeEntities({
        Cue(8, kTweet),
        Plain(8, kSetLyrics),
        Plain(8, kPopBubbles),
        Plain(4, kRaiseBlind),
        Plain(8, kMoveCamera),
    });
    std::vector<std::string> order;
    for (const Entity& e : sorted)
        order.push_back(e.dataModel);
    EXPECT_EQ(order, (std::vector<std::string>{std::string(kRaiseBlind), std::string(kPopBubbles),
                                               std::string(kTweet), std::string(kSetLyrics),
                                               std::string(kMoveCamera)}));
}

TEST(VezeVovEvodeRemixPlan, EachCueGivesItsAnswerPicturesAndGiggle) {
    const VezeVovEvodeRemixPlan plan = PlanOf({
        Cue(4, kTweet, "family_1"),
        Cue(8, kLongTweet, "food_2", true),
        Cue(12, kTweet, "", true),
        Cue(16, kLongTweet),
    });
    EXPECT_EQ(plan.chart.tweets, (std::vector<float>{4, 12}));
    EXPECT_EQ(plan.chart.longTweets, (std::vector<float>{8, 16}));
    // A tweet is answered 2 beats after its cue and a long tweet 3 beats after: 4 + 2, 8 + 3, 12 +
    // 2 and 16 + 3.
    EXPECT_EQ(plan.Targets(), (std::vector<float>{6, 11, 14, 19}));
    // The wren's picture is keyed by the cue, the canary's by the answer; no text, no bubble.
    EXPECT_EQ(plan.beatToWrenBubbleKey,
              (std::map<float, std::string>{{4, "family_1"}, {8, "food_2"}}));
    EXPECT_EQ(plan.beatToCanaryBubbleKey,
              (std::map<float, std::string>{{6, "family_1"}, {11, "food_2"}}));
    // Giggles are keyed by the answer, not the cue: 8 + 3 = 11 and 12 + 2 = 14. The cue at 12 has
    // no picture and still giggles, so the two parameters are independent.
    EXPECT_EQ(plan.giggleBeats, (std::set<float>{11, 14}));
    ASSERT_TRUE(plan.firstCueLong.has_value());
    EXPECT_FALSE(*plan.firstCueLong);
    EXPECT_FALSE(plan.HasEndPose());
}

TEST(VezeVovEvodeRemixPlan, TheLyricsNeverChangeBeforeThePreviousAnswer) {
    struct Case {
        const char* name;
        std::vector<Entity> cues;
        std::vector<float> switches;
    };
    // Each switch falls on the later of two beats: half a beat before the cue, or the latest
    // answer so far. In the overlapping case the answers are 9, 8.5 and 10, so the cues at 6.5 and
    // 8 both wait for 9, and both switches stay in the list. A cue at 0 gives -0.5, which is not
    // clamped to 0.
    const Case cases[] = {
        // Half a beat before each cue when the previous answer has passed.
        {"spaced", {Cue(4, kTweet), Cue(8, kLongTweet)}, {3.5f, 7.5f}},
        // The long tweet at 5 would switch at 4.5, before the tweet's answer at 6.
        {"close", {Cue(4, kTweet), Cue(5, kLongTweet)}, {3.5f, 6}},
        // The latest answer counts, not the last cue's: 9 (long tweet at 6) outlasts 8.
        {"overlapping", {Cue(6, kLongTweet), Cue(6.5f, kTweet), Cue(8, kTweet)}, {5.5f, 9, 9}},
        {"first cue at 0", {Cue(0, kTweet)}, {-0.5f}},
    };
    for (const Case& c : cases) {
        const VezeVovEvodeRemixPlan plan = PlanOf(c.cues);
        std::vector<float> beats;
        for (const LyricsSwitch& s : plan.lyricsSwitches)
            beats.push_back(s.beat);
        // Exact comparison works because whole and half beats are represented exactly in a float.
        EXPECT_EQ(beats, c.switches) << c.name;
    }
    // Each switch carries the kind of the cue it prepares for, so the kinds follow the order of
    // the cues.
    const VezeVovEvodeRemixPlan plan = PlanOf({Cue(4, kLongTweet), Cue(8, kTweet)});
    ASSERT_EQ(plan.lyricsSwitches.size(), 2u);
    EXPECT_TRUE(plan.lyricsSwitches[0].longTweet);
    EXPECT_FALSE(plan.lyricsSwitches[1].longTweet);
    EXPECT_TRUE(plan.firstCueLong.value_or(false));
}

TEST(VezeVovEvodeRemixPlan, StagingIsCollectedAndEverythingElseIgnored) {
    // A plan without a single cue is accepted here and simply has no targets. The input toggle,
    // the workshop's nail and the other stage's bounce leave no trace in the plan.
    const VezeVovEvodeRemixPlan plan = PlanOf({
        Plain(0, kToggleInputs, R"({"toggle": false})"),
        Plain(1, kRaiseBlind),
        Plain(2, kSetLyrics),
        Plain(20, kMoveCamera),
        Plain(30, kEndPose),
        Plain(31, kNail),
        Plain(32, "dozederAdadovi/bounce"),
        Plain(33, kCaption, R"({"text1": "Hello"})"),
        // An escaped event is an effect only, even when it names a cue.
        Plain(34, kCaption, R"({"text1": "event::vezeVovEvode/tweet"})"),
        Plain(35, "vfx/customOutro"),
    });
    EXPECT_EQ(plan.blinds, (std::vector<float>{1}));
    EXPECT_EQ(plan.lyricsOn, (std::vector<float>{2}));
    EXPECT_EQ(plan.cameraMoves, (std::vector<float>{20}));
    EXPECT_EQ(plan.end, 30);
    EXPECT_TRUE(plan.chart.tweets.empty());
    EXPECT_TRUE(plan.Targets().empty());
    // The three are the plain caption, the escaped event and the custom outro. The size must hold
    // before the indexed reads below.
    ASSERT_EQ(plan.effects.size(), 3u);
    // What follows "event::" becomes the effect's name, and the caption's "text1" is not passed on
    // as a parameter.
    EXPECT_EQ(plan.effects[1].dataModel, "vezeVovEvode/tweet");
    EXPECT_TRUE(plan.effects[1].dynamicData.members.empty());
    EXPECT_EQ(plan.effects[2].dataModel, "vfx/customOutro");
}

TEST(VezeVovEvodeRemixPlan, WhatStopsTheRemix) {
    struct Case {
        const char* name;
        std::vector<Entity> entities;
        const char* message;  // exact, or a part of it
        bool exact;
    };
    // Wrong types are refused, not converted: "true" as a string is no toggle and 3 is no text. An
    // empty "text1" is allowed, so in the "toggle as text" case only the toggle can be the reason.
    const Case cases[] = {
        {"second end pose",
         {Plain(30, kEndPose), Cue(4, kTweet), Plain(40, kEndPose)},
         kFatalOneEndPose,
         true},
        {"no text1", {Plain(4, kTweet, R"({"toggle": false})")}, "\"text1\"", false},
        {"no toggle", {Plain(4, kLongTweet, R"({"text1": "food_1"})")}, "\"toggle\"", false},
        {"toggle as text",
         {Plain(4, kTweet, R"({"text1": "", "toggle": "true"})")},
         "\"toggle\"",
         false},
        {"text1 as number",
         {Plain(4, kTweet, R"({"text1": 3, "toggle": true})")},
         "\"text1\"",
         false},
        {"no parameters", {Plain(4, kTweet)}, "at beat 4", false},
        {"caption without text", {Plain(4, kCaption)}, "\"text1\"", false},
    };
    for (const Case& c : cases) {
        // Declared inside the loop so that a message left by one case cannot satisfy the next.
        std::string error;
        EXPECT_FALSE(PlanVezeVovEvodeRemix(SortedVezeVovEvodeEntities(c.entities), &error))
            << c.name;
        if (c.exact) {
            EXPECT_EQ(error, c.message) << c.name;
        } else {
            EXPECT_NE(error.find(c.message), std::string::npos) << c.name << ": " << error;
        }
    }
}

TEST(VezeVovEvodeRemixPlan, TheCueNamesAreExact) {
    // Neither a difference in case nor a trailing space is forgiven, and the long tweet's name
    // does not count as a tweet although it ends in the same word.
    EXPECT_TRUE(IsTweetEntity("vezeVovEvode/tweet"));
    EXPECT_FALSE(IsTweetEntity("vezeVovEvode/long tweet"));
    EXPECT_FALSE(IsTweetEntity("vezeVovEvode/Tweet"));
    EXPECT_TRUE(IsLongTweetEntity("vezeVovEvode/long tweet"));
    EXPECT_FALSE(IsLongTweetEntity("vezeVovEvode/long tweet "));
}

}  // namespace
}  // namespace lumo::remix
