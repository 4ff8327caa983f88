/*
 * Times ticks against the steady clock, in seconds since construction. The worker sleeps in
 * BeginTick on its schedule's condition variable, and EndTick moves the schedule to a later grid
 * point. One mutex guards the schedules of all attached timers, but it is not held while a
 * callback runs.
 */
#include "platform/threads/threads.h"

#include <cmath>

namespace lumo {

RealTimerClock::RealTimerClock() : epoch_(std::chrono::steady_clock::now()) {}

double RealTimerClock::Now() const {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - epoch_).count();
}

void RealTimerClock::Attach(TimerSchedule& schedule, double due, double period) {
    std::lock_guard lock(mutex_);
    schedule.first = Now() + due;
    schedule.period = period;
    schedule.next = 0;
}

bool RealTimerClock::BeginTick(TimerSchedule& schedule) {
    std::unique_lock lock(mutex_);
    auto deadline = epoch_ + std::chrono::duration_cast<std::chrono::steady_clock::duration>(
                                 std::chrono::duration<double>(schedule.NextDue()));
    // Sleeps until the tick is due; Stop() wakes it early.
    while (!schedule.stopped && std::chrono::steady_clock::now() < deadline) {
        schedule.wake.wait_until(lock, deadline);
    }
    if (schedule.stopped) {
        return false;
    }
    schedule.running = true;
    return true;
}

void RealTimerClock::EndTick(TimerSchedule& schedule) {
    std::lock_guard lock(mutex_);
    schedule.running = false;
    ++schedule.next;
    // Now() takes no lock, so it can be called while mutex_ is held.
    double now = Now();
    // With first 1, period 0.5 and a tick ending at 2.2, floor(1.2 / 0.5) + 1 is 3, so the next
    // tick is due at 2.5.
    if (schedule.NextDue() <= now) {
        // Overran: skip to the first grid point still ahead.
        schedule.next =
            static_cast<uint64_t>(std::floor((now - schedule.first) / schedule.period)) + 1;
    }
}

void RealTimerClock::Stop(TimerSchedule& schedule) {
    std::lock_guard lock(mutex_);
    schedule.stopped = true;
    schedule.wake.notify_all();
}

void RealTimerClock::Detach(TimerSchedule&) {}

}  // namespace lumo
