/*
 * Fills the pool by running the template once per nail, parking each holder at the waiting
 * position and collecting its animator for Nails().
 */
#include "stages/vezoze_dera/nail_pool_script.h"

#include "platform/anim/anim.h"
#include "platform/app/app.h"
#include "platform/log/log.h"
#include "platform/scene/scene.h"

#include <fmt/format.h>

namespace lumo {

void NailPoolScript::Init(int32_t count) {
    if (!nailTemplate) {
        log::Error("NailPoolScript on {0} has no nail template", Name());
        return;
    }
    // The copies wake together once they are wired.
    auto batch = GetApp().Scenes().BeginBatch();
    // A failed copy is skipped, and a holder without an animator stays in the scene but out of
    // `nails_`, so the list can be shorter than `count` and its indices can differ from the
    // numbers in the names.
    for (int32_t i = 0; i < count; ++i) {
        SceneObject* holder = nailTemplate(*GetScene(), Object());
        if (holder == nullptr) continue;
        holder->SetParent(Object(), true);
        holder->SetPosition(kNailPosition);
        holder->SetName(fmt::format("Nail {0}", i));
        if (auto* animator = holder->GetComponentInChildren<AnimatorComponent>(true)) {
            nails_.push_back(animator);
        } else {
            log::Error("The nail template of {0} has no animation controller", Name());
        }
    }
}

}  // namespace lumo
