#pragma once
// The logo scene: fades in, plays the logo's intro and moves on to the next scene.

#include "platform/anim/anim.h"
#include "platform/routine/routine.h"
#include "platform/scene/scene.h"
#include "scenes/flow/scene_key.h"

#include <cstdint>

namespace lumo {

class AnimatorComponent;
class CameraScript;
class TransitionManager;

// States of the start-up logo's controller (assets/anim/ui/logo/logo.json).
enum class Logo : int32_t {
    LUMO_STATE(Logo, Idle),   // hidden, waiting
    LUMO_STATE(Logo, Intro),  // the lamp lights and the name comes up
};

class StartupScript : public Component {
public:
    static constexpr const char* kSceneName = "Startup";

    struct Data {
        CameraScript* cameraScript = nullptr;
        TransitionManager* transitionManager = nullptr;
        AnimatorComponent* logo = nullptr;
        // Where the logo leads; the game puts the build disclaimer here.
        SceneKey nextScene = SceneKey::TitleScreen;
    };

    StartupScript() = default;
    explicit StartupScript(Data data);

    CameraScript* cameraScript = nullptr;
    TransitionManager* transitionManager = nullptr;
    AnimatorComponent* logo = nullptr;
    SceneKey nextScene = SceneKey::TitleScreen;

    void Start() override;

private:
    StepRoutine Run();
};

}  // namespace lumo
