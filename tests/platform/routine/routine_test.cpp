/*
 * Drives coroutines frame by frame on a hand-set clock and compares the order of the steps they
 * write to a journal. Starting a routine on a component runs it at once to its first wait; after
 * that, Frame() moves the time on, lets the runner resume what is due and ends the scene's frame.
 * The last test resumes a StepRoutine by hand, without a runner.
 */
#include "platform/routine/routine.h"
#include "platform/log/log.h"
#include "platform/scene/scene.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

namespace lumo {
namespace {

// Has no behaviour of its own; routines are started on a component, and this one serves as their
// owner.
class Owner : public Component {};

class Routines : public ::testing::Test {
protected:
    void SetUp() override {
        scenes.Register("S", [](Scene&) {});
        scenes.LoadScene("S");
        scenes.ProcessPendingLoads();
        object = scenes.ActiveScene()->CreateObject("owner");
        owner = object->AddComponent<Owner>();
    }
    // One frame of `dt` seconds: updates would run here, then routines.
    void Frame(double dt = 0.1) {
        // The order matters: the new time is set before Advance so that waits are judged against
        // it, and EndFrame comes last, so an object destroyed earlier still gets its routines run
        // once more.
        now += dt;
        ++frame;
        runner.SetFrame(now, frame);
        runner.Advance();
        scenes.EndFrame();
    }

