/*
 * Supplies the stage's fixed chart and turns lists of singles and triple cues into one sorted list
 * of targets.
 */
#include "stages/dozeder_adadovi/dozeder_adadovi_chart.h"

#include <algorithm>

namespace lumo::dozeder_adadovi {

const Chart& StageChart() {
    static const Chart chart{
        {12,  19,  23,  27,     35,  39,  42,  45,     47,  51,  55,  59,  67,  71,  74,  77,  79,
         83,  87,  90,  93.5f,  99,  102, 104, 107.5f, 114, 118, 123, 126, 131, 133, 135, 143, 147,
         149, 151, 154, 157.5f, 163, 165, 167, 176,    179, 181, 183, 186, 190, 194, 199},
        {30, 62, 140, 172, 202},
    };
    return chart;
}

// Exact comparison works because whole beats this small have exact float values. All but 143 are
// the middle bounce of a triple, such as 31 for the cue at 30.
bool IsTail(float beat) {
    return beat == 143 || beat == 141 || beat == 31 || beat == 63 || beat == 173 || beat == 203;
}

std::vector<float> DropStarted(const std::vector<float>& beats, float startBeat) {
    auto first = beats.begin();
    // Stops at the first later beat, so the list must ascend: {12, 19, 23} with start 19 leaves
    // {23}.
    while (first != beats.end() && *first <= startBeat)
        ++first;
    return {first, beats.end()};
}

std::vector<Target> Targets(const std::vector<float>& singles, const std::vector<float>& triples) {
    std::vector<Target> targets;
    targets.reserve(singles.size() + 3 * triples.size());
    for (float b : singles)
        targets.push_back({b, 0});
    for (float b : triples) {
        // The cue at 30 becomes (30, 1), (31, 2) and (32, 3).
        for (int32_t i = 1; i <= 3; ++i)
            targets.push_back({b + static_cast<float>(i - 1), i});
    }
    std::stable_sort(targets.begin(), targets.end(),
                     [](const Target& a, const Target& b) { return a.beat < b.beat; });
    return targets;
}

}  // namespace lumo::dozeder_adadovi
