/*
 * Runs the life of scenes and components: it wakes, enables, starts and updates them, and frees
 * what was destroyed. Refresh turns changes in the active and enabled flags into hooks, and the
 * Run methods for updates and drawing walk registry_, sorted by update order. Destroy and load
 * requests are queued for EndFrame, so that objects are not freed in the middle of a walk. Hooks
 * may call back into the manager, which is why queues are swapped out before use and why walking_
 * and batchDepth_ hold back changes.
 */
#include "platform/scene/scene_manager.h"

#include "platform/log/log.h"
#include "platform/routine/routine_runner.h"

#include <algorithm>
#include <cassert>

namespace lumo {

namespace {

// A hook that throws is logged; the frame carries on.
template <class Fn>
void Guarded(Component* c, const char* hook, Fn&& fn) {
    try {
        fn();
    } catch (const std::exception& e) {
        log::Error("{0} of {1} failed: {2}", hook, c->Name(), e.what());
    } catch (...) {
        log::Error("{0} of {1} failed", hook, c->Name());
    }
}

}  // namespace

// The persistent scene is kept apart from loaded_, so a single load does not unload it.
SceneManager::SceneManager(App* app, RoutineRunner* routines)
    : app_(app),
      routines_(routines),
      persistent_(std::make_unique<Scene>(this, "DontDestroyOnLoad", true)) {}

SceneManager::~SceneManager() {
    // Unloading stops routines through routines_, so the runner must still exist here.
    UnloadEverything();
}

App& SceneManager::GetApp() const {
    assert(app_ && "scene manager has no app");
    return *app_;
}

// --- Scene list

void SceneManager::Register(std::string name, SceneBuilder builder) {
    for (auto& [n, b] : builders_) {
        if (n == name) {
            b = std::move(builder);
            return;
        }
    }
    builders_.emplace_back(std::move(name), std::move(builder));
}

bool SceneManager::Has(std::string_view name) const {
    return std::any_of(builders_.begin(), builders_.end(),
                       [&](const auto& entry) { return entry.first == name; });
}

std::vector<std::string> SceneManager::Names() const {
    std::vector<std::string> names;
    for (const auto& entry : builders_)
        names.push_back(entry.first);
    return names;
}

// --- Loading

void SceneManager::LoadScene(std::string_view name, LoadSceneMode mode) {
    if (!Has(name)) {
        log::Error("Scene '{0}' is not in the scene list", name);
        return;
    }
    pendingLoads_.push_back({std::string(name), mode, nullptr, nullptr});
}

std::shared_ptr<AsyncOperation> SceneManager::LoadSceneAsync(std::string_view name,
                                                             LoadSceneMode mode) {
    auto op = std::make_shared<AsyncOperation>();
    if (!Has(name)) {
        log::Error("Scene '{0}' is not in the scene list", name);
        return nullptr;
    }
    pendingLoads_.push_back({std::string(name), mode, op, nullptr});
    return op;
}

std::shared_ptr<AsyncOperation> SceneManager::UnloadSceneAsync(Scene* scene) {
    auto op = std::make_shared<AsyncOperation>();
    // A set scene pointer marks the request as an unload; its name and mode are then not used. If
    // the scene is no longer loaded, DoUnload does nothing and the operation still completes.
    pendingLoads_.push_back({"", LoadSceneMode::Additive, op, scene});
    return op;
}

bool SceneManager::SingleLoadPending() const {
    return std::any_of(pendingLoads_.begin(), pendingLoads_.end(), [](const LoadRequest& r) {
        return !r.unload && r.mode == LoadSceneMode::Single;
    });
}

void SceneManager::CancelLoad(const AsyncOperation* operation) {
    // Loads from LoadScene carry a null operation, so a null argument would match and drop all of
    // them.
    if (operation == nullptr) return;
    std::erase_if(pendingLoads_,
                  [&](const LoadRequest& r) { return r.operation.get() == operation; });
    // ProcessLoads is iterating this list, so entries are flagged instead of erased; a flagged
    // entry is skipped and its operation is not completed.
    if (processing_ != nullptr) {
        for (LoadRequest& r : *processing_) {
            if (r.operation.get() == operation) r.cancelled = true;
        }
    }
}

std::string SceneManager::ActiveSceneName() const {
    return active_ ? active_->Name() : "";
}

bool SceneManager::SetActiveScene(Scene* scene) {
    for (auto& s : loaded_) {
        if (s.get() == scene) {
            active_ = scene;
            return true;
        }
    }
    return false;
}

Scene* SceneManager::GetSceneAt(int index) const {
    return index >= 0 && index < LoadedSceneCount() ? loaded_[index].get() : nullptr;
}

Scene* SceneManager::GetSceneByName(std::string_view name) const {
    for (auto& s : loaded_) {
        if (s->Name() == name) return s.get();
    }
    return nullptr;
}

int SceneManager::AddSceneLoadedListener(SceneLoadedListener listener) {
    int id = nextListener_++;
    listeners_[id] = std::move(listener);
    return id;
}

void SceneManager::RemoveSceneLoadedListener(int id) {
    listeners_.erase(id);
}

std::vector<Scene*> SceneManager::AllScenes() const {
    std::vector<Scene*> scenes;
    for (auto& s : loaded_)
        scenes.push_back(s.get());
    // Last, so FindObject prefers an object of a loaded scene over a persistent one of the same
    // name.
    scenes.push_back(persistent_.get());
    return scenes;
}

SceneObject* SceneManager::FindObject(std::string_view name, bool includeInactive) const {
    for (Scene* s : AllScenes()) {
        if (SceneObject* o = s->Find(name, includeInactive)) return o;
    }
    return nullptr;
}

void SceneManager::ProcessLoads() {
    // Loads asked for while these run wait for the next frame.
    std::vector<LoadRequest> requests;
    requests.swap(pendingLoads_);
    std::vector<LoadRequest>* outer = processing_;
    processing_ = &requests;
    for (auto& request : requests) {
        // Cancelled by a routine that died in an earlier load of this pass.
        if (request.cancelled) continue;
        // A load not yet allowed to activate reports 0.9 and goes back in the queue, to be asked
        // again in the next pass.
        if (request.operation && !request.unload && !request.operation->AllowSceneActivation()) {
            request.operation->SetProgress(0.9f);
            pendingLoads_.push_back(std::move(request));
            continue;
        }
        if (request.unload) {
            DoUnload(request.unload);
        } else {
            DoLoad(request);
        }
        // Completed only after the builder and the listeners have run.
        if (request.operation) request.operation->Complete();
    }
    processing_ = outer;
}

void SceneManager::DoLoad(const LoadRequest& request) {
    auto builder = std::find_if(builders_.begin(), builders_.end(),
                                [&](const auto& e) { return e.first == request.name; });
    if (builder == builders_.end()) return;
    if (request.mode == LoadSceneMode::Single) {
        while (!loaded_.empty())
            DoUnload(loaded_.back().get());
    }
    loaded_.push_back(std::make_unique<Scene>(this, request.name, false));
    Scene* scene = loaded_.back().get();
    if (request.mode == LoadSceneMode::Single || !active_) active_ = scene;
    {
        Batch batch(this);
        SceneBuilder build = builder->second;  // a builder may register scenes
        // A builder that throws a std::exception leaves its scene loaded with what it had built,
        // and listeners are still told.
        try {
            build(*scene);
        } catch (const std::exception& e) {
            log::Error("Building scene {0} failed: {1}", request.name, e.what());
        }
    }
    // Listeners may remove themselves while being called.
    std::vector<SceneLoadedListener> listeners;
    // The ids are a snapshot: a listener added during the calls is not told of this load, and one
    // removed meanwhile is skipped.
    std::vector<int> ids;
    for (auto& [id, l] : listeners_)
        ids.push_back(id);
    for (int id : ids) {
        auto it = listeners_.find(id);
        if (it == listeners_.end()) continue;
        SceneLoadedListener l = it->second;
        l(*scene, request.mode);
    }
}

void SceneManager::DoUnload(Scene* scene) {
    auto it = std::find_if(loaded_.begin(), loaded_.end(),
                           [&](const auto& s) { return s.get() == scene; });
    if (it == loaded_.end()) return;
    // Objects go while the scene is still listed, so their hooks can still reach it and its
    // manager.
    DestroyObjects(scene->RootObjects());
    std::unique_ptr<Scene> owned = std::move(*it);
    loaded_.erase(it);
    if (active_ == scene) active_ = loaded_.empty() ? nullptr : loaded_.front().get();
}

void SceneManager::MoveToPersistent(SceneObject* root) {
    Scene* from = root->scene_;
    if (from == persistent_.get()) return;
    // Collected before any move, parents ahead of children. Only ownership changes hands: the
    // objects keep their addresses, links and component state, and no hooks run.
    std::vector<SceneObject*> subtree{root};
    for (size_t i = 0; i < subtree.size(); ++i) {
        for (SceneObject* c : subtree[i]->children_)
            subtree.push_back(c);
    }
    for (SceneObject* o : subtree) {
        auto it = std::find_if(from->objects_.begin(), from->objects_.end(),
                               [&](const auto& p) { return p.get() == o; });
        if (it == from->objects_.end()) continue;
        o->scene_ = persistent_.get();
        persistent_->objects_.push_back(std::move(*it));
        from->objects_.erase(it);
    }
}

// --- Lifecycle

void SceneManager::OnComponentAdded(Component* c) {
    c->sequence_ = nextSequence_++;
    c->order_ = c->UpdateOrder();
    // Inserting now would shift the indexes of the walk in progress, so the component waits in
    // added_ until the outermost walk ends.
    if (walking_ > 0) {
        added_.push_back(c);
    } else {
        // upper_bound puts it behind those of equal order: adding order 0 to 0, 0, 10 gives index
        // 2.
        auto pos = std::upper_bound(
            registry_.begin(), registry_.end(), c,
            [](const Component* a, const Component* b) { return a->order_ < b->order_; });
        registry_.insert(pos, c);
    }
    Refresh(c);
}

void SceneManager::Refresh(Component* c) {
    // A component on its way out can still be disabled, but is not woken or enabled again.
    if (c->destroyed_ || c->destroyQueued_) {
        if (c->live_ && !(c->object_->activeInHierarchy_ && c->enabled_)) {
            c->live_ = false;
            Guarded(c, "OnDisable", [&] { c->OnDisable(); });
        }
        return;
    }
    SceneObject* o = c->object_;
    if (!c->awake_ && o->activeInHierarchy_) {
        // During a batch the component is only queued; CloseBatch wakes it, whether or not it is
        // enabled.
        if (batchDepth_ > 0) {
            if (std::find(wakeQueue_.begin(), wakeQueue_.end(), c) == wakeQueue_.end()) {
                wakeQueue_.push_back(c);
            }
            return;
        }
        // Set before the hook, so a Refresh caused from within Awake does not wake it again.
        c->awake_ = true;
        Guarded(c, "Awake", [&] { c->Awake(); });
        if (c->destroyed_) return;
    }
    // Worked out after Awake, which may have disabled the component, deactivated its object or
    // asked for its destruction.
    const bool want = c->awake_ && o->activeInHierarchy_ && c->enabled_ && !c->destroyQueued_;
    if (want && !c->live_) {
        c->live_ = true;
        Guarded(c, "OnEnable", [&] { c->OnEnable(); });
        // Enabling twice before the first Start queues it twice; RunStarts skips the second entry
        // by started_.
        if (!c->started_) startQueue_.push_back(c);
    } else if (!want && c->live_) {
        c->live_ = false;
        Guarded(c, "OnDisable", [&] { c->OnDisable(); });
    }
}

void SceneManager::RefreshObject(SceneObject* o) {
    // Hooks may add components; index the live list.
    for (size_t i = 0; i < o->components_.size(); ++i)
        Refresh(o->components_[i].get());
}

void SceneManager::StopRoutinesOf(SceneObject* o) {
    for (size_t i = 0; i < o->components_.size(); ++i) {
        routines_->StopAll(o->components_[i].get());
    }
}

void SceneManager::CloseBatch() {
    // Closing an inner batch takes the depth from 2 to 1 and wakes nothing. The outermost takes it
    // to 0, so that Refresh below runs Awake instead of queueing again.
    if (--batchDepth_ > 0) return;
    // Components created by a waking component wake in the same pass.
    for (size_t i = 0; i < wakeQueue_.size(); ++i) {
        Component* c = wakeQueue_[i];
        if (!c->destroyed_) Refresh(c);
    }
    wakeQueue_.clear();
}

template <class Fn>
void SceneManager::ForEachRegistered(Fn&& fn) {
    // A count, since walks can nest. While it is above zero, indexes into registry_ must hold:
    // Compact leaves null in place of dead entries, and additions wait in added_.
    ++walking_;
    for (size_t i = 0; i < registry_.size(); ++i) {
        Component* c = registry_[i];
        if (c && !c->destroyed_) fn(c);
    }
    --walking_;
    // Nulls go before the merge below, whose comparison reads order_ through the pointers.
    if (walking_ == 0) std::erase(registry_, nullptr);
    if (walking_ == 0 && !added_.empty()) {
        std::vector<Component*> added;
        added.swap(added_);
        for (Component* c : added) {
            if (c->destroyed_) continue;
            auto pos = std::upper_bound(
                registry_.begin(), registry_.end(), c,
                [](const Component* a, const Component* b) { return a->order_ < b->order_; });
            registry_.insert(pos, c);
        }
    }
}

void SceneManager::BeginFrame(double now) {
    now_ = now;
    for (auto& s : loaded_) {
        // A scene loaded at the end of one frame is stamped with the clock of the next; -1 marks
        // it as not yet stamped.
        if (s->loadTime_ < 0) s->loadTime_ = now;
    }
    if (persistent_->loadTime_ < 0) persistent_->loadTime_ = now;
}

void SceneManager::RunStarts() {
    std::vector<Component*> queue;
    // Swapped out, so a component enabled by a Start hook waits for the next call.
    queue.swap(startQueue_);
    for (Component* c : queue) {
        // One disabled before its Start is dropped here; Refresh queues it again on the next
        // enable, as started_ is still false.
        if (c->destroyed_ || c->started_ || !c->live_) continue;
        c->started_ = true;
        Guarded(c, "Start", [&] { c->Start(); });
    }
}

void SceneManager::RunUpdates() {
    ForEachRegistered([](Component* c) {
        // A component enabled during this walk has not started yet, so its first Update comes
        // after a RunStarts.
        if (c->live_ && c->started_) Guarded(c, "Update", [&] { c->Update(); });
    });
}

void SceneManager::RunLateUpdates() {
    ForEachRegistered([](Component* c) {
        if (c->live_ && c->started_) Guarded(c, "LateUpdate", [&] { c->LateUpdate(); });
    });
}

void SceneManager::RunGui() {
    ForEachRegistered([](Component* c) {
        if (c->live_ && c->started_) Guarded(c, "OnGui", [&] { c->OnGui(); });
    });
}

void SceneManager::NotifyFocus(bool hasFocus) {
    ForEachRegistered([&](Component* c) {
        if (c->live_) Guarded(c, "OnApplicationFocus", [&] { c->OnApplicationFocus(hasFocus); });
    });
}

void SceneManager::NotifyQuit() {
    ForEachRegistered([](Component* c) {
        if (c->live_) Guarded(c, "OnApplicationQuit", [&] { c->OnApplicationQuit(); });
    });
}

std::vector<Component*> SceneManager::LiveComponents() const {
    std::vector<Component*> out;
    for (Component* c : registry_) {
        if (c && c->live_ && !c->destroyed_) out.push_back(c);
    }
    return out;
}

// --- Destruction

void SceneManager::QueueDestroy(SceneObject* o) {
    if (o->destroyed_) return;
    if (std::find(destroyObjects_.begin(), destroyObjects_.end(), o) == destroyObjects_.end()) {
        destroyObjects_.push_back(o);
    }
}

void SceneManager::QueueDestroy(Component* c) {
    if (c->destroyQueued_ || c->destroyed_) return;
    // The component stays live and goes on updating until ProcessDestroys; the flag blocks
    // duplicates and keeps Refresh from enabling it.
    c->destroyQueued_ = true;
    destroyComponents_.push_back(c);
}

void SceneManager::EndFrame() {
    ProcessDestroys();
    ProcessLoads();
    // The second round takes what hooks, builders and listeners asked to destroy during the loads.
    ProcessDestroys();
}

void SceneManager::ProcessDestroys() {
    // Hooks run here can queue more, so it repeats until both lists stay empty.
    while (!destroyObjects_.empty() || !destroyComponents_.empty()) {
        std::vector<SceneObject*> objects;
        objects.swap(destroyObjects_);
        std::vector<Component*> components;
        components.swap(destroyComponents_);
        for (Component* c : components) {
            if (!c->destroyed_ && !c->object_->destroyed_) DestroyComponentNow(c);
        }
        // Objects whose ancestor is also going are destroyed with it.
        std::vector<SceneObject*> roots;
        for (SceneObject* o : objects) {
            if (o->destroyed_) continue;
            // With A and its child B both queued, only A becomes a root; listing B too would have
            // DestroyObjects handle and free it twice.
            bool covered = std::any_of(objects.begin(), objects.end(), [&](SceneObject* other) {
                return other != o && !other->destroyed_ && o->IsDescendantOf(other);
            });
            if (!covered) roots.push_back(o);
        }
        DestroyObjects(roots);
    }
}

// The order matters: routines stop before OnDestroy, and destroyed_ is set before Compact, which
// drops entries by that flag and must run while the component's memory is still there.
void SceneManager::DestroyComponentNow(Component* c) {
    if (c->live_) {
        c->live_ = false;
        Guarded(c, "OnDisable", [&] { c->OnDisable(); });
    }
    routines_->StopAll(c);
    if (c->awake_) Guarded(c, "OnDestroy", [&] { c->OnDestroy(); });
    c->destroyed_ = true;
    // Waits for calls in progress on other threads, so none is running when the component is
    // freed.
    c->lifeline_.Kill();
    Compact();
    SceneObject* o = c->object_;
    auto it = std::find_if(o->components_.begin(), o->components_.end(),
                           [&](const auto& p) { return p.get() == c; });
    if (it != o->components_.end()) {
        std::unique_ptr<Component> owned = std::move(*it);
        o->components_.erase(it);
    }
}

void SceneManager::DestroyObjects(const std::vector<SceneObject*>& roots) {
    if (roots.empty()) return;
    std::vector<SceneObject*> all;
    for (SceneObject* r : roots) {
        // Each root's subtree is gathered breadth first, so a parent comes before its children;
        // the reverse pass at the end relies on that.
        size_t first = all.size();
        all.push_back(r);
        for (size_t i = first; i < all.size(); ++i) {
            for (SceneObject* c : all[i]->children_)
                all.push_back(c);
        }
    }
    // Marked up front, so RootObjects and QueueDestroy pass over these objects while the hooks
    // run.
    for (SceneObject* o : all)
        o->destroyed_ = true;
    // Everything is told before anything is freed, so hooks may still look at neighbours.
    for (SceneObject* o : all) {
        for (size_t i = 0; i < o->components_.size(); ++i) {
            Component* c = o->components_[i].get();
            if (c->live_) {
                c->live_ = false;
                Guarded(c, "OnDisable", [&] { c->OnDisable(); });
            }
            routines_->StopAll(c);
        }
    }
    for (SceneObject* o : all) {
        for (size_t i = 0; i < o->components_.size(); ++i) {
            Component* c = o->components_[i].get();
            if (c->awake_ && !c->destroyed_) Guarded(c, "OnDestroy", [&] { c->OnDestroy(); });
            c->destroyed_ = true;
            c->lifeline_.Kill();
        }
        o->lifeline_.Kill();
    }
    Compact();
    // Pending destroy requests for these objects are met now; drop them before freeing.
    std::erase_if(destroyObjects_, [](const SceneObject* o) { return o->destroyed_; });
    for (SceneObject* r : roots) {
        if (r->parent_ && !r->parent_->destroyed_) std::erase(r->parent_->children_, r);
    }
    // Free children before parents.
    for (auto it = all.rbegin(); it != all.rend(); ++it) {
        SceneObject* o = *it;
        Scene* scene = o->scene_;
        auto pos = std::find_if(scene->objects_.begin(), scene->objects_.end(),
                                [&](const auto& p) { return p.get() == o; });
        if (pos != scene->objects_.end()) {
            std::unique_ptr<SceneObject> owned = std::move(*pos);
            scene->objects_.erase(pos);
        }
    }
}

void SceneManager::Compact() {
    auto dead = [](const Component* c) { return c == nullptr || c->destroyed_; };
    std::erase_if(startQueue_, dead);
    std::erase_if(wakeQueue_, dead);
    std::erase_if(added_, dead);
    if (walking_ == 0) {
        std::erase_if(registry_, dead);
    } else {
        for (Component*& c : registry_) {
            if (c && c->destroyed_) c = nullptr;
        }
    }
    std::erase_if(destroyComponents_, dead);
}

void SceneManager::UnloadEverything() {
    // Loads not yet run are dropped without completing their operations; entries of a pass in
    // progress are flagged, as that pass still iterates them.
    pendingLoads_.clear();
    if (processing_ != nullptr) {
        for (LoadRequest& r : *processing_)
            r.cancelled = true;
    }
    while (!loaded_.empty())
        DoUnload(loaded_.back().get());
    active_ = nullptr;
    DestroyObjects(persistent_->RootObjects());
    ProcessDestroys();
}

}  // namespace lumo
