/*
 * Works out the beats of the stage and of the tutorial's exercises. A chart lists only the cues;
 * prompts, answers and page openers are derived from it here. The stage script looks these beats
 * up by exact comparison, so each sum has to be formed the same way wherever it is used.
 */
#include "stages/veze_vov_evode/veze_vov_evode_chart.h"

#include <algorithm>

namespace lumo::veze_vov_evode {

namespace {

constexpr float kThird = 0.33333334f;

std::vector<float> TenCues() {
    return {8, 12, 16, 20, 24, 28, 32, 36, 40, 44};
}

std::vector<float> Sorted(std::vector<float> beats) {
    std::sort(beats.begin(), beats.end());
    return beats;
}

}  // namespace

// 36 cues, 23 tweets and 13 long tweets; the last, at 155, is answered at 155 + 3 = 158, which is
// kLastResponse.
const Chart& StageChart() {
    static const Chart chart{
        {17,  21,  28,  44,  60,     65,     69,     76,  81,     85,     92,    96,
         100, 112, 116, 124, 128.5f, 132.5f, 136.5f, 140, 144.5f, 148.5f, 152.5f},
        {24, 32, 36, 40, 48, 52, 56, 72, 88, 104, 107, 120, 155},
    };
    return chart;
}

float LongTweetCheckBeat(float longTweet) {
    return (longTweet + kLongTweetAnswer) + kThird;
}

std::optional<TutorialExercise> TutorialFor(int32_t tutorialCount) {
    TutorialExercise e;
    switch (tutorialCount) {
        case 0:
        case 1:
            e.chart.tweets = TenCues();
            e.visualCue = tutorialCount == 0;
            e.mistakeChecks = tutorialCount == 0;
            // One beat after the answers at 38 and 42, which belong to the cues at 36 and 40.
            e.goalChecks = {39, 43};
            return e;
        case 2:
        case 3:
            e.chart.longTweets = TenCues();
            e.visualCue = tutorialCount == 2;
            e.mistakeChecks = tutorialCount == 2;
            e.goalChecks = {39 + kThird, 43 + kThird};
            return e;
        case -1:
            e.chart.tweets = {4, 8, 88, 92, 124};
            e.chart.longTweets = {120};
            e.endBeat = 300;
            return e;
        default:
            return std::nullopt;
    }
}

std::vector<float> PromptBeats(const Chart& chart) {
    std::vector<float> beats;
    for (float t : chart.tweets) {
        beats.push_back(t);
        beats.push_back(t + 1);
    }
    for (float c : chart.longTweets) {
        beats.push_back(c);
        beats.push_back(c + 0.5f);
        beats.push_back(c + 1);
    }
    return Sorted(std::move(beats));
}

std::vector<float> ResponseBeats(const Chart& chart) {
    std::vector<float> beats;
    for (float t : chart.tweets)
        beats.push_back(t + kTweetAnswer);
    for (float c : chart.longTweets)
        beats.push_back(c + kLongTweetAnswer);
    return Sorted(std::move(beats));
}

std::vector<float> PageOpeners(const Chart& chart) {
    std::vector<float> cues = chart.tweets;
    cues.insert(cues.end(), chart.longTweets.begin(), chart.longTweets.end());
    std::sort(cues.begin(), cues.end());
    std::vector<float> openers;
    float boundary = 0;
    for (float cue : cues) {
        if (cue >= boundary) openers.push_back(cue);
        // Steps past the cue even over empty pages: the stage's first cue, 17, opens a page and
        // moves the boundary from 0 to 32, so 21 opens none and 32 does.
        while (cue >= boundary)
            boundary += kPageLength;
    }
    return openers;
}

}  // namespace lumo::veze_vov_evode
