#include "engine/engine_registration.h"

#include "engine/lumo_studio.h"
#include "platform/app/app.h"
#include "scenes/dev/audio_check_scene.h"
#include "scenes/settings/settings_script.h"

namespace lumo {

void RegisterEngine(App& app) {
    // The settings start-up chooses the engine, its settings and the volume, so it must run
    // before the engine object is created.
    app.AddLaunchHook(LaunchPhase::BeforeFirstScene, &SettingsScript::RuntimeInitializeOnLoad);
    app.AddLaunchHook(LaunchPhase::BeforeFirstScene, &LumoStudio::BeforeSceneLoad);
    RegisterAudioCheckScene(app);
}

}  // namespace lumo
