/*
 * Renders one tilted, enlarged view of the workshop stage to a PNG, headless and on virtual time,
 * and asserts nothing. The KEEP environment variable can name one root object to show alone with
 * the camera.
 */
#include <gtest/gtest.h>
#include <cstdlib>
#include "engine/engine.h"
#include "platform/app/app.h"
#include "platform/gfx/gfx.h"
#include "scenes/register_game.h"
#include "stages/vezoze_dera/vezoze_dera.h"
namespace lumo {
TEST(Scratch, Rotated) {
    const char* keep = std::getenv("KEEP");
    AppOptions o;
    o.headless = true;
    o.virtualTime = true;
    o.dataDir = "/tmp/vz/scratchdata";
    o.screenshots = {{0.2, std::string("/tmp/vz/shots/scratch_") + (keep ? keep : "all") + ".png"}};
    o.seconds = 0.3;
    App app(o);
    RegisterGame(app);
    app.Scenes().Register("S", [keep](Scene& s) {
        vezoze_dera::BuildVezozeDera(s);
        s.Find("Vezoze Dera")->SetActive(false);
        SceneObject* cam = s.Find("Main Camera");
        // The animator is switched off before the pose is set, since a running one could overwrite
        // it.
        cam->GetComponent<AnimatorComponent>()->SetEnabled(false);
        cam->SetLocalPosition({3.0f, 0.1f});
        cam->SetLocalRotation(-15);
        cam->SetLocalScale({1.12f, 1.12f});
        if (keep) {
            for (SceneObject* r : s.RootObjects())
                if (r->Name() != "Main Camera" && r->Name() != keep) r->SetActive(false);
        }
    });
    app.SetFirstScene("S");
    app.Run();
}
}  // namespace lumo
