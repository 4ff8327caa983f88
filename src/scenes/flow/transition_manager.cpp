/*
 * Runs the way out of a scene as one routine: block actions, fade picture and sound together, then
 * load the next scene. A flag object inside the routine marks the scene as being left until the
 * routine ends or is destroyed.
 */
#include "scenes/flow/transition_manager.h"

#include "engine/lumo_studio.h"
#include "platform/log/log.h"
#include "scenes/flow/camera_script.h"
#include "scenes/flow/lumo_scene_manager.h"
#include "scenes/flow/volume_fader.h"
#include "scenes/settings/settings_script.h"

#include <vector>

namespace lumo {

TransitionManager::LeavingFlag::LeavingFlag(TransitionManager* owner) : owner_(owner) {
    owner->leaving_ = true;
}

TransitionManager::LeavingFlag::~LeavingFlag() {
    // The routine may belong to another component and outlive the manager, so the owner is looked
    // up again before the flag is cleared.
    if (TransitionManager* owner = owner_.Get()) owner->leaving_ = false;
}

StepRoutine TransitionManager::Transition(SceneKey scene, float duration, float minDelay,
                                          float cameraDuration) {
    if (leaving_) {
        log::Debug("Not starting the transition to {0}: a transition is already running",
                   ToString(scene));
        co_return;
    }
    // Lives in the routine's frame, so leaving_ is cleared on a normal end and also when the
    // routine is dropped halfway.
    const LeavingFlag leaving(this);
    LumoStudio::SetActionMap(SettingsScript::nullActionMap);
    if (cameraDuration == -1) cameraDuration = duration;
    std::vector<StepRoutine> fades;
    if (cameraScript != nullptr) fades.push_back(cameraScript->FadeOut(cameraDuration));
    if (musicFader != nullptr) fades.push_back(musicFader->FadeOut(duration));
    if (ambienceFader != nullptr) fades.push_back(ambienceFader->FadeOut(duration));
    // The load starts after the fades end, so minDelay comes on top of the fade time.
    co_await StartRoutines(std::move(fades));
    co_await LumoSceneManager::LoadSceneAsync(GetApp(), scene, minDelay);
}

}  // namespace lumo
