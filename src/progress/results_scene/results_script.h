#pragma once
// ResultsScript: the results scene's component, the scene side of JudgementScript. When the
// scene starts it saves a better verdict and checks for the end of the demo
// (results::OpenResults), then Play shows the verdict: the picture, the flavour line, the
// verdict sound and sticker, the continue prompt; after a completed run or the first complete
// demo the run board with its totals or a message; and leaves for the stage select with the
// music faded out. What to show is decided by lumo::results; this class only shows it.

#include "platform/routine/routine.h"
#include "platform/scene/scene.h"
#include "scenes/flow/scene_key.h"

#include <array>
#include <string>
#include <utility>

namespace lumo {

class AnimatorComponent;
class CameraScript;
class LumoSound;
class SpriteRenderer;
class TextLabel;

class ResultsScript : public Component {
public:
    // Scene data.
    struct Data {
        Stage stage = Stage::VezozeDera;
        CameraScript* cameraScript = nullptr;  // null: the scene's first one, with a warning
        TextLabel* flavourText = nullptr;
        TextLabel* verdictText = nullptr;  // kept hidden
        TextLabel* continueText = nullptr;
        SpriteRenderer* outcome = nullptr;
        SpriteRenderer* sticker = nullptr;
        LumoSound* music = nullptr;
        LumoSound* sound = nullptr;  // with the flavour line, and when leaving without the board
        // [0] TryAgain, [1] Cool, [2] Amazing, [3] Perfect and PurePerfect.
        std::array<std::string, 4> judgements;
        // Sprite names: [0] TryAgain, [1] Cool, [2] Amazing and better.
        std::array<std::string, 3> outcomes;
        // Sprite names, by verdict value.
        std::array<std::string, 5> stickers;
        // [0] TryAgain, [1] Cool, [2] Amazing and better.
        std::array<LumoSound*, 3> sounds{};
        AnimatorComponent* board = nullptr;
        SceneObject* resultsPanel = nullptr;
        SceneObject* messagePanel = nullptr;
        TextLabel* judgementsText = nullptr;  // total labels, one per line
        TextLabel* resultsText = nullptr;     // totals, one per line
        SpriteRenderer* overallSticker = nullptr;
        LumoSound* enter = nullptr;
        LumoSound* exit = nullptr;
        TextLabel* boardContinueText = nullptr;
    };

    explicit ResultsScript(Data data) : data_(std::move(data)) {}

    // The whole results sequence, ending in the load of the stage select.
    StepRoutine Play();
    // Music from silence to full over `duration` seconds.
    StepRoutine FadeIn(float duration);
    // Music to silence over 1 s.
    StepRoutine FadeOut();

    const Data& GetData() const { return data_; }
    // This visit completed the demo for the first time.
    bool ShowDemoEnd() const { return showDemoEnd_; }

    void Start() override;

private:
    // "<b>button</b>  continue" with the Confirm button of the current input scheme.
    static std::string ContinuePrompt();
    void ShowBoard(int panel);

    Data data_;
    bool showDemoEnd_ = false;
};

}  // namespace lumo
