#include "scenes/register_game.h"

#include "platform/app/app.h"
#include "scenes/dev/demo_scene.h"

namespace lumo {

void RegisterGame(App& app) {
    RegisterDemoScene(app);
    app.SetFirstScene("Demo");
}

}  // namespace lumo
