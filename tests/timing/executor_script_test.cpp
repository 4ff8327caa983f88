/*
 * Runs coroutines through an executor that splits each one in two: Run executes the part before
 * the first co_await on the calling thread, and Update, called here on the main thread, resumes
 * what was left waiting. The coroutines write down thread ids and phase numbers, so a test can
 * tell which call ran which part. Single-threaded order comes first, then several threads handing
 * over while the main thread keeps updating. A producer must be joined before the plain vectors it
 * wrote are read.
 */
#include "timing/executor_script.h"

#include "platform/log/log.h"
#include "timing/timing_test_util.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

namespace lumo {
namespace {

// Records where each phase ran.
struct Phases {
    // Not locked: the press thread writes it before join and the main thread touches it only
    // afterwards, so the two never overlap.
    std::vector<int> order;
    std::thread::id first;
    std::thread::id second;
};

StepRoutine TwoPhase(Phases& p) {
    p.first = std::this_thread::get_id();
    p.order.push_back(1);
    co_await NextFrame{};
    p.second = std::this_thread::get_id();
    p.order.push_back(2);
}

StepRoutine OnePhase(Phases& p) {
    p.first = std::this_thread::get_id();
    p.order.push_back(1);
    co_return;
}

// The third push is there to be missed: the second co_await makes the executor log an error and
// drop the routine, so order stops at {1, 2}.
StepRoutine ThreePhase(Phases& p) {
    p.order.push_back(1);
    co_await WaitSeconds{5};  // the request does not matter: phase two runs next step
    p.order.push_back(2);
    co_await NextFrame{};
    p.order.push_back(3);
}

TEST(ExecutorScript, FirstPhaseOnTheCallerSecondOnTheMainThread) {
    ExecutorScript executor;
    Phases p;
    std::thread press([&] { executor.Run(TwoPhase(p)); });
    press.join();
    EXPECT_EQ(p.order, (std::vector<int>{1}));
    EXPECT_NE(p.first, std::this_thread::get_id());
    // Exact despite the name, because the only producer has been joined and nothing has been
    // resumed yet.
    EXPECT_EQ(executor.pendingRoutines.SizeApprox(), 1u);
    executor.Update();
    EXPECT_EQ(p.order, (std::vector<int>{1, 2}));
    EXPECT_EQ(p.second, std::this_thread::get_id());
    // A finished routine must have left the queue; resuming it again would add to order.
    executor.Update();
    EXPECT_EQ(p.order.size(), 2u);
}

TEST(ExecutorScript, ARoutineThatNeverYieldsQueuesNothing) {
    ExecutorScript executor;
    Phases p;
    std::thread press([&] { executor.Run(OnePhase(p)); });
    press.join();
    EXPECT_EQ(p.order, (std::vector<int>{1}));
    EXPECT_EQ(executor.pendingRoutines.SizeApprox(), 0u);
}

TEST(ExecutorScript, YieldingASecondTimeIsAnErrorAndDropsTheRoutine) {
    log::Capture capture;
    ExecutorScript executor;
    Phases p;
    executor.Run(ThreePhase(p));
    executor.Update();
    EXPECT_TRUE(capture.Contains(log::Level::Error, "Coroutine yielded a second time"));
    executor.Update();
    EXPECT_EQ(p.order, (std::vector<int>{1, 2}));
}

struct Relay {
    ExecutorScript* executor;
    Phases inner;
    std::vector<int> order;
    // A member coroutine keeps using this after it yields, so the Relay has to outlive the Update
    // that resumes it.
    StepRoutine Outer() {
        order.push_back(1);
        co_await NextFrame{};
        order.push_back(2);
        executor->Run(TwoPhase(inner));
    }
};

// Outer's second phase calls Run from inside Update. The inner first phase runs at once, but its
// second phase must not be picked up by the pass already under way: inner is {1} after the first
// Update and {1, 2} after the next.
TEST(ExecutorScript, AHandOverFromASecondPhaseWaitsForTheNextStep) {
    ExecutorScript executor;
    Relay relay{&executor, {}, {}};
    executor.Run(relay.Outer());
    executor.Update();
    EXPECT_EQ(relay.order, (std::vector<int>{1, 2}));
    EXPECT_EQ(relay.inner.order, (std::vector<int>{1}));
    executor.Update();
    EXPECT_EQ(relay.inner.order, (std::vector<int>{1, 2}));
}

// The first phase runs on four threads at once and needs the atomic. The second runs inside Update
// on one thread, so a plain int is enough, and a lost count would show a resume on the wrong
// thread.
StepRoutine Counted(std::atomic<int>& first, int& second) {
    first.fetch_add(1);
    co_await NextFrame{};
    ++second;  // main thread only
}

TEST(ExecutorScriptThreaded, ConcurrentHandOversAllFinishOnTheMainThread) {
    ExecutorScript executor;
    std::atomic<int> first{0};
    int second = 0;
    constexpr int kThreads = 4;
    constexpr int kEach = 500;
    std::atomic<bool> done{false};
    std::vector<std::thread> threads;
    for (int i = 0; i < kThreads; ++i) {
        threads.emplace_back([&] {
            for (int k = 0; k < kEach; ++k)
                executor.Run(Counted(first, second));
        });
    }
    // Joining happens on a separate thread so that the main thread can keep calling Update while
    // the producers are still handing over.
    std::thread waiter([&] {
        for (auto& th : threads)
            th.join();
        done = true;
    });
    while (!done.load())
        executor.Update();
    waiter.join();
    // Routines queued after the loop's last Update but before done was seen are still waiting;
    // this pass finishes them, bringing second to 4 * 500 = 2000.
    executor.Update();
    EXPECT_EQ(first.load(), kThreads * kEach);
    EXPECT_EQ(second, kThreads * kEach);
}

// Nothing is recorded before the yield, so order shows purely the sequence in which Update resumes
// the routines.
StepRoutine Tagged(std::vector<int>& order, int tag) {
    co_await NextFrame{};
    order.push_back(tag);  // main thread
}

// The miss timer hands over a miss and only then lets the press thread hand over a hit: the
// main thread must show the miss first, every time.
TEST(ExecutorScriptThreaded, HandOversFromTwoThreadsRunInTheOrderTheyWereMade) {
    constexpr int kRounds = 200;
    int outOfOrder = 0;
    for (int round = 0; round < kRounds; ++round) {
        ExecutorScript executor;
        std::vector<int> order;
        std::atomic<bool> missHandedOver{false};
        std::thread timer([&] {
            executor.Run(Tagged(order, 1));
            missHandedOver.store(true, std::memory_order_release);
        });
        std::thread press([&] {
            // The acquire load pairs with the release store, so the first Run has returned before
            // the second begins. That makes 1 before 2 the one valid order.
            while (!missHandedOver.load(std::memory_order_acquire))
                std::this_thread::yield();
            executor.Run(Tagged(order, 2));
        });
        timer.join();
        press.join();
        executor.Update();
        ASSERT_EQ(order.size(), 2u);
        if (order != std::vector<int>{1, 2}) ++outOfOrder;
    }
    EXPECT_EQ(outOfOrder, 0) << "of " << kRounds << " rounds";
}

}  // namespace
}  // namespace lumo
