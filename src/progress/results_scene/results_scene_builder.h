#pragma once
// Builds a stage's results scene: the workshop wall with the outcome picture, the sticker, the
// pinned note for the flavour line, the continue prompt on the bench edge, and the run board
// below the screen. A stage gives its texts; pictures and sounds are the results set's.

#include "scenes/flow/scene_key.h"

#include <array>
#include <string>

namespace lumo {

class ResultsScript;
class Scene;

struct ResultsSceneDef {
    Stage stage = Stage::VezozeDera;
    // Flavour lines: [0] TryAgain, [1] Cool, [2] Amazing, [3] Perfect and PurePerfect.
    std::array<std::string, 4> judgements;
    // The board: total labels (four lines; the first is dropped when totals are merged), the
    // two panels' headers, the demo-end message.
    std::string judgementLabels;
    std::string resultsHeader;
    std::string messageHeader;
    std::string demoEndMessage;
    // The stage's own pictures: the wall behind and the outcomes [0] TryAgain, [1] Cool, [2]
    // Amazing and better.
    std::string background = "results/results_bg";
    std::array<std::string, 3> outcomes = {"results/outcome_try_again", "results/outcome_cool",
                                           "results/outcome_amazing"};
    // Its stickers, by verdict value.
    std::array<std::string, 5> stickers = {"results/sticker_try_again", "results/sticker_cool",
                                           "results/sticker_amazing", "results/sticker_perfect",
                                           "results/sticker_pure_perfect"};
};

ResultsScript* BuildResultsScene(Scene& scene, const ResultsSceneDef& def);

}  // namespace lumo
