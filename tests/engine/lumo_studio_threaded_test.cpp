// Crossing threads: button reports from another thread while the main thread registers,
// replaces and swaps; clock and position reads from another thread while the main thread
// ticks, schedules, loads and unloads. Run under ThreadSanitizer by scripts/test.sh.

#include "engine/ls_portable.h"
#include "engine/lumo_studio.h"
#include "engine_test_util.h"

#include <gtest/gtest.h>

#include "timing/executor_script.h"

#include <atomic>
#include <chrono>
#include <latch>
#include <numeric>
#include <thread>
#include <vector>

namespace lumo {
namespace {

using enginetest::EngineApp;
using enginetest::StereoPcm;

TEST(LumoStudioThreaded, CallbacksAndMapsChangeWhileAnotherThreadReportsButtons) {
    EngineApp env;
    ASSERT_TRUE(env.Boot());
    auto mapA = std::make_shared<const ActionMap>(ActionMap{{32, Action::Primary}});
    auto mapB = std::make_shared<const ActionMap>(ActionMap{{32, Action::Confirm}});
    std::atomic<int> calls{0};
    std::atomic<bool> done{false};
    std::atomic<int> reports{0};
    LumoStudio::SetActionMap(mapA);
    LumoStudio::SetActionDownCallback([&] { calls.fetch_add(1); }, Action::Primary, nullptr);

    std::thread reporter([&] {
        while (!done.load()) {
            LumoStudio::OnButtonDown(32);
            LumoStudio::OnButtonUp(32);
            (void)LumoStudio::controller.load();
            reports.fetch_add(1);
        }
    });
    for (int i = 0; i < 2000 || reports.load() < 2000; ++i) {
        LumoStudio::SetActionDownCallback([&] { calls.fetch_add(1); },
                                          i % 2 ? Action::Primary : Action::Confirm, nullptr);
        LumoStudio::SetButtonDownCallback([&] { calls.fetch_add(1); }, 32, nullptr);
        LumoStudio::SetActionMap(i % 3 ? mapA : mapB);
        LumoStudio::FrameStep();  // drains the events the reporter queued
    }
    done.store(true);
    reporter.join();
    LumoStudio::FrameStep();
    EXPECT_GT(calls.load(), 0);
}

// A component registered with the engine is destroyed while another thread reports presses:
// the report either calls the callback while its owner lives or skips it.
class Counter : public Component {
public:
    std::atomic<int>* hits = nullptr;
};

TEST(LumoStudioThreaded, OwnerBoundCallbacksAreSkippedOnceTheOwnerIsGone) {
    EngineApp env;
    ASSERT_TRUE(env.Boot());
    std::atomic<int> hits{0};
    std::atomic<bool> done{false};
    std::atomic<bool> ownerGone{false};
    std::atomic<int> afterGone{0};
    env.app->Scenes().Register("Owned", [&](Scene& s) {
        s.CreateObject("counter")->AddComponent<Counter>()->hits = &hits;
    });
    env.app->Scenes().LoadScene("Owned");
    env.Frame();
    Counter* counter = env.app->Scenes().FindComponent<Counter>();
    ASSERT_NE(counter, nullptr);
    LumoStudio::SetButtonDownCallback(
        [&] {
            if (ownerGone.load()) afterGone.fetch_add(1);
            hits.fetch_add(1);
        },
        32, counter);
    std::thread reporter([&] {
        while (!done.load())
            LumoStudio::OnButtonDown(32);
    });
    while (hits.load() < 100)
        std::this_thread::yield();
    env.app->Scenes().LoadScene("Empty");
    env.Frame();  // the owner is destroyed at the end of this frame
    ownerGone.store(true);
    const int before = hits.load();
    for (int i = 0; i < 1000; ++i)
        std::this_thread::yield();
    done.store(true);
    reporter.join();
    EXPECT_LE(hits.load() - before, 1);  // at most one report already past the check
    EXPECT_LE(afterGone.load(), 1);
}

// A press handler held open on the input thread while its owner's scene is unloaded: the
// unload must wait for the handler, which still reads its owner's state when let go. Under
// AddressSanitizer a destruction that does not wait shows as a use after free.
class HeldOwner : public Component {
public:
    std::vector<int> values{1, 2, 3};
    std::atomic<bool>* destroying = nullptr;
    void OnDestroy() override { destroying->store(true); }
};

// Lets `gate` go once the owner's destruction has begun, plus a moment in which a destruction
// that does not wait would have freed it.
std::thread ReleaseWhenDestroying(std::atomic<bool>& destroying, std::latch& gate) {
    return std::thread([&] {
        while (!destroying.load())
            std::this_thread::yield();
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        gate.count_down();
    });
}

TEST(LumoStudioThreaded, UnloadingWaitsForAPressHandlerInProgress) {
    EngineApp env;
    ASSERT_TRUE(env.Boot());
    std::atomic<bool> destroying{false};
    env.app->Scenes().Register("Held", [&](Scene& s) {
        s.CreateObject("owner")->AddComponent<HeldOwner>()->destroying = &destroying;
    });
    env.app->Scenes().LoadScene("Held");
    env.Frame();
    HeldOwner* owner = env.app->Scenes().FindComponent<HeldOwner>();
    ASSERT_NE(owner, nullptr);
    std::latch entered(1);
    std::latch letGo(1);
    std::atomic<bool> finished{false};
    std::atomic<int> sum{0};
    LumoStudio::SetButtonDownCallback(
        [&, owner] {
            entered.count_down();
            letGo.wait();
            sum = std::accumulate(owner->values.begin(), owner->values.end(), 0);
            finished = true;
        },
        32, owner);
    std::thread input([] { LumoStudio::OnButtonDown(32); });
    entered.wait();
    std::thread releaser = ReleaseWhenDestroying(destroying, letGo);
    env.app->Scenes().LoadScene("Empty");
    env.Frame();  // unloads "Held"
    const bool finishedBeforeUnloadReturned = finished.load();
    releaser.join();
    input.join();
    EXPECT_TRUE(finishedBeforeUnloadReturned);
    EXPECT_EQ(sum.load(), 6);
    // Once gone, the owner's handler is not called any more.
    LumoStudio::OnButtonDown(32);
    EXPECT_EQ(sum.load(), 6);
}

StepRoutine HeldHandOver(std::latch& entered, std::latch& letGo, std::atomic<bool>& firstDone) {
    entered.count_down();
    letGo.wait();
    firstDone = true;
    co_await NextFrame{};
}

// The same for a hand-over to the executor from another thread: the executor's queue must
// outlive the Run that pushes into it.
TEST(LumoStudioThreaded, UnloadingWaitsForAnExecutorHandOverInProgress) {
    EngineApp env;
    ASSERT_TRUE(env.Boot());
    std::atomic<bool> destroying{false};
    env.app->Scenes().Register("Stage", [&](Scene& s) {
        SceneObject* o = s.CreateObject("stage");
        // Told first, so that its notice does not wait behind the executor's destruction.
        o->AddComponent<HeldOwner>()->destroying = &destroying;
        o->AddComponent<ExecutorScript>();
    });
    env.app->Scenes().LoadScene("Stage");
    env.Frame();
    auto* executor = env.app->Scenes().FindComponent<ExecutorScript>();
    ASSERT_NE(executor, nullptr);
    std::latch entered(1);
    std::latch letGo(1);
    std::atomic<bool> firstDone{false};
    std::thread timer([&] { executor->Run(HeldHandOver(entered, letGo, firstDone)); });
    entered.wait();
    std::thread releaser = ReleaseWhenDestroying(destroying, letGo);
    env.app->Scenes().LoadScene("Empty");
    env.Frame();
    // The first phase ends inside Run, before its push into the executor's queue.
    const bool firstPhaseDoneBeforeUnloadReturned = firstDone.load();
    releaser.join();
    timer.join();
    EXPECT_TRUE(firstPhaseDoneBeforeUnloadReturned);
}

TEST(LSPortableThreaded, ClockAndPositionReadsFromAnotherThread) {
    EngineApp env("portable", false);
    ASSERT_TRUE(env.Boot());
    LSPortable lib(*env.app);
    LSSettings settings;
    ASSERT_TRUE(lib.InitAudio(settings));
    auto pcm = StereoPcm(48000);
    const uint32_t music = lib.loaddata(pcm.data(), static_cast<uint32_t>(pcm.size()), 48000, 1);
    lib.play(music);
    lib.startclock();
    std::atomic<bool> done{false};
    std::atomic<int> backwards{0};
    // Odd while the main thread restarts the clock: a restart may go back to 0, a running
    // clock may not.
    std::atomic<int> restarts{0};
    std::thread timer([&] {
        double last = 0;
        int lastRestarts = -1;
        while (!done.load()) {
            const int before = restarts.load();
            const bool running = lib.clockrunning();
            const double c = lib.getclock();
            if (running && before % 2 == 0 && restarts.load() == before) {
                if (before == lastRestarts && c < last - 1e-9) backwards.fetch_add(1);
                last = c;
                lastRestarts = before;
            }
            (void)lib.getposition(music);
            (void)lib.isplaying(music);
            lib.play(music + 1);  // a press sound, maybe not loaded yet
        }
    });
    for (int frame = 0; frame < 200; ++frame) {
        env.Frame();
        lib.tick();
        if (frame % 20 == 0) {
            const uint32_t id =
                lib.loaddata(pcm.data(), static_cast<uint32_t>(pcm.size()), 48000, 2);
            lib.scheduleclock(id, lib.getclock() + 0.05);
            if (frame % 40 == 0) lib.unload(id);
        }
        if (frame == 100) {
            restarts.fetch_add(1);
            lib.stopclock();
            lib.startclock();
            restarts.fetch_add(1);
        }
    }
    done.store(true);
    timer.join();
    EXPECT_EQ(backwards.load(), 0) << "times the running clock went backwards";
    EXPECT_TRUE(lib.clockrunning());
}

}  // namespace
}  // namespace lumo
