#include "timing/misser.h"

#include "platform/app/app.h"
#include "platform/log/log.h"
#include "timing/jukebox_script.h"

namespace lumo {

Misser::Misser(Data data) : jukebox(data.jukebox), strict(data.strict) {}

void Misser::SetCallback(Callback cb) {
    // Stored under the lock: a tick reads it on the timer thread.
    auto next = cb ? std::make_shared<const Callback>(std::move(cb)) : nullptr;
    std::lock_guard guard(shared->lock);
    shared->installed = next != nullptr;
    shared->callback = std::move(next);
}

void Misser::ClearCallback() {
    std::shared_ptr<const Callback> old;
    {
        std::lock_guard guard(shared->lock);
        old = std::move(shared->callback);
        shared->installed = false;
    }
}

bool Misser::HasCallback() const {
    return shared->installed.load();
}

void Misser::Awake() {
    {
        std::lock_guard guard(shared->ownerMutex);
        shared->owner = this;
    }
    timer = std::make_unique<PeriodicTimer>(GetApp().GetTimerClock(), 0, kPeriodSeconds,
                                            [state = shared] { Tick(*state); });
}

void Misser::Tick(Shared& state) {
    std::lock_guard guard(state.lock);
    if (!state.callback) return;
    double second = 0;
    {
        std::lock_guard ownerGuard(state.ownerMutex);
        if (state.owner == nullptr || state.owner->jukebox == nullptr) return;
        // On the presses' timeline, so a calibrated late press still finds its target.
        second = state.owner->jukebox->PressSecond();
    }
    // The tick holds its own reference, so a callback that clears itself keeps running.
    std::shared_ptr<const Callback> running = state.callback;
    (*running)(second);
}

void Misser::OnDestroy() {
    if (HasCallback() && strict) log::Error("Callback should be unset before Misser is destroyed");
    if (!timer) return;
    timer->Dispose();
    if (!timer->WaitForDisposal(kDisposeWaitSeconds)) {
        log::Error("Timed out waiting for timer dispose event");
        // The stuck tick finishes on its own; it no longer reaches this component.
        {
            std::lock_guard guard(shared->ownerMutex);
            shared->owner = nullptr;
        }
        timer->Abandon();
    }
    timer.reset();
}

}  // namespace lumo
