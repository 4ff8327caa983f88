#include "scenes/scene_flow.h"

#include "platform/app/app.h"

namespace lumo {

void RegisterSceneFlow(App& app) {
    (void)app;
}

}  // namespace lumo
