/*
 * Hooks the engine's start-up into the launch phase that precedes the first scene.
 */
#include "engine/engine_registration.h"

#include "engine/lumo_studio.h"
#include "platform/app/app.h"

namespace lumo {

void RegisterEngine(App& app) {
    app.AddLaunchHook(LaunchPhase::BeforeFirstScene, &LumoStudio::BeforeSceneLoad);
}

}  // namespace lumo
