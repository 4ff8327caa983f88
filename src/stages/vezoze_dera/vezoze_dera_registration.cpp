/*
 * Ties the names of the stage's two scene keys to the functions that build those scenes; both keys
 * need a name, because the lookup result is dereferenced.
 */
#include "stages/vezoze_dera/vezoze_dera_registration.h"

#include "platform/app/app.h"
#include "scenes/flow/flow.h"
#include "stages/vezoze_dera/vezoze_dera_scene.h"

#include <string>

namespace lumo {

void RegisterVezozeDera(App& app) {
    app.Scenes().Register(std::string(*SceneKeyName(SceneKey::VezozeDera)),
                          vezoze_dera::BuildVezozeDera);
    app.Scenes().Register(std::string(*SceneKeyName(SceneKey::VezozeDeraTutorial)),
                          vezoze_dera::BuildVezozeDeraTutorial);
}

}  // namespace lumo
