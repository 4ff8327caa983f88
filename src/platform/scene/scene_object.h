#pragma once
// A named object of a scene: transform, activation, children and components.

#include "platform/math/math.h"
#include "platform/scene/component.h"
#include "platform/scene/object_ref.h"

#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

namespace lumo {

class SceneObject {
public:
    SceneObject(Scene* scene, std::string name);
    ~SceneObject();
    SceneObject(const SceneObject&) = delete;
    SceneObject& operator=(const SceneObject&) = delete;

    const std::string& Name() const { return name_; }
    void SetName(std::string name) { name_ = std::move(name); }
    Scene* GetScene() const { return scene_; }
    App& GetApp() const;

    // --- Hierarchy
    SceneObject* Parent() const { return parent_; }
    // Reparents within the same scene (null = root). keepWorld keeps the world transform.
    void SetParent(SceneObject* parent, bool keepWorld = false);
    const std::vector<SceneObject*>& Children() const { return children_; }
    // A direct child by name, or a descendant by a path "Arm/Hand".
    SceneObject* FindChild(std::string_view path) const;
    bool IsDescendantOf(const SceneObject* ancestor) const;

    // --- Transform (2D: position in world units, rotation in degrees counter-clockwise)
    Vec2 LocalPosition() const { return localPosition_; }
    void SetLocalPosition(Vec2 p);
    float LocalRotation() const { return localRotation_; }
    void SetLocalRotation(float degrees);
    Vec2 LocalScale() const { return localScale_; }
    void SetLocalScale(Vec2 s);
    Vec2 Position() const;
    void SetPosition(Vec2 world);
    float Rotation() const;
    Affine2 LocalMatrix() const;
    Affine2 WorldMatrix() const;
    Vec2 Right() const;  // world direction of the local x axis, normalised
    Vec2 Up() const;

    // --- Activation
    bool ActiveSelf() const { return activeSelf_; }
    bool ActiveInHierarchy() const { return activeInHierarchy_; }
    void SetActive(bool active);

    // Render layer (0..31), matched against cameras' culling masks.
    int Layer() const { return layer_; }
    void SetLayer(int layer) { layer_ = layer; }

    // --- Components
    template <class T, class... Args>
    T* AddComponent(Args&&... args) {
        static_assert(std::is_base_of_v<Component, T>);
        auto owned = std::make_unique<T>(std::forward<Args>(args)...);
        T* raw = owned.get();
        Attach(std::move(owned));
        return raw;
    }
    template <class T>
    T* GetComponent() const {
        for (const auto& c : components_) {
            if (c->destroyed_) continue;
            if (auto* t = dynamic_cast<T*>(c.get())) return t;
        }
        return nullptr;
    }
    template <class T>
    std::vector<T*> GetComponents() const {
        std::vector<T*> out;
        for (const auto& c : components_) {
            if (c->destroyed_) continue;
            if (auto* t = dynamic_cast<T*>(c.get())) out.push_back(t);
        }
        return out;
    }
    // Depth first, this object included; inactive objects only when asked.
    template <class T>
    T* GetComponentInChildren(bool includeInactive = false) const {
        if (!includeInactive && !activeInHierarchy_) return nullptr;
        if (T* t = GetComponent<T>()) return t;
        for (SceneObject* child : children_) {
            if (T* t = child->GetComponentInChildren<T>(includeInactive)) return t;
        }
        return nullptr;
    }
    template <class T>
    std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const {
        std::vector<T*> out;
        CollectInChildren(out, includeInactive);
        return out;
    }
    const std::vector<std::unique_ptr<Component>>& AllComponents() const { return components_; }

    // Calls the handler every component of this object registered for `message`.
    // False when none answers it.
    bool SendMessage(std::string_view message, std::string_view argument = {});

    // Removes the object and its children at the end of the frame.
    void Destroy();
    bool IsDestroyed() const { return destroyed_; }
    // Moves this root object to the persistent scene, which survives scene loads.
    void DontDestroyOnLoad();

    const Lifeline& GetLifeline() const { return lifeline_; }

private:
    friend class Scene;
    friend class SceneManager;
    void Attach(std::unique_ptr<Component> component);
    void RefreshActive();
    void MarkTransformDirty();
    template <class T>
    void CollectInChildren(std::vector<T*>& out, bool includeInactive) const {
        if (!includeInactive && !activeInHierarchy_) return;
        for (T* t : GetComponents<T>())
            out.push_back(t);
        for (SceneObject* child : children_)
            child->CollectInChildren(out, includeInactive);
    }

    Scene* scene_;
    std::string name_;
    SceneObject* parent_ = nullptr;
    std::vector<SceneObject*> children_;
    std::vector<std::unique_ptr<Component>> components_;
    Vec2 localPosition_;
    float localRotation_ = 0;
    Vec2 localScale_{1, 1};
    mutable Affine2 worldMatrix_;
    mutable bool worldDirty_ = true;
    bool activeSelf_ = true;
    bool activeInHierarchy_ = true;
    bool destroyed_ = false;
    int layer_ = 0;
    Lifeline lifeline_;
};

}  // namespace lumo
