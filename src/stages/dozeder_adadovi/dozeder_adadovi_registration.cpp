/*
 * Registers the builders of the stage and its tutorial under the names SceneKeyName gives, so both
 * keys need a name there before this runs.
 */
#include "stages/dozeder_adadovi/dozeder_adadovi_registration.h"

#include "platform/app/app.h"
#include "scenes/flow/flow.h"
#include "stages/dozeder_adadovi/dozeder_adadovi_scene.h"

#include <string>

namespace lumo {

void RegisterDozederAdadovi(App& app) {
    app.Scenes().Register(std::string(*SceneKeyName(SceneKey::DozederAdadovi)),
                          dozeder_adadovi::BuildDozederAdadovi);
    app.Scenes().Register(std::string(*SceneKeyName(SceneKey::DozederAdadoviTutorial)),
                          dozeder_adadovi::BuildDozederAdadoviTutorial);
}

}  // namespace lumo
