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
    : clock_(clock), tick_(std::move(tick)) {
    assert(periodSeconds > 0 && "PeriodicTimer: the period must be positive");
    assert(tick_ && "PeriodicTimer: no tick callback");
    // Attached before the worker starts, so a virtual-time frame right after creation already
    // counts this timer, however late its thread gets going.
    clock_.Attach(schedule_, dueSeconds > 0 ? dueSeconds : 0, periodSeconds);
    worker_ = std::thread([this] { Run(); });
#ifdef __linux__
    pthread_setname_np(worker_.native_handle(), "lumo-timer");  // shows in debuggers and top
#endif
}

PeriodicTimer::~PeriodicTimer() {
    Dispose();
    assert(worker_.get_id() != std::this_thread::get_id() &&
           "PeriodicTimer destroyed from its own tick");
    worker_.join();
}

void PeriodicTimer::Dispose() {
    clock_.Stop(schedule_);
}

bool PeriodicTimer::WaitForDisposal(double timeoutSeconds) {
    std::unique_lock lock(exitMutex_);
    auto timeout = std::chrono::duration<double>(timeoutSeconds > 0 ? timeoutSeconds : 0);
    return exitChanged_.wait_for(lock, timeout, [this] { return exited_; });
}

void PeriodicTimer::Run() {
    while (clock_.BeginTick(schedule_)) {
        tick_();
        clock_.EndTick(schedule_);
    }
    clock_.Detach(schedule_);
    {
        std::lock_guard lock(exitMutex_);
        exited_ = true;
    }
    exitChanged_.notify_all();
}

}  // namespace lumo
