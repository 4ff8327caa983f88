#include "remix/remix_scenes.h"

#include "platform/app/app.h"
#include "platform/gfx/gfx.h"
#include "platform/scene/scene.h"
#include "remix/riq_loader.h"
#include "remix/vezoze_dera_custom_script.h"
#include "scenes/flow/flow.h"
#include "stages/vezoze_dera/vezoze_dera_workshop.h"

#include <climits>
#include <string>
#include <utility>

namespace lumo {

namespace {

// The halves meet at the gate: renderers shown inside a mask show left of it up to the "Left"
// layer, right of it on the "Right" layer.
void SplitMasks(Scene& scene) {
    if (SceneObject* left = scene.Find("leftMask", true)) {
        if (auto* mask = left->GetComponent<SpriteMask>()) {
            mask->SetCustomRangeActive(true);
            mask->SetBackSortingLayer("Background");
            mask->SetBackSortingOrder(SHRT_MAX);
            mask->SetFrontSortingLayer("Left");
            mask->SetFrontSortingOrder(SHRT_MAX);
        }
    }
    if (SceneObject* right = scene.Find("Split Mask", true)) {
        if (auto* mask = right->GetComponent<SpriteMask>()) {
            mask->SetCustomRangeActive(true);
            mask->SetBackSortingLayer("Left");
            mask->SetBackSortingOrder(SHRT_MAX);
            mask->SetFrontSortingLayer("Right");
            mask->SetFrontSortingOrder(SHRT_MAX);
        }
    }
}

}  // namespace

void BuildVezozeDeraCustom(Scene& scene) {
    vezoze_dera::Workshop w = vezoze_dera::BuildWorkshopParts(scene, false, true);
    SplitMasks(scene);
    VezozeDeraCustomScript::Data data;
    static_cast<VezozeDeraSceneData&>(data) = std::move(static_cast<VezozeDeraSceneData&>(w.data));
    data.gameplay = w.data.gameplay;
    data.leftMask = nullptr;
    data.hand2 = vezoze_dera::BuildHand(scene, "hand2");
    data.hammer2 = vezoze_dera::BuildHammer(scene, "hammer2");
    data.hand2->Object()->SetPosition({-6.58f, data.hand2->Object()->Position().y});
    data.isCustom = true;
    JukeboxScript* jukebox = data.jukebox;
    w.stage->AddComponent<VezozeDeraCustomScript>(std::move(data));
    // Last, so that the interpreter it starts is there; the song comes a frame later.
    w.song->AddComponent<RiqLoader>(RiqLoader::Data{jukebox, w.stage, SceneKey::VezozeDeraCustom});
}

void RegisterRemixScenes(App& app) {
    app.Scenes().Register(std::string(*SceneKeyName(SceneKey::VezozeDeraCustom)),
                          BuildVezozeDeraCustom);
}

}  // namespace lumo
