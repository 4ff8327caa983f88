#pragma once
// The sea stage's chart and the beats that carry its gags. A chart is a list of single bounces
// and a list of triple cues; a cue at beat b makes the three targets b, b + 1 and b + 2.

#include <cstdint>
#include <vector>

namespace lumo::dozeder_adadovi {

// One target: its beat and its place in the pattern (0 a single bounce, 1 to 3 the bounces of
// a triple).
struct Target {
    float beat = 0;
    int32_t index = 0;
    bool operator==(const Target&) const = default;
};

struct Chart {
    std::vector<float> singles;  // ascending
    std::vector<float> triples;  // the cue beats, ascending
};

// 49 single bounces and 5 triple cues: 64 targets, the last (204, 3).
const Chart& StageChart();

// Presses before this beat are ignored; water and deck rise from here.
inline constexpr float kInputStartBeat = 7.5f;
inline constexpr float kDeckUpBeat = 12;
// Single bounces and cues start their lead-in this many beats before their beat.
inline constexpr float kLeadInBeats = 2;

// Beats the script gives a meaning of their own (compared exactly).
inline constexpr float kBoatShotBeat = 123;
inline constexpr float kSandwichBeat = 126;
inline constexpr float kCatBackBeat = 131;
inline constexpr float kSeal2SingleBeat = 143;
inline constexpr float kSeaLionBeat = 154;
inline constexpr float kCatJumpBeat = 157.5f;
inline constexpr float kKissArmBeat = 186;
inline constexpr float kKissBeat = 190;
inline constexpr float kLastTripleBeat = 202;
inline constexpr float kPopBeat = 204;
// How near (in beats) a shot must be to hand the camera over or arm the kiss.
inline constexpr float kSwitchReachBeats = 1.5f;

// Tail beats: the photo shows the tail, and a taken shot hides the second seal.
bool IsTail(float beat);

// The beats of `beats` left after dropping, from the front, every beat at or before
// `startBeat` (-1: the music starts from the beginning and nothing is dropped).
std::vector<float> DropStarted(const std::vector<float>& beats, float startBeat);

// Every target of the singles and cues given, sorted by beat (stable: equal beats keep
// singles first).
std::vector<Target> Targets(const std::vector<float>& singles, const std::vector<float>& triples);

}  // namespace lumo::dozeder_adadovi
