#pragma once
// The scene component that plays an animation controller on its object and descendants. Curves
// write local position, rotation and scale, the colour, alpha, sprite and order of a sprite
// renderer (or the colour and order of a text graphic, or the order of a sorting group), and
// activation. It advances and samples in the animation pass (after routines, before late
// updates) only while its object is active in the hierarchy and the component is enabled;
// while not, AnimatorExtensions::SetState on its animator does nothing.

#include "platform/anim/animator.h"
#include "platform/gfx/gfx.h"
#include "platform/scene/scene.h"

#include <deque>
#include <memory>
#include <string>
#include <string_view>

namespace lumo {

class SceneObject;
class SortingGroup;
class SpriteRenderer;
class TextGraphic;

class AnimatorComponent : public Component, private AnimationBindings {
public:
    AnimatorComponent();
    // A controller asset by name: "gallery/hammer" is assets/anim/gallery/hammer.json.
    explicit AnimatorComponent(std::string controllerName);
    explicit AnimatorComponent(std::shared_ptr<const AnimatorController> controller);
    ~AnimatorComponent() override;

    Animator& GetAnimator() { return animator_; }
    const Animator& GetAnimator() const { return animator_; }

    void SetController(std::shared_ptr<const AnimatorController> controller);
    // Loaded once per name and shared; a missing or malformed file is logged (no states then).
    void SetController(std::string_view name);

    // Forgets which objects the curves' paths lead to (after children were added or renamed).
    void Rebind();

    // The animation pass: advance by the frame time, then write the pose.
    void Tick(float deltaSeconds);

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;

private:
    struct Slot {
        Ref<SceneObject> object;
        Ref<SpriteRenderer> renderer;
        Ref<TextGraphic> text;
        Ref<SortingGroup> group;
    };

    static bool IsLive(const void* self);

    void* Resolve(std::string_view path) override;
    void* ResolveSprite(void* target, std::string_view sprite) override;
    void SetPosition(void* target, Vec2 value, AxisMask mask) override;
    void SetRotation(void* target, float degrees) override;
    void SetScale(void* target, Vec2 value, AxisMask mask) override;
    void SetColor(void* target, Color value) override;
    void SetAlpha(void* target, float alpha) override;
    void SetSprite(void* target, void* sprite) override;
    void SetActive(void* target, bool active) override;
    void SetOrder(void* target, int order) override;

    Animator animator_;
    std::string controllerName_;
    bool registered_ = false;
    std::deque<Slot> slots_;
    std::deque<SpriteHandle> sprites_;
};

}  // namespace lumo
