/*
 * Registers the builder of the birdhouse stage under that stage's scene key, so the scene can be
 * found by key.
 */
#include "stages/veze_vov_evode/veze_vov_evode_registration.h"

#include "platform/app/app.h"
#include "scenes/flow/flow.h"
#include "stages/veze_vov_evode/veze_vov_evode_scene.h"

#include <string>

namespace lumo {

void RegisterVezeVovEvode(App& app) {
    app.Scenes().Register(std::string(*SceneKeyName(SceneKey::VezeVovEvode)),
                          veze_vov_evode::BuildVezeVovEvode);
}

}  // namespace lumo
