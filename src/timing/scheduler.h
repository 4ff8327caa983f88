#pragma once
// Scheduler: the scene's callbacks keyed by beat, run on the main thread in beat order when the
// music clock's cached beat reaches them (several in one frame if several are due).
//
// Every event records its owners so that DescheduleAll(owner) finds it: the explicit `target`,
// and the object the callback belongs to (the object whose method it calls, or the object in
// whose method a closure was made). C++ closures do not know where they were made, so callers
// name that object: Schedule(beat, this, [this] { ... }) or Schedule(beat, this, &T::Method).

#include "platform/scene/scene.h"
#include "platform/threads/threads.h"

#include <cstdint>
#include <functional>
#include <vector>

namespace lumo {

class JukeboxScript;

class Scheduler : public Component {
public:
    using Delegate = std::function<void()>;
    static constexpr int kUpdateOrder = -800;  // after the music clock

    struct ScheduledEvent {
        double beat = 0;
        Delegate callback;
        const void* target = nullptr;         // explicit owner; may be none
        const void* callbackOwner = nullptr;  // the object the callback belongs to
        uint64_t id = 0;
    };

    explicit Scheduler(JukeboxScript* jukebox = nullptr);

    // Adds an event; dropped when the clock has a start beat, `beat` lies before it and
    // `force` is false. Equal beats run in the order they were added.
    void Schedule(double beat, Delegate callback, bool force = false, const void* target = nullptr);
    void Schedule(Delegate callback, double beat, bool force = false, const void* target = nullptr);
    // The callback belongs to `callbackOwner` (made inside one of its methods).
    void Schedule(double beat, const void* callbackOwner, Delegate callback, bool force = false,
                  const void* target = nullptr);
    // A method of `object`.
    template <class T>
    void Schedule(double beat, T* object, void (T::*method)(), bool force = false,
                  const void* target = nullptr) {
        Schedule(beat, static_cast<const void*>(object),
                 Delegate([object, method] { (object->*method)(); }), force, target);
    }

    // Removes every event that has `target` among its owners.
    void DescheduleAll(const void* target);
    void DescheduleAll();

    const std::vector<ScheduledEvent>& Events() const { return callbacks; }

    JukeboxScript* jukebox = nullptr;
    ThreadId mainThread = CurrentThreadId();

    int UpdateOrder() const override { return kUpdateOrder; }
    void Awake() override;
    void Update() override;  // the frame step

private:
    void Insert(ScheduledEvent event, bool force);

    std::vector<ScheduledEvent> callbacks;  // by beat, ascending; ties in insertion order
    uint64_t nextId = 1;
};

}  // namespace lumo
