/*
 * Holds the fixed prompt beats of the stage and the tutorial, and derives from a chart the hammer
 * beats and the largest group size.
 */
#include "stages/vezoze_dera/vezoze_dera_chart.h"

#include <algorithm>

namespace lumo::vezoze_dera {

const Chart& StageChart() {
    // Built on the first call and kept until the program ends, so callers may hold on to the
    // reference.
    static const Chart chart = {
        {16, 17, 18},
        {24, 25, 26},
        {32, 33, 34, 34.75f},
        {40, 40.5f, 41, 41.5f, 42, 42.75f},
        {48, 49, 50, 50.75f},
        {57.5f, 58, 58.75f, 59.5f},
        {64, 65.5f, 66},
        {72, 72.5f, 73, 73.5f},
        {80, 80.5f, 81, 81.5f, 82},
        {88, 90.5f, 91.5f},
        {96, 97, 98, 98.75f},
        {104, 104.5f, 105, 106.5f, 107, 107.5f},
        {112, 113, 114.5f, 115.5f},
        {120, 120.5f, 121, 121.5f, 122, 122.75f},
        {128, 128.75f, 129.5f},
        {136, 137, 138, 138.75f},
        {144, 146.5f, 147, 147.5f},
        {152, 152.5f, 153, 153.5f, 154.5f, 155.5f},
        {160, 160.5f, 161.5f, 162.5f, 163.5f},
        {168, 170, 171},
        {176.5f, 177.5f, 178.5f, 179.5f},
        {184.5f, 185.5f, 186.5f},
        {192, 193, 194},
        {200, 202, 202.5f, 203.5f, 204.5f},
        {216, 218.5f, 219.5f, 220.5f},
    };
    return chart;
}

const Chart& TutorialChart() {
    static const Chart chart = {
        {0, 1, 2}, {8, 9, 10}, {16, 17, 18}, {24, 25, 26}, {32, 33, 34}, {40, 41, 42},
    };
    return chart;
}

// Flattens the groups into hammer beats: prompt 194 gives 198, while prompt 200 gives 208.
std::vector<float> Targets(const Chart& chart) {
    std::vector<float> targets;
    for (const Group& group : chart) {
        for (float prompt : group)
            targets.push_back(TargetOf(prompt));
    }
    // Sorting keeps the result ascending even for a chart whose groups overlap or stand out of
    // order.
    std::sort(targets.begin(), targets.end());
    return targets;
}

// An empty chart gives 0; the stage chart gives 6 and the tutorial chart 3.
size_t LargestGroup(const Chart& chart) {
    size_t largest = 0;
    for (const Group& group : chart)
        largest = std::max(largest, group.size());
    return largest;
}

}  // namespace lumo::vezoze_dera
