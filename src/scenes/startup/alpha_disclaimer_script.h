#pragma once
// The build disclaimer: the first words the player reads. Any key (or, in builds driven by an
// on-screen start button, that button) passes it; holding Escape on the way through for three
// seconds wipes every stored preference and quits. It then chooses where the run goes: a remix
// named on the command line, the title menu, or the audio-engine disclaimer.

#include "platform/routine/routine.h"
#include "platform/scene/scene.h"
#include "scenes/flow/scene_key.h"

#include <optional>
#include <string>
#include <vector>

namespace lumo {

class CameraScript;
class TransitionManager;

class AlphaDisclaimerScript : public Component {
public:
    static constexpr const char* kSceneName = "AlphaDisclaimer";
    static constexpr float kResetHoldSeconds = 3.0f;

    struct Data {
        bool Yes = false;
        CameraScript* cameraScript = nullptr;
        TransitionManager* transitionManager = nullptr;
        // Every text of the board; only defaultText is shown.
        std::vector<SceneObject*> texts;
        SceneObject* defaultText = nullptr;
    };

    // Where the disclaimer leads, and the remix archive to play when it leads to one.
    struct NextScene {
        SceneKey scene = SceneKey::TitleScreen;
        std::optional<std::string> riq;
        // A remix was asked for but this build cannot play remixes.
        bool remixUnavailable = false;
    };

    AlphaDisclaimerScript() = default;
    explicit AlphaDisclaimerScript(Data data);

    // The first argument, program name included, that ends in ".riq" (case matters).
    static std::optional<std::string> GetRiq(const std::vector<std::string>& arguments);
    // The choice both paths through the disclaimer make. `remixPlayable`: the remix scene
    // exists in this build.
    static NextScene ChooseNextScene(const std::vector<std::string>& arguments,
                                     bool customEngineSupported, bool remixPlayable);

    // The on-screen start button.
    void StartBtn();
    // Ends at once unless Escape is held; held for kResetHoldSeconds it deletes every
    // preference and quits.
    StepRoutine CheckForResetAll();

    bool Yes = false;
    CameraScript* cameraScript = nullptr;
    TransitionManager* transitionManager = nullptr;
    std::vector<SceneObject*> texts;
    SceneObject* defaultText = nullptr;

    void Awake() override;
    void Start() override;

private:
    StepRoutine Run();
    StepRoutine CStartBtn();
    StepRoutine GoToNextScene();

    bool started_ = false;
    bool resetting_ = false;
};

// The audio-engine disclaimer, for systems where the low-latency engine cannot run: any key
// goes on to the title menu.
class EngineDisclaimerScript : public Component {
public:
    static constexpr const char* kSceneName = "EngineDisclaimer";

    struct Data {
        CameraScript* cameraScript = nullptr;
        TransitionManager* transitionManager = nullptr;
        SceneObject* defaultText = nullptr;
    };

    EngineDisclaimerScript() = default;
    explicit EngineDisclaimerScript(Data data);

    CameraScript* cameraScript = nullptr;
    TransitionManager* transitionManager = nullptr;
    SceneObject* defaultText = nullptr;

    void Start() override;

private:
    StepRoutine Run();
};

}  // namespace lumo
