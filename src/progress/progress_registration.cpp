/*
 * Only installs hooks: loading and saving happen later, when the app or scene manager calls them,
 * and the lambdas drop the unused App argument.
 */
#include "progress/progress_registration.h"

#include "platform/app/app.h"
#include "progress/save_data_manager.h"
#include "scenes/flow/lumo_scene_manager.h"

namespace lumo {

void RegisterProgress(App& app) {
    app.AddLaunchHook(LaunchPhase::BeforeFirstScene, &SaveDataManager::BeforeSceneLoad);
    app.AddLaunchHook(LaunchPhase::Quit, [](App&) { SaveDataManager::Save(); });
    LumoSceneManager::SetSaveHook([] { SaveDataManager::Save(); });
}

}  // namespace lumo
