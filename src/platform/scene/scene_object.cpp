/*
 * Keeps a scene's object tree: parent links, lazily computed transforms, activation and attached
 * components. A transform change marks the whole subtree dirty, and WorldMatrix rebuilds a cached
 * matrix when it is next read, climbing through the parents. Activation flows downwards instead:
 * SetActive and SetParent recompute the effective flag, and the SceneManager is told about each
 * object whose flag flipped. Added components, destruction and moves to the persistent scene also
 * go to that manager through scene_, so the scene pointer must be valid.
 */
#include "platform/scene/scene_object.h"

#include "platform/log/log.h"
#include "platform/scene/scene_graph.h"
#include "platform/scene/scene_manager.h"

#include <algorithm>
#include <cassert>

namespace lumo {

SceneObject::SceneObject(Scene* scene, std::string name) : scene_(scene), name_(std::move(name)) {}

// Components are owned and die with the object. Parent and children are plain pointers, so
// deleting an object neither deletes its children nor unlinks it from its parent.
SceneObject::~SceneObject() = default;

App& SceneObject::GetApp() const {
    return scene_->GetApp();
}

// --- Hierarchy

void SceneObject::SetParent(SceneObject* parent, bool keepWorld) {
    if (parent == parent_ || parent == this) return;
    if (parent && parent->IsDescendantOf(this)) {
        log::Error("Cannot parent {0} under its own descendant {1}", name_, parent->name_);
        return;
    }
    if (parent && parent->scene_ != scene_) {
        log::Error("Cannot parent {0} to {1}: they belong to different scenes", name_,
                   parent->name_);
        return;
    }
    // Taken before the links change, because WorldMatrix climbs through parent_ and would
    // otherwise use the new parent.
    const Affine2 world = WorldMatrix();
    if (parent_) std::erase(parent_->children_, this);
    parent_ = parent;
    if (parent_) parent_->children_.push_back(this);
    if (keepWorld) {
        Affine2 local = parent_ ? parent_->WorldMatrix().Inverse() * world : world;
        localPosition_ = {local.tx, local.ty};
        // Splits the matrix back into rotation and scale. A mirror always lands in the y scale: a
        // local scale of (-1, 1) without rotation comes back as 180 degrees with scale (1, -1),
        // which is the same matrix. Shear, which a rotated child of an unevenly scaled parent can
        // have, does not fit these fields and is lost.
        localRotation_ = std::atan2(local.b, local.a) * 57.29577951308232f;
        float sx = std::sqrt(local.a * local.a + local.b * local.b);
        float sy = local.Determinant() / (sx == 0 ? 1 : sx);
        localScale_ = {sx, sy};
    }
    MarkTransformDirty();
    RefreshActive();
}

// Walks one path segment per round: "Arm/Hand" finds the child "Arm", then looks for "Hand" in it.
// The first live child with a matching name is final, so a second "Arm" is not tried if the first
// has no "Hand". An empty path gives null, and a trailing slash is ignored.
SceneObject* SceneObject::FindChild(std::string_view path) const {
    const SceneObject* current = this;
    while (!path.empty()) {
        size_t slash = path.find('/');
        std::string_view part = path.substr(0, slash);
        const SceneObject* next = nullptr;
        for (SceneObject* child : current->children_) {
            if (!child->destroyed_ && child->name_ == part) {
                next = child;
                break;
            }
        }
        if (!next) return nullptr;
        current = next;
        if (slash == std::string_view::npos) break;
        path.remove_prefix(slash + 1);
    }
    return current == this ? nullptr : const_cast<SceneObject*>(current);
}

bool SceneObject::IsDescendantOf(const SceneObject* ancestor) const {
    for (const SceneObject* p = parent_; p; p = p->parent_) {
        if (p == ancestor) return true;
    }
    return false;
}

// --- Transform

void SceneObject::SetLocalPosition(Vec2 p) {
    localPosition_ = p;
    MarkTransformDirty();
}

void SceneObject::SetLocalRotation(float degrees) {
    localRotation_ = degrees;
    MarkTransformDirty();
}

void SceneObject::SetLocalScale(Vec2 s) {
    localScale_ = s;
    MarkTransformDirty();
}

Affine2 SceneObject::LocalMatrix() const {
    return Affine2::FromTRS(localPosition_, localRotation_, localScale_);
}

Affine2 SceneObject::WorldMatrix() const {
    if (worldDirty_) {
        worldMatrix_ = parent_ ? parent_->WorldMatrix() * LocalMatrix() : LocalMatrix();
        worldDirty_ = false;
    }
    return worldMatrix_;
}

Vec2 SceneObject::Position() const {
    Affine2 m = WorldMatrix();
    return {m.tx, m.ty};
}

void SceneObject::SetPosition(Vec2 world) {
    localPosition_ = parent_ ? parent_->WorldMatrix().Inverse().Apply(world) : world;
    MarkTransformDirty();
}

// Adds up the local angles instead of reading the matrix, so the result is not wrapped: 350 under
// a parent at 20 gives 370.
float SceneObject::Rotation() const {
    return parent_ ? parent_->Rotation() + localRotation_ : localRotation_;
}

Vec2 SceneObject::Right() const {
    Vec2 v = WorldMatrix().ApplyVector({1, 0});
    float len = v.Length();
    // A zero scale on this axis leaves no direction to normalise, so the unrotated axis is
    // returned instead of dividing by zero.
    return len > 0 ? v / len : Vec2{1, 0};
}

Vec2 SceneObject::Up() const {
    Vec2 v = WorldMatrix().ApplyVector({0, 1});
    float len = v.Length();
    return len > 0 ? v / len : Vec2{0, 1};
}

void SceneObject::MarkTransformDirty() {
    if (worldDirty_) {
        // Children may still hold clean matrices computed from an older parent.
        for (SceneObject* c : children_)
            c->MarkTransformDirty();
        return;
    }
    worldDirty_ = true;
    for (SceneObject* c : children_)
        c->MarkTransformDirty();
}

// --- Activation

void SceneObject::SetActive(bool active) {
    if (activeSelf_ == active) return;
    activeSelf_ = active;
    RefreshActive();
}

void SceneObject::RefreshActive() {
    const bool want = activeSelf_ && (!parent_ || parent_->activeInHierarchy_);
    const bool changed = want != activeInHierarchy_;
    activeInHierarchy_ = want;
    // Children depend on this object only through activeInHierarchy_, so an unchanged flag ends
    // the walk here. Switching an object under an inactive parent therefore notifies nobody.
    if (!changed) return;
    SceneManager& manager = scene_->Manager();
    if (!want) manager.StopRoutinesOf(this);
    manager.RefreshObject(this);
    // The list may change under us if a hook reparents; walk a copy.
    std::vector<SceneObject*> children = children_;
    for (SceneObject* c : children) {
        if (c->parent_ == this) c->RefreshActive();
    }
}

// --- Components

void SceneObject::Attach(std::unique_ptr<Component> component) {
    Component* raw = component.get();
    raw->object_ = this;
    // The back pointer and the ownership are both in place before the manager hears of the
    // component, so code run from there can already reach its object and find it by type.
    components_.push_back(std::move(component));
    scene_->Manager().OnComponentAdded(raw);
}

bool SceneObject::SendMessage(std::string_view message, std::string_view argument) {
    bool answered = false;
    // Targets are gathered first because a handler may add components, which can reallocate
    // components_ during the loop. The second lookup skips those that an earlier handler destroyed
    // or unregistered.
    std::vector<Component*> targets;
    for (const auto& c : components_) {
        if (!c->destroyed_ && c->messages_.count(std::string(message))) targets.push_back(c.get());
    }
    for (Component* c : targets) {
        auto it = c->messages_.find(std::string(message));
        if (it == c->messages_.end() || c->destroyed_) continue;
        answered = true;
        auto handler = it->second;  // the handler may replace itself
        handler(argument);
    }
    return answered;
}

void SceneObject::Destroy() {
    if (!destroyed_) scene_->Manager().QueueDestroy(this);
}

void SceneObject::DontDestroyOnLoad() {
    if (parent_) {
        log::Warning("DontDestroyOnLoad only works for root objects: {0}", name_);
        return;
    }
    scene_->Manager().MoveToPersistent(this);
}

}  // namespace lumo
