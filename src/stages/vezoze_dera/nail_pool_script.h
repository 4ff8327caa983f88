#pragma once
// NailPoolScript: the nails of the workshop, made once and handed out again and again (the
// stage script's GetNail ring). Each nail is a holder object (what rides on blocks and moves in
// depth) carrying the nail's animated part.

#include "platform/math/math.h"
#include "platform/scene/scene.h"

#include <cstdint>
#include <functional>
#include <vector>

namespace lumo {

class AnimatorComponent;
class Scene;
class SceneObject;

class NailPoolScript : public Component {
public:
    // Where every new nail waits (world units): left of the hand, on the nail line.
    static constexpr Vec2 kNailPosition{-4.774576f, -1.175f};

    // Builds one copy of the nail template under `parent` and returns its root (the holder).
    using NailTemplate = std::function<SceneObject*(Scene& scene, SceneObject* parent)>;

    NailPoolScript() = default;
    explicit NailPoolScript(NailTemplate nailTemplate) : nailTemplate(std::move(nailTemplate)) {}

    // Makes `count` nails "Nail 0" .. under the pool's object. Called only while the pool is
    // empty.
    void Init(int32_t count);

    // The animated part of every nail, in creation order; empty until Init.
    const std::vector<AnimatorComponent*>& Nails() const { return nails_; }

    NailTemplate nailTemplate;

private:
    std::vector<AnimatorComponent*> nails_;
};

}  // namespace lumo
