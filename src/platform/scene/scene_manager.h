#pragma once
// Scenes by name: registration, loading (synchronous, asynchronous, additive) and the
// component lifecycle that the frame loop drives.

#include "platform/routine/async_operation.h"
#include "platform/scene/scene_graph.h"

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace lumo {

class RoutineRunner;

enum class LoadSceneMode : int32_t { Single = 0, Additive = 1 };

using SceneBuilder = std::function<void(Scene&)>;
using SceneLoadedListener = std::function<void(Scene&, LoadSceneMode)>;

class SceneManager {
public:
    SceneManager(App* app, RoutineRunner* routines);
    ~SceneManager();
    SceneManager(const SceneManager&) = delete;
    SceneManager& operator=(const SceneManager&) = delete;

    App& GetApp() const;
    RoutineRunner& Routines() const { return *routines_; }

    // --- Scene list
    void Register(std::string name, SceneBuilder builder);
    bool Has(std::string_view name) const;
    std::vector<std::string> Names() const;  // registration order

    // --- Loading. Loads happen at the end of the frame; an unknown name is logged and ignored.
    void LoadScene(std::string_view name, LoadSceneMode mode = LoadSceneMode::Single);
    // Completes at the end of the frame in which activation is allowed; until then progress
    // holds at 0.9.
    std::shared_ptr<AsyncOperation> LoadSceneAsync(std::string_view name,
                                                   LoadSceneMode mode = LoadSceneMode::Single);
    // Unloads an additively loaded scene at the end of the frame.
    std::shared_ptr<AsyncOperation> UnloadSceneAsync(Scene* scene);
    // A scene-replacing load has been asked for and not yet carried out (held ones included).
    bool SingleLoadPending() const;
    // Drops a load that has not been carried out yet, so a load held for activation by a
    // routine that is gone does not wait for ever. The operation never completes.
    void CancelLoad(const AsyncOperation* operation);

    Scene* ActiveScene() const { return active_; }
    std::string ActiveSceneName() const;
    bool SetActiveScene(Scene* scene);
    int LoadedSceneCount() const { return static_cast<int>(loaded_.size()); }
    Scene* GetSceneAt(int index) const;
    Scene* GetSceneByName(std::string_view name) const;
    Scene& Persistent() { return *persistent_; }

    int AddSceneLoadedListener(SceneLoadedListener listener);
    void RemoveSceneLoadedListener(int id);

    // Across every loaded scene and the persistent one.
    SceneObject* FindObject(std::string_view name, bool includeInactive = false) const;
    template <class T>
    T* FindComponent(bool includeInactive = false) const {
        for (Scene* s : AllScenes()) {
            if (T* t = s->FindComponent<T>(includeInactive)) return t;
        }
        return nullptr;
    }
    std::vector<Scene*> AllScenes() const;  // loaded scenes, then the persistent one

    // While a batch is open, new components are not woken; closing the outermost batch wakes
    // them in creation order. Scene builders run inside one, so a builder can wire objects
    // together before anything awakes.
    class Batch {
    public:
        explicit Batch(SceneManager* m) : manager_(m) { ++manager_->batchDepth_; }
        ~Batch() { manager_->CloseBatch(); }
        Batch(const Batch&) = delete;
        Batch& operator=(const Batch&) = delete;

    private:
        SceneManager* manager_;
    };
    Batch BeginBatch() { return Batch(this); }

    // --- Frame loop (App)
    void BeginFrame(double now);
    void RunStarts();
    void RunUpdates();
    void RunLateUpdates();
    void RunGui();
    void NotifyFocus(bool hasFocus);
    void NotifyQuit();
    void EndFrame();
    void UnloadEverything();
    // Loads requested before the first frame are carried out here.
    void ProcessPendingLoads() { ProcessLoads(); }

    // Every live component in update order (copy; safe against changes while iterating).
    std::vector<Component*> LiveComponents() const;

private:
    friend class SceneObject;
    friend class Component;

    struct LoadRequest {
        std::string name;
        LoadSceneMode mode;
        std::shared_ptr<AsyncOperation> operation;  // null for synchronous loads
        Scene* unload = nullptr;                    // an unload request instead of a load
        bool cancelled = false;
    };

    void OnComponentAdded(Component* c);
    void Refresh(Component* c);
    void RefreshObject(SceneObject* o);
    void StopRoutinesOf(SceneObject* o);
    void CloseBatch();
    void QueueDestroy(SceneObject* o);
    void QueueDestroy(Component* c);
    void ProcessDestroys();
    void DestroyObjects(const std::vector<SceneObject*>& roots);
    void DestroyComponentNow(Component* c);
    void ProcessLoads();
    void DoLoad(const LoadRequest& request);
    void DoUnload(Scene* scene);
    void Compact();
    void MoveToPersistent(SceneObject* root);
    template <class Fn>
    void ForEachRegistered(Fn&& fn);

    App* app_;
    RoutineRunner* routines_;
    std::vector<std::pair<std::string, SceneBuilder>> builders_;
    std::unique_ptr<Scene> persistent_;
    std::vector<std::unique_ptr<Scene>> loaded_;
    Scene* active_ = nullptr;
    std::vector<LoadRequest> pendingLoads_;
    std::vector<LoadRequest>* processing_ = nullptr;  // the requests ProcessLoads is carrying out
    std::map<int, SceneLoadedListener> listeners_;
    int nextListener_ = 1;

    std::vector<Component*> registry_;  // update order: (order, sequence)
    std::vector<Component*> added_;     // added while the registry was being walked
    std::vector<Component*> startQueue_;
    std::vector<Component*> wakeQueue_;
    std::vector<SceneObject*> destroyObjects_;
    std::vector<Component*> destroyComponents_;
    uint64_t nextSequence_ = 1;
    int walking_ = 0;
    int batchDepth_ = 0;
    double now_ = 0;
};

}  // namespace lumo
