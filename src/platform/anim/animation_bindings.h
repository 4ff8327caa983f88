#pragma once
// Where an animator writes what it samples. The scene component implements this over its object
// and descendants; tests implement it over plain records. Targets and sprites are opaque handles
// the implementation hands out once (Resolve, ResolveSprite) and receives back every frame.

#include "platform/math/math.h"

#include <cstdint>
#include <string_view>

namespace lumo {

// Which components of a vector property a curve sets.
enum class AxisMask : uint8_t { X = 1, Y = 2, XY = 3 };

class AnimationBindings {
public:
    virtual ~AnimationBindings() = default;

    // The object at a path of child names below the animated object ("" = itself, "Arm/Hand" =
    // its child Arm's child Hand); nullptr when there is none (its curves are then skipped).
    virtual void* Resolve(std::string_view path) = 0;
    // A sprite for a target by name; nullptr when unknown (SetSprite then receives nullptr).
    virtual void* ResolveSprite(void* target, std::string_view sprite) = 0;

    virtual void SetPosition(void* target, Vec2 value, AxisMask mask) = 0;
    virtual void SetRotation(void* target, float degrees) = 0;
    virtual void SetScale(void* target, Vec2 value, AxisMask mask) = 0;
    virtual void SetColor(void* target, Color value) = 0;
    virtual void SetAlpha(void* target, float alpha) = 0;
    virtual void SetSprite(void* target, void* sprite) = 0;
    virtual void SetActive(void* target, bool active) = 0;
    virtual void SetOrder(void* target, int order) = 0;
};

}  // namespace lumo
