/*
 * Fits a block to its group's length, starts its slide and manages the nails riding on it. Spawn
 * drops the previous group's nails, so AddNail has to come after it for nails that should ride
 * along. Null parts are skipped.
 */
#include "stages/vezoze_dera/block_script.h"

#include "platform/anim/anim.h"
#include "platform/scene/scene.h"
#include "stages/vezoze_dera/vezoze_dera_states.h"

namespace lumo {

using vezoze_dera::Block;
using vezoze_dera::Nail;

// Each 1.5 beats beyond two add half a length: 3.5 beats give 1.5, 5 beats give 2.
float BlockScript::ScaleFor(float beats) {
    return (beats - 2) / 1.5f * 0.5f + 1;
}

void BlockScript::Spawn(float beats, bool custom, float beatOffset) {
    const float s = ScaleFor(beats);
    if (pivot != nullptr) pivot->SetLocalScale({s, 1});
    if (left != nullptr) left->SetLocalPosition({s * -kBodyLength + kLeftAtScaleZero, 0});
    if (animator != nullptr) {
        if (custom) {
            // The start is a fraction of the state's length: an offset of 16 beats gives 16 / 64 =
            // 0.25.
            AnimatorExtensions::SetState(*animator, Block::Move2, -1,
                                         beatOffset / blockMove2LengthBeats);
        } else {
            AnimatorExtensions::SetState(*animator, Block::Move);
        }
    }
    if (nails == nullptr) return;
    // Held as a separate vector, because the reparenting below changes the children of `nails`.
    const std::vector<SceneObject*> riding = nails->Children();
    for (SceneObject* holder : riding) {
        if (auto* nail = holder->GetComponentInChildren<AnimatorComponent>(true))
            AnimatorExtensions::SetState(*nail, Nail::Idle);
    }
    for (SceneObject* holder : riding)
        holder->SetParent(nullptr, true);
}

void BlockScript::AddNail(SceneObject* nail, float beatOffset) {
    if (nail == nullptr || nails == nullptr) return;
    nail->SetParent(nails, true);
    // Read after the reparenting, so y is relative to `nails`; x is replaced outright, and offset
    // 1.5 gives -4.
    const Vec2 local = nail->LocalPosition();
    nail->SetLocalPosition({-1 - 2 * beatOffset, local.y});
}

void BlockScript::SetMaskInteraction(SpriteMaskInteraction mode) {
    for (SpriteRenderer* r : spriteRenderers) {
        if (r != nullptr) r->SetMaskInteraction(mode);
    }
}

void BlockScript::SetLayer(std::string_view layer) {
    const SpriteMaskInteraction mode =
        layer == "Default" ? SpriteMaskInteraction::None : SpriteMaskInteraction::VisibleInsideMask;
    for (SpriteRenderer* r : spriteRenderers) {
        if (r == nullptr) continue;
        r->SetSortingLayer(layer);
        r->SetMaskInteraction(mode);
    }
}

}  // namespace lumo
