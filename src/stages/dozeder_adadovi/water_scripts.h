#pragma once
// The sea's background pieces (main thread only): a ripple that follows its boat, layers that
// move with an anchor at their own scale and wrap around, and sparkles started out of step.

#include "platform/math/math.h"
#include "platform/scene/scene.h"

#include <functional>
#include <vector>

namespace lumo {

class RippleScript : public Component {
public:
    explicit RippleScript(SceneObject* boat = nullptr) : boat(boat) {}
    SceneObject* boat = nullptr;
    float delta = 0;
    void Start() override;
    void LateUpdate() override;
};

class ParallaxAnchorScript : public Component {
public:
    using MoveEvent = std::function<void(Vec2 delta)>;
    explicit ParallaxAnchorScript(Vec2 offset = {}) : offset(offset) {}
    // Subscribers receive the anchor's movement each frame.
    void Subscribe(MoveEvent handler) { moveEvent.push_back(std::move(handler)); }
    Vec2 offset;  // a one-time displacement
    Vec2 position;
    std::vector<MoveEvent> moveEvent;
    void Start() override;
    void LateUpdate() override;

private:
    void Raise(Vec2 delta);
};

class ParallaxObjectScript : public Component {
public:
    ParallaxObjectScript(ParallaxAnchorScript* anchor, float parallaxScale, float loopDistance)
        : anchor(anchor), parallaxScale(parallaxScale), loopDistance(loopDistance) {}
    void OnMove(Vec2 delta);
    ParallaxAnchorScript* anchor = nullptr;
    float parallaxScale = 1;
    float loopDistance = 0;  // 0: no wrapping
    float xOffset = 0;
    void Start() override;
};

class WaterAnimationOffsetScript : public Component {
public:
    explicit WaterAnimationOffsetScript(float offset = 0) : offset(offset) {}
    float offset = 0;  // normalised time
    void Start() override;
};

}  // namespace lumo
