#pragma once
// A behaviour attached to a scene object. The object owns it; the frame loop calls its hooks.

#include "platform/routine/step_routine.h"
#include "platform/scene/object_ref.h"

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <unordered_map>

namespace lumo {

class App;
class Scene;
class SceneObject;
class SceneManager;

class Component {
public:
    Component() = default;
    virtual ~Component() = default;
    Component(const Component&) = delete;
    Component& operator=(const Component&) = delete;

    SceneObject* Object() const { return object_; }
    Scene* GetScene() const;
    App& GetApp() const;
    const std::string& Name() const;  // the object's name

    bool Enabled() const { return enabled_; }
    void SetEnabled(bool enabled);
    bool IsActiveAndEnabled() const { return live_; }
    bool IsDestroyed() const { return destroyed_; }

    // Routines run on the frame loop, owned by this component: they stop for good when it is
    // destroyed or its object deactivated (not when it is merely disabled).
    RoutineHandle StartRoutine(StepRoutine routine);
    void StopAllRoutines();

    // Removes this component at the end of the frame.
    void Destroy();

    // Registers the handler of a named message with one string argument (delivered through
    // SceneObject::SendMessage).
    void AnswerMessage(std::string name, std::function<void(std::string_view)> handler);

    const Lifeline& GetLifeline() const { return lifeline_; }

    // Components with a lower order update first; order belongs to the type.
    virtual int UpdateOrder() const { return 0; }

    // Hooks, in the order the frame loop calls them.
    virtual void Awake() {}       // created: the object is active for the first time
    virtual void OnEnable() {}    // became active and enabled
    virtual void Start() {}       // before its first Update
    virtual void Update() {}      // every frame
    virtual void LateUpdate() {}  // every frame, after all updates, routines and animation
    virtual void OnGui() {}       // drawing the interface, after the scene is drawn
    virtual void OnDisable() {}   // disabled, deactivated or about to be destroyed
    virtual void OnDestroy() {}   // destroyed (only if it was ever awake)
    virtual void OnApplicationFocus(bool /*hasFocus*/) {}
    virtual void OnApplicationQuit() {}

private:
    friend class SceneObject;
    friend class SceneManager;

    SceneObject* object_ = nullptr;
    uint64_t sequence_ = 0;
    int order_ = 0;
    bool enabled_ = true;
    bool awake_ = false;
    bool live_ = false;
    bool started_ = false;
    bool destroyed_ = false;
    bool destroyQueued_ = false;
    Lifeline lifeline_;
    std::unordered_map<std::string, std::function<void(std::string_view)>> messages_;
};

}  // namespace lumo
