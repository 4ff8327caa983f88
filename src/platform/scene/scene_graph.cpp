/*
 * Builds and searches a scene's object tree. The scene owns its objects in one flat list, while
 * parent and child links are plain pointers, so roots are found by scanning that list for objects
 * without a parent. Searches by name start from these roots.
 */
#include "platform/scene/scene_graph.h"

#include "platform/scene/scene_manager.h"

namespace lumo {

Scene::Scene(SceneManager* manager, std::string name, bool persistent)
    : manager_(manager), name_(std::move(name)), persistent_(persistent) {}

Scene::~Scene() = default;

App& Scene::GetApp() const {
    return manager_->GetApp();
}

SceneObject* Scene::CreateObject(std::string name, SceneObject* parent) {
    auto object = std::make_unique<SceneObject>(this, std::move(name));
    SceneObject* raw = object.get();
    objects_.push_back(std::move(object));
    if (parent) {
        // Links stay within one scene; a linked object also takes on its parent's active state.
        if (parent->GetScene() == this) {
            raw->parent_ = parent;
            parent->children_.push_back(raw);
            raw->activeInHierarchy_ = parent->activeInHierarchy_;
        }
    }
    return raw;
}

std::vector<SceneObject*> Scene::RootObjects() const {
    std::vector<SceneObject*> roots;
    for (const auto& o : objects_) {
        if (!o->parent_ && !o->destroyed_) roots.push_back(o.get());
    }
    return roots;
}

namespace {

SceneObject* FindIn(SceneObject* o, std::string_view name, bool includeInactive) {
    // An inactive object hides its whole subtree, since its children are not visited either.
    if (!includeInactive && !o->ActiveInHierarchy()) return nullptr;
    if (o->Name() == name) return o;
    for (SceneObject* c : o->Children()) {
        if (c->IsDestroyed()) continue;
        if (SceneObject* found = FindIn(c, name, includeInactive)) return found;
    }
    return nullptr;
}

}  // namespace

SceneObject* Scene::Find(std::string_view name, bool includeInactive) const {
    size_t slash = name.find('/');
    if (slash != std::string_view::npos) {
        // For "Hud/Panel/Title" the root is "Hud" and FindChild gets "Panel/Title"; if that yields
        // nothing, the next root named "Hud" is tried.
        std::string_view rootName = name.substr(0, slash);
        for (SceneObject* root : RootObjects()) {
            if (root->Name() != rootName) continue;
            SceneObject* found = root->FindChild(name.substr(slash + 1));
            if (found && (includeInactive || found->ActiveInHierarchy())) return found;
        }
        return nullptr;
    }
    for (SceneObject* root : RootObjects()) {
        if (SceneObject* found = FindIn(root, name, includeInactive)) return found;
    }
    return nullptr;
}

}  // namespace lumo
