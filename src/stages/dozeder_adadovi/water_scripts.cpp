/*
 * Keeps the sea's background in motion: a ripple copies its boat's x at the distance measured in
 * Start, and an anchor measures its own movement each frame and passes it to layers, which scale
 * it and wrap around. Layers subscribe in their Start, and the anchor's Start must precede its
 * first LateUpdate to give it a position to measure from.
 */
#include "stages/dozeder_adadovi/water_scripts.h"

#include "platform/anim/anim.h"

#include <cmath>

namespace lumo {

void RippleScript::Start() {
    if (boat != nullptr) delta = Object()->Position().x - boat->Position().x;
}

void RippleScript::LateUpdate() {
    if (boat == nullptr) return;
    const Vec2 p = Object()->Position();
    Object()->SetPosition({boat->Position().x + delta, p.y});
}

void ParallaxAnchorScript::Start() {
    position = Object()->Position();
}

void ParallaxAnchorScript::Raise(Vec2 delta) {
    for (const MoveEvent& handler : moveEvent)
        handler(delta);
}

void ParallaxAnchorScript::LateUpdate() {
    // Sent once and then cleared: it shifts the layers while the anchor itself stays put.
    if (offset.x * offset.x + offset.y * offset.y >= 1e-10f) {
        Raise(offset);
        offset = {};
    }
    const Vec2 now = Object()->Position();
    Raise({now.x - position.x, now.y - position.y});
    position = now;
}

void ParallaxObjectScript::Start() {
    xOffset = Object()->LocalPosition().x;
    if (anchor != nullptr) {
        Ref<ParallaxObjectScript> self(this);
        // The handler stays in the anchor's list, so it reaches the layer through the Ref and does
        // nothing once that yields null.
        anchor->Subscribe([self](Vec2 delta) {
            if (ParallaxObjectScript* o = self.Get()) o->OnMove(delta);
        });
    }
}

void ParallaxObjectScript::OnMove(Vec2 delta) {
    Object()->SetPosition(Object()->Position() + delta * parallaxScale);
    if (loopDistance != 0) {
        Vec2 local = Object()->LocalPosition();
        // fmod keeps the sign: with xOffset 2 and loopDistance 10, local x 13 becomes 3 and -9
        // becomes 1.
        local.x = xOffset + std::fmod(local.x - xOffset, loopDistance);
        Object()->SetLocalPosition(local);
    }
}

void WaterAnimationOffsetScript::Start() {
    if (auto* animator = Object()->GetComponent<AnimatorComponent>())
        AnimatorExtensions::SetState(*animator, StateHash("WaterReflectionSparkle"), -1, offset);
}

}  // namespace lumo
