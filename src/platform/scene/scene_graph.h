#pragma once
// A loaded scene: it owns its objects; destroying it destroys them.

#include "platform/scene/scene_object.h"

#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace lumo {

class Scene {
public:
    Scene(SceneManager* manager, std::string name, bool persistent);
    ~Scene();
    Scene(const Scene&) = delete;
    Scene& operator=(const Scene&) = delete;

    const std::string& Name() const { return name_; }
    SceneManager& Manager() const { return *manager_; }
    App& GetApp() const;
    bool IsPersistent() const { return persistent_; }

    // Frame-clock time of the scene's first frame; negative until that frame has begun.
    double LoadTime() const { return loadTime_; }

    SceneObject* CreateObject(std::string name, SceneObject* parent = nullptr);

    // First object with that name (or path "Root/Child"), searching roots in creation order,
    // depth first. Inactive objects only when asked.
    SceneObject* Find(std::string_view name, bool includeInactive = false) const;

    template <class T>
    T* FindComponent(bool includeInactive = false) const {
        for (SceneObject* root : RootObjects()) {
            if (T* t = root->GetComponentInChildren<T>(includeInactive)) return t;
        }
        return nullptr;
    }
    template <class T>
    std::vector<T*> FindComponents(bool includeInactive = false) const {
        std::vector<T*> out;
        for (SceneObject* root : RootObjects()) {
            for (T* t : root->GetComponentsInChildren<T>(includeInactive))
                out.push_back(t);
        }
        return out;
    }

    std::vector<SceneObject*> RootObjects() const;
    size_t ObjectCount() const { return objects_.size(); }

private:
    friend class SceneManager;
    friend class SceneObject;

    SceneManager* manager_;
    std::string name_;
    bool persistent_;
    double loadTime_ = -1;
    std::vector<std::unique_ptr<SceneObject>> objects_;  // creation order
};

}  // namespace lumo