    // Declared before scenes, which keeps a pointer to it: members are destroyed in reverse order,
    // so the runner outlives the scene manager.
    RoutineRunner runner;
    SceneManager scenes{nullptr, &runner};
    SceneObject* object = nullptr;
    Owner* owner = nullptr;
    double now = 0;
    int64_t frame = 0;
    std::vector<std::string> journal;
};

TEST_F(Routines, EveryWaitKindResumesWhenItsConditionIsMet) {
    // Bodies are kept in named lambdas because a coroutine reaches its captures through the lambda
    // object, which must still exist when the routine is resumed. Calling a temporary lambda would
    // leave them dangling.
    auto inner = [&]() -> StepRoutine {
        journal.push_back("inner start");
        co_await NextFrame{};
        journal.push_back("inner end");
    };
    auto op = std::make_shared<AsyncOperation>();
    auto routine = [&]() -> StepRoutine {
        journal.push_back("start");
        co_await NextFrame{};
        journal.push_back("frame");
        co_await WaitSeconds{0.25};
        journal.push_back("seconds");
        co_await inner();
        journal.push_back("after inner");
        co_await op;
        journal.push_back("after op");
    };
    owner->StartRoutine(routine());
    EXPECT_EQ(journal, (std::vector<std::string>{"start"})) << "runs at once up to its first wait";
    Frame();  // t = 0.1
    EXPECT_EQ(journal.back(), "frame");
    Frame();  // 0.2: 0.25 s not yet passed since 0.1
    EXPECT_EQ(journal.back(), "frame");
    Frame();  // 0.3
    EXPECT_EQ(journal.back(), "frame");
    Frame();  // 0.4
    EXPECT_EQ(journal[2], "seconds") << "resumes in the first frame at least 0.25 s later";
    EXPECT_EQ(journal.back(), "inner start") << "the inner routine starts at once";
    Frame();
    // "inner end" and "after inner" come in the same frame, so waiting for an inner routine costs
    // the outer one no extra frame.
    EXPECT_EQ(journal, (std::vector<std::string>{"start", "frame", "seconds", "inner start",
                                                 "inner end", "after inner"}));
    // Completing the operation runs nothing by itself; the waiting routine goes on in the next
    // frame.
    op->Complete();
    Frame();
    EXPECT_EQ(journal.back(), "after op");
}

TEST_F(Routines, SecondsWaitUsesTheFrameClock) {
    auto waiter = [&]() -> StepRoutine {
        co_await WaitSeconds{0.25};
        journal.push_back("done");
    };
    owner->StartRoutine(waiter());
    Frame(0.1);
    Frame(0.1);
    EXPECT_TRUE(journal.empty());
    // 0.1 + 0.1 + 0.05 comes to exactly 0.25 in doubles, so this tests the boundary: a wait ends
    // when the elapsed time reaches its length, not only once it is past.
    Frame(0.05);
    EXPECT_EQ(journal.size(), 1u) << "0.25 s exactly is enough";
}

TEST_F(Routines, InnerRoutineRunsOnSameOwnerAndOuterContinuesWhenItEnds) {
    auto inner = [&]() -> StepRoutine {
        journal.push_back("inner 1");
        co_await NextFrame{};
        journal.push_back("inner 2");
    };
    auto outer = [&]() -> StepRoutine {
        co_await inner();
        journal.push_back("outer");
    };
    owner->StartRoutine(outer());
    EXPECT_EQ(journal, (std::vector<std::string>{"inner 1"}));
    // The inner routine counts separately under the same owner, hence two while the outer one
    // waits.
    EXPECT_EQ(runner.CountOwnedBy(owner), 2u);
    Frame();
    EXPECT_EQ(journal, (std::vector<std::string>{"inner 1", "inner 2", "outer"}));
    EXPECT_EQ(runner.CountOwnedBy(owner), 0u);
}

TEST_F(Routines, HandleAndAsyncWaits) {
    auto firstBody = [&]() -> StepRoutine {
        co_await WaitSeconds{0.15};
        journal.push_back("first");
    };
    RoutineHandle first = owner->StartRoutine(firstBody());
    auto op = std::make_shared<AsyncOperation>();
    // The handle is captured by value, so this body holds its own copy.
    auto secondBody = [&, first]() -> StepRoutine {
        co_await first;
        journal.push_back("after first");
        co_await op;
        journal.push_back("after op");
    };
    owner->StartRoutine(secondBody());
    Frame();
    EXPECT_TRUE(journal.empty());
    Frame();
    // The 0.15 s wait is over in the frame at 0.2, and the routine waiting on the handle follows
    // within that same frame.
    EXPECT_EQ(journal, (std::vector<std::string>{"first", "after first"}));
    Frame();
    EXPECT_EQ(journal.size(), 2u);
    op->Complete();
    Frame();
    EXPECT_EQ(journal.back(), "after op");
}

TEST_F(Routines, DeactivationAndDestructionStopRoutinesForGoodButDisablingDoesNot) {
    // Counts resumptions: 1 at the start, 2 after a frame while disabled, 3 from the second start,
    // and 4 in the frame in which the object is destroyed.
    int ticks = 0;
    auto forever = [&]() -> StepRoutine {
        for (;;) {
            ++ticks;
            co_await NextFrame{};
        }
    };
    owner->StartRoutine(forever());
    owner->SetEnabled(false);
    Frame();
    EXPECT_EQ(ticks, 2) << "a disabled component's routines go on";
    object->SetActive(false);
    object->SetActive(true);
    Frame();
    EXPECT_EQ(ticks, 2) << "deactivation stopped it; reactivation does not restart it";
    owner->StartRoutine(forever());
    EXPECT_EQ(ticks, 3);
    object->Destroy();
    Frame();
    EXPECT_EQ(ticks, 4) << "destruction waits for the end of the frame";
    Frame();
    EXPECT_EQ(ticks, 4);
    EXPECT_EQ(runner.Count(), 0u);
}

TEST_F(Routines, FailureIsLoggedAndWaitersCarryOn) {
    log::Capture capture;
    auto failingBody = [&]() -> StepRoutine {
        co_await NextFrame{};
        // The exception must not escape from Advance. It ends this routine, is logged, and
        // releases whoever waits on the handle in the same frame.
        throw std::runtime_error("boom");
    };
    RoutineHandle failing = owner->StartRoutine(failingBody());
    auto waiterBody = [&, failing]() -> StepRoutine {
        co_await failing;
        journal.push_back("waited");
    };
    owner->StartRoutine(waiterBody());
    Frame();
    EXPECT_TRUE(capture.Contains(log::Level::Error, "Routine failed: boom"));
    EXPECT_EQ(journal, (std::vector<std::string>{"waited"}));
}

TEST_F(Routines, RoutineThatDeactivatesItsOwnObjectEndsSafely) {
    auto selfStopping = [&]() -> StepRoutine {
        co_await NextFrame{};
        // The routine stops its own owner while it is running. It cannot be torn down mid-step, so
        // it carries on to its next co_await and is not resumed after that.
        object->SetActive(false);
        journal.push_back("after deactivate");
        co_await NextFrame{};
        journal.push_back("never");
    };
    owner->StartRoutine(selfStopping());
    Frame();
    Frame();
    EXPECT_EQ(journal, (std::vector<std::string>{"after deactivate"}));
}

TEST(StepRoutineThreaded, ResumedOnceOnAnotherThreadThenOnTheMainThread) {
    std::thread::id firstPhase, secondPhase;
    auto body = [&]() -> StepRoutine {
        firstPhase = std::this_thread::get_id();
        co_await NextFrame{};
        secondPhase = std::this_thread::get_id();
    };
    StepRoutine routine = body();
    bool more = false;
    // A body does not begin until its first Resume, so the first part runs on this thread. Resume
    // returns true while there is more to run.
    std::thread press([&] { more = routine.Resume(); });
    // The join orders the other thread's writes before the reads below and ensures that the two
    // Resume calls never overlap.
    press.join();
    EXPECT_TRUE(more);
    EXPECT_FALSE(routine.Resume());
    EXPECT_NE(firstPhase, secondPhase);
    EXPECT_EQ(secondPhase, std::this_thread::get_id());
    EXPECT_TRUE(routine.Done());
}

}  // namespace
}  // namespace lumo
