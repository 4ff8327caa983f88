#pragma once
// The birdhouse stage's charts: the wren's tweets (two notes, answered two beats after the
// first) and long tweets (three notes, answered three beats after the first), and what follows
// from them: prompt and response beats, and the cues that open a page of speech bubbles.

#include <cstdint>
#include <optional>
#include <vector>

namespace lumo::veze_vov_evode {

inline constexpr float kTweetAnswer = 2;      // response beat - tweet beat
inline constexpr float kLongTweetAnswer = 3;  // response beat - long tweet beat
inline constexpr float kPageLength = 16;      // beats of one page of bubbles
inline constexpr float kLastResponse = 158;   // the stage's closing answer
inline constexpr float kFinalPose = 159;      // both birds pose happily when it was hit
inline constexpr int32_t kLastBopBeat = 159;

struct Chart {
    std::vector<float> tweets;
    std::vector<float> longTweets;
};

const Chart& StageChart();

// One tutorial exercise (Begin's argument 0 to 3, or -1 for the free chat).
struct TutorialExercise {
    Chart chart;
    int32_t remaining = 3;
    float endBeat = 47;
    bool visualCue = false;         // ball and lyrics shown
    bool mistakeChecks = false;     // ends the attempt after too many early answers
    std::vector<float> goalChecks;  // first: remaining > 2 ends it; second: remaining > 1
};

// Nothing for an argument that plays the stage chart.
std::optional<TutorialExercise> TutorialFor(int32_t tutorialCount);

// The beats the wren sings and the beats the canary answers, ascending.
std::vector<float> PromptBeats(const Chart& chart);
std::vector<float> ResponseBeats(const Chart& chart);

// Cues opening a page: walking all cues ascending with a boundary that starts at 0, a cue at
// or after the boundary opens a page and moves the boundary on by whole pages past it.
std::vector<float> PageOpeners(const Chart& chart);

// The mistake check of a long tweet lies a third of a beat after its answer, in single
// precision.
float LongTweetCheckBeat(float longTweet);

}  // namespace lumo::veze_vov_evode
