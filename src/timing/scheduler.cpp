/*
 * Callbacks wait in a vector sorted by beat, and each frame Update runs those at the front that
 * the jukebox's beat has reached. The public Schedule forms differ in argument order and in the
 * owners they record; they all end in Insert, which filters, numbers and places the event. Update
 * finds an event again by that number, so a callback may schedule or deschedule others, or itself,
 * while the loop is running.
 */
#include "timing/scheduler.h"

#include "engine/lumo_sound.h"
#include "platform/log/log.h"
#include "timing/jukebox_script.h"

#include <algorithm>
#include <exception>

namespace lumo {

Scheduler::Scheduler(JukeboxScript* jukebox) : jukebox(jukebox) {}

void Scheduler::Schedule(double beat, Delegate callback, bool force, const void* target) {
    Insert({beat, std::move(callback), target, nullptr, 0}, force);
}

void Scheduler::Schedule(Delegate callback, double beat, bool force, const void* target) {
    Insert({beat, std::move(callback), target, nullptr, 0}, force);
}

void Scheduler::Schedule(double beat, const void* callbackOwner, Delegate callback, bool force,
                         const void* target) {
    Insert({beat, std::move(callback), target, callbackOwner, 0}, force);
}

void Scheduler::Insert(ScheduledEvent event, bool force) {
    // With a start beat of 8, an unforced event at 7.5 is dropped and one at 8 is kept. Without a
    // jukebox or a start beat nothing is dropped.
    if (jukebox != nullptr && jukebox->startBeat != JukeboxScript::kNotSet &&
        event.beat < jukebox->startBeat && !force) {
        return;
    }
    event.id = nextId++;
    // upper_bound lands behind equal beats: adding 4 to 2, 4, 6 puts it between the old 4 and the
    // 6.
    auto later =
        std::upper_bound(callbacks.begin(), callbacks.end(), event.beat,
                         [](double beat, const ScheduledEvent& e) { return beat < e.beat; });
    callbacks.insert(later, std::move(event));
}

void Scheduler::DescheduleAll(const void* target) {
    // Events without an owner hold null there, so a null argument would match them.
    if (target == nullptr) return;
    // Going backwards, an erase shifts only entries that were already checked.
    for (size_t i = callbacks.size(); i-- > 0;) {
        const ScheduledEvent& e = callbacks[i];
        if (e.target == target || e.callbackOwner == target) {
            callbacks.erase(callbacks.begin() + static_cast<std::ptrdiff_t>(i));
        }
    }
}

void Scheduler::DescheduleAll() {
    callbacks.clear();
}

void Scheduler::Awake() {
    mainThread = CurrentThreadId();
}

void Scheduler::Update() {
    if (jukebox == nullptr) return;
    // The song has not started: its cached beat still reads 0.
    LumoSound* music = jukebox->music.Get();
    if (jukebox->CurrentBeat() == 0 && music != nullptr && !music->IsPlaying()) return;
    // Play state and beat are read again on each pass, because a callback may change them.
    while (jukebox->IsPlaying() && !callbacks.empty()) {
        const float beat = jukebox->CurrentBeat();
        if (callbacks.front().beat > beat) break;
        // A callback may add or remove events, so the event is found again by its id.
        const uint64_t id = callbacks.front().id;
        // A copy, since the callback may erase its own event or make the vector reallocate.
        Delegate callback = callbacks.front().callback;
        try {
            if (callback) callback();
        } catch (const std::exception& e) {
            log::Error("Scheduled callback failed: {0}", e.what());
        } catch (...) {
            log::Error("Scheduled callback failed: {0}", "unknown failure");
        }
        // A callback that threw is removed too, so it does not fail again on the next frame.
        auto it = std::find_if(callbacks.begin(), callbacks.end(),
                               [id](const ScheduledEvent& e) { return e.id == id; });
        if (it != callbacks.end()) callbacks.erase(it);
    }
}

}  // namespace lumo
