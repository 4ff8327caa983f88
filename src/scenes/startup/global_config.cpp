/*
 * Removes the cap on frame time through the app's screen settings.
 */
#include "scenes/startup/global_config.h"

#include "platform/app/app.h"

namespace lumo {

void GlobalConfig::BeforeSceneLoad(App& app) {
    app.GetScreen().SetMaximumDeltaTime(FrameTime::kUnlimited);
}

}  // namespace lumo
