#include "platform/threads/threads.h"

#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <string>

namespace lumo {
namespace {

// What the ticks of one timer saw. Only touched by ticks and, between AdvanceTo calls, by the
// test: the clock's hand-over orders those accesses (ThreadSanitizer checks that claim).
struct TickLog {
    std::vector<double> seen;  // Now() at each tick
    std::vector<ThreadId> threads;
};

std::unique_ptr<PeriodicTimer> Logging(TimerClock& clock, double due, double period, TickLog& log) {
    return std::make_unique<PeriodicTimer>(clock, due, period, [&clock, &log] {
        log.seen.push_back(clock.Now());
        log.threads.push_back(CurrentThreadId());
    });
}

TEST(PeriodicTimerThreaded, VirtualClockFiresEveryDueTickInStepWithFrames) {
    VirtualTimerClock clock;
    TickLog log;
    auto timer = Logging(clock, 0, 0.001, log);

    // Frames of 16.7 ms against a 1 ms grid: each frame runs the ticks due up to its time, all
    // seeing that time. Frame 10 lands exactly on tick 167 and must include it.
    struct Frame {
        double time;
        size_t ticks;
    };
    std::vector<Frame> frames = {{0, 1}};
    const size_t perFrame[] = {16, 17, 17, 16, 17, 17, 16, 17, 17, 17};
    for (int k = 1; k <= 10; ++k) {
        frames.push_back({0.0167 * k, perFrame[k - 1]});
    }
    size_t total = 0;
    for (const Frame& frame : frames) {
        SCOPED_TRACE(frame.time);
        clock.AdvanceTo(frame.time);
        ASSERT_EQ(log.seen.size(), total + frame.ticks);
        for (size_t i = total; i < log.seen.size(); ++i) {
            EXPECT_EQ(log.seen[i], frame.time) << "tick " << i;
        }
        total = log.seen.size();
    }
    EXPECT_EQ(total, 168u);
    for (ThreadId id : log.threads) {
        EXPECT_NE(id, CurrentThreadId()) << "ticks run on the timer's own thread";
        EXPECT_EQ(id, log.threads[0]);
    }
}

TEST(PeriodicTimerThreaded, VirtualClockIsRepeatable) {
    auto run = [] {
        VirtualTimerClock clock;
        TickLog log;
        auto timer = Logging(clock, 0.0005, 0.001, log);
        for (int frame = 1; frame <= 60; ++frame) {
            clock.AdvanceTo(frame / 60.0);
        }
        timer.reset();
        return log.seen;
    };
    std::vector<double> first = run();
    EXPECT_EQ(first.size(), 1000u);
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(run(), first);
    }
}

TEST(PeriodicTimerThreaded, VirtualClockStartsATimerFromItsCreationTime) {
    VirtualTimerClock clock(5.0);
    EXPECT_EQ(clock.Now(), 5.0);
    TickLog log;
    auto timer = Logging(clock, 0.5, 0.25, log);
    clock.AdvanceTo(5.4);
    EXPECT_TRUE(log.seen.empty());
    clock.AdvanceTo(6.0);
    EXPECT_EQ(log.seen, (std::vector<double>{6.0, 6.0, 6.0}));  // due 5.5, 5.75, 6.0
    clock.AdvanceTo(2.0);  // time does not go back, and nothing new is due
    EXPECT_EQ(clock.Now(), 6.0);
    EXPECT_EQ(log.seen.size(), 3u);
}

TEST(PeriodicTimerThreaded, VirtualClockRunsSeveralTimersOneAtATimeInDueOrder) {
    VirtualTimerClock clock;
    std::string order;  // no lock: the clock runs one tick at a time
    std::atomic<int> inside{0};
    std::atomic<bool> overlapped{false};
    auto tick = [&](char name) {
        return [&, name] {
            if (inside.fetch_add(1) != 0) {
                overlapped = true;
            }
            order.push_back(name);
            inside.fetch_sub(1);
        };
    };
    PeriodicTimer a(clock, 0, 0.25, tick('A'));
    PeriodicTimer b(clock, 0.125, 0.375, tick('B'));
    PeriodicTimer c(clock, 2.0, 1.0, tick('C'));
    // A at 0, .25, .5, .75, 1; B at .125, .5, .875; at .5 the older timer goes first.
    clock.AdvanceTo(1.0);
    EXPECT_EQ(order, "ABAABABA");
    clock.AdvanceTo(2.0);
    // Then A 1.25, 1.5, 1.75, 2; B 1.25, 1.625, 2; C 2.
    EXPECT_EQ(order,
              "ABAABABA"
              "ABABAABC");
    EXPECT_FALSE(overlapped);
}

TEST(PeriodicTimerThreaded, VirtualClockWithoutTimersReturnsAtOnce) {
    VirtualTimerClock clock;
    for (int frame = 1; frame <= 100; ++frame) {
        clock.AdvanceTo(frame * 0.01);
    }
    EXPECT_DOUBLE_EQ(clock.Now(), 1.0);
}

TEST(PeriodicTimerThreaded, DisposeBetweenFramesStopsTheTimer) {
    VirtualTimerClock clock;
    TickLog log;
    auto timer = Logging(clock, 0, 0.001, log);
    clock.AdvanceTo(0.0095);
    ASSERT_EQ(log.seen.size(), 10u);
    timer->Dispose();
    EXPECT_TRUE(timer->WaitForDisposal(1.0));
    clock.AdvanceTo(1.0);  // the disposed timer no longer holds the frame
    EXPECT_EQ(log.seen.size(), 10u);
    timer->Dispose();  // twice is harmless
    timer.reset();
    clock.AdvanceTo(2.0);
}

TEST(PeriodicTimerThreaded, WaitForDisposalTimesOutWhileTheTimerLives) {
    VirtualTimerClock clock;
    PeriodicTimer timer(clock, 0, 0.001, [] {});
    EXPECT_FALSE(timer.WaitForDisposal(0.01));
    timer.Dispose();
    EXPECT_TRUE(timer.WaitForDisposal(1.0));
}

TEST(PeriodicTimerThreaded, TimersComeAndGoBetweenFrames) {
    VirtualTimerClock clock;
    int ticks = 0;  // one timer at a time, ordered by the clock
    double time = 0;
    for (int round = 0; round < 50; ++round) {
        auto timer = std::make_unique<PeriodicTimer>(clock, 0, 0.001, [&] { ++ticks; });
        time += 0.0041;
        clock.AdvanceTo(time);  // the ticks due from this timer's creation on
        if (round % 2 == 0) {
            timer->Dispose();
            ASSERT_TRUE(timer->WaitForDisposal(1.0));
        }
        timer.reset();  // destroyed without a frame in between
        clock.AdvanceTo(time);
    }
    EXPECT_EQ(ticks, 50 * 5);
}

TEST(PeriodicTimerThreaded, TickMayDisposeItsOwnTimer) {
    VirtualTimerClock clock;
    std::unique_ptr<PeriodicTimer> timer;
    int ticks = 0;
    timer = std::make_unique<PeriodicTimer>(clock, 0, 0.001, [&] {
        if (++ticks == 3) {
            timer->Dispose();
        }
    });
    clock.AdvanceTo(1.0);
    EXPECT_EQ(ticks, 3);
    EXPECT_TRUE(timer->WaitForDisposal(1.0));
}

TEST(PeriodicTimerThreaded, TickMayDestroyAnotherTimerDuringAFrame) {
    VirtualTimerClock clock;
    int victimTicks = 0;
    auto victim = std::make_unique<PeriodicTimer>(clock, 0, 0.001, [&] { ++victimTicks; });
    PeriodicTimer killer(clock, 0.0025, 1.0, [&] { victim.reset(); });
    clock.AdvanceTo(0.01);
    EXPECT_EQ(victimTicks, 3);  // 0, 1 and 2 ms; the 3 ms tick came after the killer's
    EXPECT_EQ(victim, nullptr);
}

TEST(PeriodicTimerThreaded, TickMayStartAnotherTimerDuringAFrame) {
    VirtualTimerClock clock;
    TickLog childLog;
    std::unique_ptr<PeriodicTimer> child;
    PeriodicTimer parent(clock, 0.5, 10.0, [&] { child = Logging(clock, 0, 0.25, childLog); });
    clock.AdvanceTo(1.0);
    // Made at the frame's time 1.0, so its grid starts there: one tick in this frame.
    EXPECT_EQ(childLog.seen, std::vector<double>{1.0});
    clock.AdvanceTo(1.5);
    EXPECT_EQ(childLog.seen, (std::vector<double>{1.0, 1.5, 1.5}));
    child.reset();
}

TEST(PeriodicTimerThreaded, RealClockTicksUntilDisposed) {
    RealTimerClock clock;
    std::mutex mutex;
    std::condition_variable changed;
    int ticks = 0;
    std::atomic<int> inside{0};
    std::atomic<bool> overlapped{false};
    PeriodicTimer timer(clock, 0, 0.001, [&] {
        if (inside.fetch_add(1) != 0) {
            overlapped = true;
        }
        {
            std::lock_guard lock(mutex);
            ++ticks;
        }
        changed.notify_all();
        inside.fetch_sub(1);
    });
    {
        std::unique_lock lock(mutex);
        ASSERT_TRUE(changed.wait_for(lock, std::chrono::seconds(10), [&] { return ticks >= 5; }));
    }
    timer.Dispose();
    ASSERT_TRUE(timer.WaitForDisposal(1.0));
    int atDisposal = 0;
    {
        std::lock_guard lock(mutex);
        atDisposal = ticks;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
    std::lock_guard lock(mutex);
    EXPECT_EQ(ticks, atDisposal);
    EXPECT_FALSE(overlapped);
}

TEST(PeriodicTimerThreaded, RealClockSkipsTicksMissedByAnOverrun) {
    RealTimerClock clock;
    std::mutex mutex;
    std::condition_variable changed;
    std::vector<double> starts;
    double overrunEnd = 0;
    PeriodicTimer timer(clock, 0, 0.001, [&] {
        double start = clock.Now();
        bool first = false;
        {
            std::lock_guard lock(mutex);
            starts.push_back(start);
            first = starts.size() == 1;
        }
        if (first) {
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
            std::lock_guard lock(mutex);
            overrunEnd = clock.Now();
        }
        changed.notify_all();
    });
    {
        std::unique_lock lock(mutex);
        ASSERT_TRUE(changed.wait_for(lock, std::chrono::seconds(10), [&] {
            return overrunEnd > 0 && !starts.empty() && starts.back() > overrunEnd + 0.003;
        }));
    }
    timer.Dispose();
    ASSERT_TRUE(timer.WaitForDisposal(1.0));
    // The 20 ticks missed during the overrun are dropped, not run back to back: each later tick
    // waits for its own grid point after the overrun, so few can start within 2 ms of it.
    std::lock_guard lock(mutex);
    size_t soon = 0;
    for (double start : starts) {
        if (start >= overrunEnd && start <= overrunEnd + 0.002) {
            ++soon;
        }
    }
    EXPECT_LE(soon, 3u);
}

}  // namespace
}  // namespace lumo
