/*
 * Runs a callback periodically on a worker thread, with the clock deciding when each tick may
 * start. The constructor attaches the schedule and then starts the worker, which loops until the
 * clock reports a stop, detaches and flags its exit. Owner and worker each hold the shared state,
 * so it lives until both let go.
 */
#include "platform/threads/threads.h"

#ifdef __linux__
#include <pthread.h>
#endif

namespace lumo {

ThreadId CurrentThreadId() {
    return std::this_thread::get_id();
}

PeriodicTimer::PeriodicTimer(TimerClock& clock, double dueSeconds, double periodSeconds,
                             std::function<void()> tick)
    : shared_(std::make_shared<Shared>(clock, std::move(tick))) {
    assert(periodSeconds > 0 && "PeriodicTimer: the period must be positive");
    assert(shared_->tick && "PeriodicTimer: no tick callback");
    // Attached before the worker starts, so a virtual-time frame right after creation already
    // counts this timer, however late its thread gets going.
    clock.Attach(shared_->schedule, dueSeconds > 0 ? dueSeconds : 0, periodSeconds);
    // Captures the shared pointer rather than this, so a detached worker does not touch the timer
    // object.
    worker_ = std::thread([shared = shared_] { Run(shared); });
#ifdef __linux__
    pthread_setname_np(worker_.native_handle(), "lumo-timer");  // shows in debuggers and top
#endif
}

PeriodicTimer::~PeriodicTimer() {
    Dispose();
    // After Abandon the thread is detached, so there is nothing to join.
    if (!worker_.joinable()) return;
    assert(worker_.get_id() != std::this_thread::get_id() &&
           "PeriodicTimer destroyed from its own tick");
    worker_.join();
}

void PeriodicTimer::Dispose() {
    shared_->clock.Stop(shared_->schedule);
}

bool PeriodicTimer::WaitForDisposal(double timeoutSeconds) {
    std::unique_lock lock(shared_->exitMutex);
    auto timeout = std::chrono::duration<double>(timeoutSeconds > 0 ? timeoutSeconds : 0);
    return shared_->exitChanged.wait_for(lock, timeout, [this] { return shared_->exited; });
}

void PeriodicTimer::Abandon() {
    Dispose();
    if (worker_.joinable()) worker_.detach();
}

void PeriodicTimer::Run(const std::shared_ptr<Shared>& shared) {
    TimerClock& clock = shared->clock;
    while (clock.BeginTick(shared->schedule)) {
        shared->tick();
        clock.EndTick(shared->schedule);
    }
    // Comes before the exit flag, so once WaitForDisposal returns true the worker is done with the
    // clock.
    clock.Detach(shared->schedule);
    {
        std::lock_guard lock(shared->exitMutex);
        shared->exited = true;
    }
    shared->exitChanged.notify_all();
}

}  // namespace lumo
