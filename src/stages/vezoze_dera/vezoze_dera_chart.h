#pragma once
// The workshop's charts: ordered groups of prompt beats. A nail put down on prompt beat b is
// hammered on b + 4, or on b + 8 from beat 200 on, where each group rides on two blocks.

#include <cstddef>
#include <vector>

namespace lumo::vezoze_dera {

using Group = std::vector<float>;  // prompt beats, ascending
using Chart = std::vector<Group>;

// From this prompt beat on, nails take 8 beats to reach the hammer.
inline constexpr float kLongTravelFrom = 200;
// A group's block is spawned this many beats before its first prompt.
inline constexpr float kSpawnLead = 4;

// 25 groups, 103 targets: the stage proper.
const Chart& StageChart();
// 6 groups of three, 18 targets: the tutorial's attempt.
const Chart& TutorialChart();

// The beat on which a prompt's nail is hammered.
inline float TargetOf(float prompt) {
    return prompt < kLongTravelFrom ? prompt + 4 : prompt + 8;
}
// Every target of the chart, ascending.
std::vector<float> Targets(const Chart& chart);
// The size of the largest group.
size_t LargestGroup(const Chart& chart);

}  // namespace lumo::vezoze_dera
