/*
 * Runs the logo scene as one timed routine in which each step waits for the one before, and a null
 * pointer just drops its step.
 */
#include "scenes/startup/startup_script.h"

#include "platform/anim/anim.h"
#include "scenes/flow/camera_script.h"
#include "scenes/flow/transition_manager.h"

namespace lumo {

StartupScript::StartupScript(Data data)
    : cameraScript(data.cameraScript),
      transitionManager(data.transitionManager),
      logo(data.logo),
      nextScene(data.nextScene) {}

void StartupScript::Start() {
    StartRoutine(Run());
}

StepRoutine StartupScript::Run() {
    if (cameraScript != nullptr) co_await cameraScript->FadeIn(0.1f);
    co_await WaitSeconds{0.5};
    if (logo != nullptr) AnimatorExtensions::SetState(*logo, Logo::Intro, -1, 0);
    // Counted from the start of the intro; a longer animation would still be running when the
    // transition begins.
    co_await WaitSeconds{3.0};
    if (transitionManager != nullptr)
        co_await transitionManager->Transition(nextScene, 0.1f, 0, -1);
}

}  // namespace lumo
