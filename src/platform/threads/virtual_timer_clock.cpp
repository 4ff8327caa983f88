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
    PassGrant();
    idle_.wait(lock, [this] { return granted_ == nullptr; });
    advancing_ = false;
}

void VirtualTimerClock::PassGrant() {
    granted_ = EarliestDue();
    if (granted_ != nullptr) {
        granted_->wake.notify_all();
    } else {
        idle_.notify_all();
    }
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
        PassGrant();
    }
}

void VirtualTimerClock::Stop(TimerSchedule& schedule) {
    std::lock_guard lock(mutex_);
    schedule.stopped = true;
    // A granted tick that has not started will not start: the grant moves on. A running one
    // passes the grant itself when it ends.
    if (granted_ == &schedule && !schedule.running) {
        PassGrant();
    }
    schedule.wake.notify_all();
}

void VirtualTimerClock::Detach(TimerSchedule& schedule) {
    std::lock_guard lock(mutex_);
    timers_.erase(std::remove(timers_.begin(), timers_.end(), &schedule), timers_.end());
    if (granted_ == &schedule) {
        PassGrant();
    }
}

}  // namespace lumo
