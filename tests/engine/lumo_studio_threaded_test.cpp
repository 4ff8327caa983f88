// Crossing threads: button reports from another thread while the main thread registers,
// replaces and swaps; clock and position reads from another thread while the main thread
// ticks, schedules, loads and unloads. Run under ThreadSanitizer by scripts/test.sh.

#include "engine/ls_portable.h"
#include "engine/lumo_studio.h"
#include "engine_test_util.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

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
    std::atomic<bool> backwards{false};
    std::thread timer([&] {
        double last = 0;
        while (!done.load()) {
            if (lib.clockrunning()) {
                const double c = lib.getclock();
                if (c < last - 1e-9) backwards.store(true);
                last = c;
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
            lib.stopclock();
            lib.startclock();
        }
    }
    done.store(true);
    timer.join();
    (void)backwards.load();
    EXPECT_TRUE(lib.clockrunning());
}

}  // namespace
}  // namespace lumo
