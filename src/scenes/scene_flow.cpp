/*
 * Adds the GlobalConfig launch hook for the time before the first scene, then lets the aspect
 * ratio, sound-error and invalid-scene scripts register themselves. LumoSceneManager falls back on
 * the last two scenes by name.
 */
#include "scenes/scene_flow.h"

#include "platform/app/app.h"
#include "scenes/startup/aspect_ratio_enforcer.h"
#include "scenes/startup/global_config.h"
#include "scenes/startup/invalid_script.h"
#include "scenes/startup/sound_error_script.h"

namespace lumo {

void RegisterSceneFlow(App& app) {
    app.AddLaunchHook(LaunchPhase::BeforeFirstScene, GlobalConfig::BeforeSceneLoad);
    AspectRatioEnforcer::Register(app);
    SoundErrorScript::Register(app);
    InvalidScript::Register(app);
}

}  // namespace lumo
