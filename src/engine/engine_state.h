#pragma once
// EngineState: what the audio engine keeps for the whole process besides the public
// class-wide fields of LumoStudio. There is one engine per process, and the native library
// and the plain C callbacks it calls are process-wide too, so this lives in exactly one
// object, LumoStudio::state; the facade, the native binding and its callbacks all reach it
// there. Internal to the engine: other subsystems go through LumoStudio.

#include "engine/ils_lib.h"
#include "engine/ls_dll.h"
#include "engine/lumo_studio.h"
#include "platform/scene/object_ref.h"
#include "platform/threads/threads.h"

#include <atomic>
#include <memory>
#include <mutex>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <utility>

namespace lumo {

// A registered callback and the component whose lifetime it is bound to.
struct CallbackRegistration {
    LumoStudio::CallbackDelegate callback;
    Ref<const Component> owner;
    bool bound = false;  // false: no owner, lives until replaced

    bool Live() const { return !bound || owner.Get() != nullptr; }
};

// One callback per key: written on the main thread, read on whichever thread reports buttons.
// Writers publish a new map; readers take the current one under a lock held only for the
// pointer copy, and call outside it.
template <class Key>
class CallbackTable {
public:
    using Map = std::unordered_map<Key, CallbackRegistration>;

    void Set(Key key, CallbackRegistration registration) {
        auto next = std::make_shared<Map>();
        if (auto current = Snapshot()) {
            for (const auto& [k, r] : *current) {
                if (r.Live()) next->emplace(k, r);  // forget callbacks whose owner is gone
            }
        }
        (*next)[key] = std::move(registration);
        std::lock_guard lock(mutex_);
        map_ = std::move(next);
    }
    std::shared_ptr<const Map> Snapshot() const {
        std::lock_guard lock(mutex_);
        return map_;
    }
    void Clear() {
        std::lock_guard lock(mutex_);
        map_.reset();
    }
    // Calls the key's callback if it has one whose owner is alive. The owner's destruction
    // waits for the call to return.
    void Call(Key key) const {
        auto map = Snapshot();
        if (!map) return;
        auto it = map->find(key);
        if (it == map->end() || !it->second.callback) return;
        const CallbackRegistration& r = it->second;
        if (!r.bound) {
            r.callback();
        } else if (LifelineCall call = r.owner.Enter()) {
            r.callback();
        }
    }

private:
    mutable std::mutex mutex_;
    std::shared_ptr<const Map> map_;
};

// The facade's input side: the callback maps, the queued button events, the current action
// map and this frame's sets.
struct InputTables {
    CallbackTable<uint32_t> onVkeyDown;
    CallbackTable<uint32_t> onVkeyUp;
    CallbackTable<Action> onActionDown;
    CallbackTable<Action> onActionUp;
    ConcurrentQueue<std::pair<uint32_t, bool>> keyEvents;

    mutable std::mutex mapMutex;
    ActionMapPtr vkeyToAction = LumoStudio::nullActionMap;

    // Main thread only.
    std::unordered_set<uint32_t> keysDown;
    std::unordered_set<uint32_t> keysUp;
    std::unordered_set<Action> actionsDown;
    std::unordered_set<Action> actionsUp;

    ActionMapPtr CurrentMap() const {
        std::lock_guard lock(mapMutex);
        return vkeyToAction;
    }
};

// The native library and the game's callbacks its plain C function pointers hand on to.
struct NativeBinding {
    std::mutex loadMutex;
    bool tried = false;
    bool loaded = false;
    std::string why;  // when it could not be loaded
    LSDLL table;

    std::mutex callbackMutex;
    ILSLib::ButtonCallback down;
    ILSLib::ButtonCallback up;
    ILSLib::LoggerFunc logger;
    const ILSLib::DeviceCallback* device = nullptr;  // only during enumaudiodevices
};

struct EngineState {
    InputTables input;
    std::atomic<double> inputOffset{0};  // seconds; read on the press thread
    NativeBinding native;
    // Library failures already reported: each distinct one is logged once, not every frame.
    std::mutex failureMutex;
    std::unordered_set<std::string> reportedFailures;
};

}  // namespace lumo
