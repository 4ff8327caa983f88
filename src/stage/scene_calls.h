#pragma once
// Calls on a stage's pieces that do nothing when the piece is missing: a scene built without
// one (a tutorial leaves some out, a broken asset loads none) still plays.

#include "engine/engine.h"
#include "platform/anim/anim.h"
#include "platform/gfx/sprite_renderer.h"
#include "platform/scene/scene.h"

namespace lumo::scene_calls {

template <class State>
void Put(AnimatorComponent* animator, State state, float normalizedTime = 0) {
    if (animator != nullptr) AnimatorExtensions::SetState(*animator, state, -1, normalizedTime);
}

inline void Play(LumoSound* sound) {
    if (sound != nullptr) sound->Play();
}

inline void SetVolume(LumoSound* sound, float volume) {
    if (sound != nullptr) sound->SetVolume(volume);
}

inline void SetActive(SceneObject* object, bool active) {
    if (object != nullptr) object->SetActive(active);
}

// The object the component is on.
inline void SetActive(Component* component, bool active) {
    if (component != nullptr) component->Object()->SetActive(active);
}

// The picture alone, its object staying active.
inline void SetShown(SpriteRenderer* picture, bool shown) {
    if (picture != nullptr) picture->SetEnabled(shown);
}

inline void SetX(SceneObject* object, float x) {
    if (object == nullptr) return;
    const Vec2 p = object->LocalPosition();
    object->SetLocalPosition({x, p.y});
}

inline void SetSpeed(AnimatorComponent* animator, float speed) {
    if (animator != nullptr) animator->GetAnimator().SetSpeed(speed);
}

}  // namespace lumo::scene_calls
