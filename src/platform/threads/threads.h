#pragma once
// Thread identity, a thread-safe queue, and a periodic timer on a worker thread that waits on
// either real time or the game's virtual time.

#include <cassert>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>
#include <utility>
#include <vector>

namespace lumo {

using ThreadId = std::thread::id;
ThreadId CurrentThreadId();

// Multi-producer, multi-consumer first-in-first-out queue. Items come out in the order their
// pushes happened, whichever threads made them: a push that finished before another began comes
// out first. (A miss handed over by the timer thread before a press's hit must be shown first.)
// One short lock per push and pop; the same code runs in every build, sanitizers included.
template <class T>
class ConcurrentQueue {
public:
    void Push(T item) {
        std::lock_guard lock(mutex_);
        items_.push_back(std::move(item));
    }
    bool TryPop(T& item) {
        std::lock_guard lock(mutex_);
        if (items_.empty()) return false;
        item = std::move(items_.front());
        items_.pop_front();
        return true;
    }
    size_t SizeApprox() const {
        std::lock_guard lock(mutex_);
        return items_.size();
    }

private:
    mutable std::mutex mutex_;
    std::deque<T> items_;
};

// One timer's schedule as its clock sees it; every field is guarded by the clock's lock.
struct TimerSchedule {
    double first = 0;   // clock time of the first tick
    double period = 0;  // seconds
    uint64_t next = 0;  // number of the next tick: due at first + next * period
    bool stopped = false;
    bool running = false;  // inside the tick callback
    std::condition_variable wake;

    double NextDue() const { return first + static_cast<double>(next) * period; }
};

// What a periodic timer waits on. PeriodicTimer drives the protected protocol: its worker loops
// BeginTick / tick / EndTick until BeginTick says the timer is stopped, then detaches.
class TimerClock {
public:
    TimerClock() = default;
    TimerClock(const TimerClock&) = delete;
    TimerClock& operator=(const TimerClock&) = delete;
    virtual ~TimerClock() = default;

    virtual double Now() const = 0;  // seconds

protected:
    friend class PeriodicTimer;

    // Registers a timer whose first tick is due `due` seconds from now.
    virtual void Attach(TimerSchedule& schedule, double due, double period) = 0;
    // On the worker: blocks until the next tick may run and marks it running; false as soon as
    // the timer is stopped.
    virtual bool BeginTick(TimerSchedule& schedule) = 0;
    // On the worker, after the tick callback: picks the next tick.
    virtual void EndTick(TimerSchedule& schedule) = 0;
    // From any thread: no tick starts after this, and a waiting worker wakes at once.
    virtual void Stop(TimerSchedule& schedule) = 0;
    // On the worker, as it exits.
    virtual void Detach(TimerSchedule& schedule) = 0;
};

// Real time (std::chrono::steady_clock), seconds since this clock was made. A tick that
// overruns makes the missed ticks skip, so the next one lands on the period grid again rather
// than a burst catching up.
class RealTimerClock final : public TimerClock {
public:
    RealTimerClock();
    double Now() const override;

private:
    void Attach(TimerSchedule& schedule, double due, double period) override;
    bool BeginTick(TimerSchedule& schedule) override;
    void EndTick(TimerSchedule& schedule) override;
    void Stop(TimerSchedule& schedule) override;
    void Detach(TimerSchedule& schedule) override;

    std::chrono::steady_clock::time_point epoch_;
    std::mutex mutex_;
};

// Virtual time for headless runs, moved only by the main thread's frame loop. Ticks run only
// inside AdvanceTo, one at a time, in due order (ties: the timer made first), and each sees
// Now() equal to the time advanced to. So a run fires the same ticks in step with the same
// frames every time.
class VirtualTimerClock final : public TimerClock {
public:
    explicit VirtualTimerClock(double start = 0);
    ~VirtualTimerClock() override;

    // Sets the time (it never goes back) and returns once every attached timer has run every
    // tick due at or before it; at once when none is due. Due times within a nanosecond of `t`
    // count as due, so rounding does not move a tick to the next frame. Not from a tick.
    void AdvanceTo(double t);
    double Now() const override;

private:
    void Attach(TimerSchedule& schedule, double due, double period) override;
    bool BeginTick(TimerSchedule& schedule) override;
    void EndTick(TimerSchedule& schedule) override;
    void Stop(TimerSchedule& schedule) override;
    void Detach(TimerSchedule& schedule) override;

    TimerSchedule* EarliestDue() const;
    // Lets the next due tick run, or wakes AdvanceTo when none is left. The workers hand the
    // grant on among themselves, so a frame's run of ticks costs no trips to the main thread.
    void PassGrant();

    mutable std::mutex mutex_;
    std::condition_variable idle_;  // no tick is due any more
    double now_ = 0;
    std::vector<TimerSchedule*> timers_;  // in the order they were made
    TimerSchedule* granted_ = nullptr;    // the one timer allowed to run a tick now
    bool advancing_ = false;
};

// Calls `tick` on its own worker thread: first `dueSeconds` after creation, then every
// `periodSeconds`. The callback never runs concurrently with itself. The worker holds what it
// uses (the tick and the schedule) itself, so an abandoned worker may outlive this object; the
// clock must outlive every worker.
class PeriodicTimer {
public:
    PeriodicTimer(TimerClock& clock, double dueSeconds, double periodSeconds,
                  std::function<void()> tick);
    // Dispose() and join, unless abandoned. Must not run on the timer's own thread.
    ~PeriodicTimer();
    PeriodicTimer(const PeriodicTimer&) = delete;
    PeriodicTimer& operator=(const PeriodicTimer&) = delete;

    // No tick starts after this returns; one already running may still finish. Any thread,
    // the tick itself included.
    void Dispose();
    // True once the worker has finished its last tick and exited; false after the timeout.
    bool WaitForDisposal(double timeoutSeconds);
    // After Dispose: lets the worker end on its own (a tick that does not return), so that
    // destroying this object does not wait for it. The tick then must not rely on its owner.
    void Abandon();

private:
    struct Shared {
        Shared(TimerClock& c, std::function<void()> t) : clock(c), tick(std::move(t)) {}
        TimerClock& clock;
        std::function<void()> tick;
        TimerSchedule schedule;
        std::mutex exitMutex;
        std::condition_variable exitChanged;
        bool exited = false;
    };
    static void Run(const std::shared_ptr<Shared>& shared);

    std::shared_ptr<Shared> shared_;
    std::thread worker_;  // last: starts once everything above is ready
};

}  // namespace lumo
