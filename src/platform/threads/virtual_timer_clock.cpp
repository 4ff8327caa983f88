#include "platform/threads/threads.h"

#include <algorithm>

namespace lumo {
namespace {

// Frame times and tick grids are sums and products of decimals; a tick that lands on a frame's
// instant must not slip to the next frame through rounding.
constexpr double kDueTolerance = 1e-9;

}  // namespace

VirtualTimerClock::VirtualTimerClock(double start) : now_(start) {}

VirtualTimerClock::~VirtualTimerClock() {
    std::lock_guard lock(mutex_);
    assert(timers_.empty() && "VirtualTimerClock destroyed while timers still use it");
}

double VirtualTimerClock::Now() const {
    std::lock_guard lock(mutex_);
    return now_;
}

void VirtualTimerClock::AdvanceTo(double t) {
    std::unique_lock lock(mutex_);
    assert(!advancing_ && "VirtualTimerClock::AdvanceTo is not reentrant");
    advancing_ = true;
    now_ = std::max(now_, t);
    // Hands out one tick at a time and waits for it, so ticks of different timers run in due
    // order instead of racing.
    while (TimerSchedule* next = EarliestDue()) {
        granted_ = next;
        next->wake.notify_all();
        idle_.wait(lock, [this] { return granted_ == nullptr; });
    }
    advancing_ = false;
}

TimerSchedule* VirtualTimerClock::EarliestDue() const {
    TimerSchedule* earliest = nullptr;
    for (TimerSchedule* schedule : timers_) {
        if (schedule->stopped || schedule->NextDue() > now_ + kDueTolerance) {
            continue;
        }
        if (earliest == nullptr || schedule->NextDue() < earliest->NextDue()) {
            earliest = schedule;
        }
    }
    return earliest;
}

void VirtualTimerClock::Attach(TimerSchedule& schedule, double due, double period) {
    std::lock_guard lock(mutex_);
    schedule.first = now_ + due;
    schedule.period = period;
    schedule.next = 0;
    timers_.push_back(&schedule);
}

bool VirtualTimerClock::BeginTick(TimerSchedule& schedule) {
    std::unique_lock lock(mutex_);
    schedule.wake.wait(lock, [&] { return schedule.stopped || granted_ == &schedule; });
    if (schedule.stopped) {
        return false;
    }
    schedule.running = true;
    return true;
}

void VirtualTimerClock::EndTick(TimerSchedule& schedule) {
    std::lock_guard lock(mutex_);
    schedule.running = false;
    ++schedule.next;
    if (granted_ == &schedule) {
        granted_ = nullptr;
        idle_.notify_all();
    }
}

void VirtualTimerClock::Stop(TimerSchedule& schedule) {
    std::lock_guard lock(mutex_);
    schedule.stopped = true;
    // A granted tick that has not started will not start: AdvanceTo moves on. A running one
    // releases the grant itself when it ends.
    if (granted_ == &schedule && !schedule.running) {
        granted_ = nullptr;
        idle_.notify_all();
    }
    schedule.wake.notify_all();
}

void VirtualTimerClock::Detach(TimerSchedule& schedule) {
    std::lock_guard lock(mutex_);
    timers_.erase(std::remove(timers_.begin(), timers_.end(), &schedule), timers_.end());
    if (granted_ == &schedule) {
        granted_ = nullptr;
        idle_.notify_all();
    }
}

}  // namespace lumo
