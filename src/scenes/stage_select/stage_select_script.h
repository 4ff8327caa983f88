#pragma once
// StageSelectScript: the stage select until the real menus exist. Confirm starts Vezoze Dera
// (the run bookkeeping learns of it here, as a title card would tell it), Cancel quits. It
// shows the saved best verdict and button prompts that follow the last device used.

#include "platform/scene/scene.h"
#include "progress/verdict.h"

#include <array>
#include <string>

namespace lumo {

class CameraScript;
class LumoSound;
class SpriteRenderer;
class TextLabel;
class TransitionManager;

class StageSelectScript : public Component {
public:
    static constexpr float kTransitionSeconds = 0.8f;
    static constexpr float kMinDelay = 0.5f;

    struct Data {
        TransitionManager* transitionManager = nullptr;
        CameraScript* cameraScript = nullptr;
        LumoSound* music = nullptr;  // looping, faded by the transition
        TextLabel* promptText = nullptr;
        TextLabel* bestText = nullptr;
        SpriteRenderer* bestSticker = nullptr;
        SceneObject* newRecord = nullptr;     // shown once after a better verdict was saved
        std::array<std::string, 5> stickers;  // sprite names by verdict value
    };

    explicit StageSelectScript(Data data) : data_(std::move(data)) {}

    // The best verdict of Vezoze Dera in the live save record (TryAgain without one).
    static Verdict BestVerdict();
    // The line under the stage's description.
    static std::string BestLine(Verdict best);
    // "<b>Space</b> 开始游戏    <b>Esc</b> 退出游戏" in the current input scheme.
    static std::string PromptLine();

    bool Started() const { return started_; }

    void Start() override;
    void Update() override;

private:
    void ShowPrompt();

    Data data_;
    bool started_ = false;
    bool controller_ = false;
    bool mouse_ = false;
};

}  // namespace lumo
