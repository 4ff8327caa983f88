#include "timing/misser.h"

#include "platform/app/app.h"
#include "platform/log/log.h"
#include "timing/jukebox_script.h"

namespace lumo {

Misser::Misser(Data data) : jukebox(data.jukebox), strict(data.strict) {}

void Misser::SetCallback(Callback cb) {
    // Stored under the lock: a tick reads it on the timer thread.
    auto next = cb ? std::make_shared<const Callback>(std::move(cb)) : nullptr;
    std::lock_guard guard(lock);
    callback = std::move(next);
}

void Misser::ClearCallback() {
    std::shared_ptr<const Callback> old;
    {
        std::lock_guard guard(lock);
        old = std::move(callback);
    }
}

bool Misser::HasCallback() const {
    std::lock_guard guard(lock);
    return callback != nullptr;
}

void Misser::Awake() {
    timer = std::make_unique<PeriodicTimer>(GetApp().GetTimerClock(), 0, kPeriodSeconds,
                                            [this] { Tick(); });
}

void Misser::Tick() {
    std::lock_guard guard(lock);
    if (!callback || jukebox == nullptr) return;
    // The tick holds its own reference, so a callback that clears itself keeps running.
    std::shared_ptr<const Callback> running = callback;
    (*running)(jukebox->CurrentSecondRealtime());
}

void Misser::OnDestroy() {
    if (HasCallback() && strict) log::Error("Callback should be unset before Misser is destroyed");
    if (!timer) return;
    timer->Dispose();
    if (!timer->WaitForDisposal(kDisposeWaitSeconds)) {
        log::Error("Timed out waiting for timer dispose event");
    }
    // Joins the worker even after a timeout: its tick refers to this component.
    timer.reset();
}

}  // namespace lumo
