/*
 * Connects an Animator to the scene: the animator calls back through the binding methods here,
 * which turn curve paths into slots and write sampled values to the slot's object or components.
 * OnEnable and OnDisable put the component in and out of the app's animation pass, whose Tick
 * advances first and then writes the pose. The pointers that Resolve and ResolveSprite return lead
 * into slots_ and sprites_, so their lifetime ends at Rebind.
 */
#include "platform/anim/animator_component.h"

#include "platform/anim/animator_system.h"
#include "platform/app/app.h"
#include "platform/gfx/gfx.h"
#include "platform/scene/scene.h"

namespace lumo {

AnimatorComponent::AnimatorComponent() {
    animator_.SetActivityQuery(&AnimatorComponent::IsLive, this);
}

// Only the name is kept here; loading waits for Awake.
AnimatorComponent::AnimatorComponent(std::string controllerName) : AnimatorComponent() {
    controllerName_ = std::move(controllerName);
}

AnimatorComponent::AnimatorComponent(std::shared_ptr<const AnimatorController> controller)
    : AnimatorComponent() {
    animator_.SetController(std::move(controller));
}

AnimatorComponent::~AnimatorComponent() {
    // The system holds raw pointers, so a component destroyed while still registered has to take
    // itself out. The flag avoids touching the app when it was never enabled.
    if (registered_) GetApp().GetAnimators().Remove(this);
}

bool AnimatorComponent::IsLive(const void* self) {
    const auto* me = static_cast<const AnimatorComponent*>(self);
    const SceneObject* o = me->Object();
    return o && !me->IsDestroyed() && me->Enabled() && o->ActiveInHierarchy();
}

void AnimatorComponent::SetController(std::shared_ptr<const AnimatorController> controller) {
    animator_.SetController(std::move(controller));
    Rebind();
}

void AnimatorComponent::SetController(std::string_view name) {
    // Dropping the stored name keeps a later Awake from loading it over the controller chosen
    // here.
    controllerName_.clear();
    SetController(GetApp().GetAnimators().LoadController(name));
}

void AnimatorComponent::Rebind() {
    // The clears below free what earlier Resolve results point to, so the animator has to drop its
    // bindings as well.
    animator_.InvalidateBindings();
    slots_.clear();
    sprites_.clear();
}

void AnimatorComponent::Awake() {
    if (animator_.Name().empty()) animator_.SetName(Name());
    // The temporary copy is needed because SetController clears controllerName_ before it uses the
    // view; the copy lives until the call returns.
    if (!controllerName_.empty()) SetController(std::string_view(std::string(controllerName_)));
}

void AnimatorComponent::OnEnable() {
    GetApp().GetAnimators().Add(this);
    registered_ = true;
}

void AnimatorComponent::OnDisable() {
    GetApp().GetAnimators().Remove(this);
    registered_ = false;
}

void AnimatorComponent::Tick(float deltaSeconds) {
    animator_.Update(deltaSeconds);
    animator_.Evaluate(*this);
}

// --- Bindings

void* AnimatorComponent::Resolve(std::string_view path) {
    SceneObject* o = path.empty() ? Object() : Object()->FindChild(path);
    if (!o) return nullptr;
    // A deque keeps existing elements in place when it grows at the end, so slots returned earlier
    // stay valid.
    Slot& slot = slots_.emplace_back();
    slot.object = o;
    // Components are looked up once, here. One added to the object later is not seen until the
    // path is resolved again.
    slot.renderer = o->GetComponent<SpriteRenderer>();
    slot.text = o->GetComponent<TextGraphic>();
    slot.group = o->GetComponent<SortingGroup>();
    return &slot;
}

void* AnimatorComponent::ResolveSprite(void*, std::string_view sprite) {
    return &sprites_.emplace_back(GetApp().GetGraphics().Sprites().Get(sprite));
}

void AnimatorComponent::SetPosition(void* target, Vec2 value, AxisMask mask) {
    SceneObject* o = static_cast<Slot*>(target)->object.Get();
    if (!o) return;
    // Starting from the current position leaves an unmasked axis alone: at (3, 5), value (7, 0)
    // with mask X gives (7, 5).
    Vec2 p = o->LocalPosition();
    if (static_cast<uint8_t>(mask) & static_cast<uint8_t>(AxisMask::X)) p.x = value.x;
    if (static_cast<uint8_t>(mask) & static_cast<uint8_t>(AxisMask::Y)) p.y = value.y;
    if (!(p == o->LocalPosition())) o->SetLocalPosition(p);
}

void AnimatorComponent::SetRotation(void* target, float degrees) {
    SceneObject* o = static_cast<Slot*>(target)->object.Get();
    if (o && o->LocalRotation() != degrees) o->SetLocalRotation(degrees);
}

void AnimatorComponent::SetScale(void* target, Vec2 value, AxisMask mask) {
    SceneObject* o = static_cast<Slot*>(target)->object.Get();
    if (!o) return;
    Vec2 s = o->LocalScale();
    if (static_cast<uint8_t>(mask) & static_cast<uint8_t>(AxisMask::X)) s.x = value.x;
    if (static_cast<uint8_t>(mask) & static_cast<uint8_t>(AxisMask::Y)) s.y = value.y;
    if (!(s == o->LocalScale())) o->SetLocalScale(s);
}

void AnimatorComponent::SetColor(void* target, Color value) {
    auto* slot = static_cast<Slot*>(target);
    // A sprite renderer takes precedence; text is coloured only when the slot has no renderer.
    if (SpriteRenderer* r = slot->renderer.Get()) {
        r->SetColor(value);
    } else if (TextGraphic* t = slot->text.Get()) {
        t->SetColor(value);
    }
}

void AnimatorComponent::SetAlpha(void* target, float alpha) {
    auto* slot = static_cast<Slot*>(target);
    if (SpriteRenderer* r = slot->renderer.Get()) {
        Color c = r->GetColor();
        c.a = alpha;
        r->SetColor(c);
    } else if (TextGraphic* t = slot->text.Get()) {
        Color c = t->GetColor();
        c.a = alpha;
        t->SetColor(c);
    }
}

void AnimatorComponent::SetSprite(void* target, void* sprite) {
    auto* slot = static_cast<Slot*>(target);
    SpriteRenderer* r = slot->renderer.Get();
    if (!r) return;
    const SpriteHandle* handle = static_cast<const SpriteHandle*>(sprite);
    // A null sprite clears the renderer. Both branches skip the write when nothing would change.
    if (!handle) {
        if (r->GetSprite()) r->SetSprite(SpriteHandle());
    } else if (r->GetSprite() != *handle) {
        r->SetSprite(*handle);
    }
}

void AnimatorComponent::SetActive(void* target, bool active) {
    if (SceneObject* o = static_cast<Slot*>(target)->object.Get()) o->SetActive(active);
}

void AnimatorComponent::SetOrder(void* target, int order) {
    auto* slot = static_cast<Slot*>(target);
    // A sorting group comes before text here, so text on an object with a group keeps its own
    // order.
    if (SpriteRenderer* r = slot->renderer.Get()) {
        r->SetSortingOrder(order);
    } else if (SortingGroup* g = slot->group.Get()) {
        g->SetSortingOrder(order);
    } else if (TextGraphic* t = slot->text.Get()) {
        t->SetSortingOrder(order);
    }
}

void AnimatorExtensions::SetState(AnimatorComponent& animator, int32_t state, int layer,
                                  float normalizedTime) {
    SetState(animator.GetAnimator(), state, layer, normalizedTime);
}

}  // namespace lumo
