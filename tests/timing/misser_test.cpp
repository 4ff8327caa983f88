/*
 * Checks a timer component that calls an installed callback once per millisecond with the audio
 * clock's second. Most tests use virtual time, where frames run the ticks; the threaded ones use
 * real time, where a worker ticks while the main thread sleeps or waits, so state shared with a
 * callback is atomic. They cover the tick count, clearing the callback, also from inside a tick,
 * and destroying the component with a callback set or stuck.
 */
#include "timing/misser.h"

#include "platform/log/log.h"
#include "timing/jukebox_script.h"
#include "timing/timing_test_util.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <latch>
#include <memory>
#include <thread>
#include <vector>

namespace lumo {
namespace {

using timingtest::TimingApp;

class MisserTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(t.Boot());
        SceneObject* o = t.Create("Conductor");
        JukeboxScript::Data d;
        d.bpm = 120;
        jukebox = o->AddComponent<JukeboxScript>(d);
        t.lib->running = true;
        // Nothing moves this clock during the tests, so a tick that passes 3.25 has read the audio
        // clock and not the app's time.
        t.lib->clock = 3.25;
    }
    Misser* Make(bool strict) {
        return t.Create("Misser")->AddComponent<Misser>(Misser::Data{jukebox, strict});
    }
    TimingApp t;
    JukeboxScript* jukebox = nullptr;
};

TEST_F(MisserTest, TicksEveryVirtualMillisecondWithTheRealtimeSecond) {
    Misser* misser = Make(false);
    std::atomic<int> ticks{0};
    std::atomic<double> last{0};
    misser->SetCallback([&](double second) {
        ticks.fetch_add(1);
        last = second;
    });
    t.RunUntil(0.1);
    // Ticks at 0, 1, ..., 100 ms, all run by the frames that reached them.
    EXPECT_EQ(ticks.load(), 101);
    EXPECT_DOUBLE_EQ(last.load(), 3.25);
    t.RunUntil(0.5);
    // Both ends count: 0 to 500 ms makes 501 ticks, with none lost or doubled between the two
    // runs.
    EXPECT_EQ(ticks.load(), 501);
}

TEST_F(MisserTest, NothingRunsWithoutACallbackOrAfterClearing) {
    Misser* misser = Make(false);
    t.Frames(3);
    std::atomic<int> ticks{0};
    misser->SetCallback([&](double) { ticks.fetch_add(1); });
    EXPECT_TRUE(misser->HasCallback());
    t.Frames(2);
    const int seen = ticks.load();
    EXPECT_GT(seen, 0);
    misser->ClearCallback();
    EXPECT_FALSE(misser->HasCallback());
    t.Frames(5);
    EXPECT_EQ(ticks.load(), seen);
}

TEST_F(MisserTest, ACallbackMayClearItselfFromItsTick) {
    Misser* misser = Make(false);
    std::atomic<int> ticks{0};
    misser->SetCallback([&](double) {
        ticks.fetch_add(1);
        // Clearing must not wait here for the running tick to end, as that tick is the caller and
        // would wait for itself. Further ticks due in the same frame must be dropped too, or the
        // count would pass 1.
        misser->ClearCallback();
    });
    t.Frames(5);
    EXPECT_EQ(ticks.load(), 1);
}

TEST_F(MisserTest, DestroyedWithACallbackInstalled) {
    struct Case {
        bool strict;
        bool installed;
        bool complains;
    };
    // Of these cases only the strict one with a callback still set complains. The capture is made
    // anew in each round, so an error from the first case cannot leak into the others.
    for (const Case& c :
         {Case{true, true, true}, Case{false, true, false}, Case{true, false, false}}) {
        log::Capture capture;
        Misser* misser = Make(c.strict);
        if (c.installed) misser->SetCallback([](double) {});
        t.Frame();
        misser->Object()->Destroy();
        t.Frame();
        EXPECT_EQ(capture.Contains(log::Level::Error,
                                   "Callback should be unset before Misser is destroyed"),
                  c.complains)
            << "strict " << c.strict << ", installed " << c.installed;
        EXPECT_FALSE(capture.Contains("Timed out waiting for timer dispose event"));
    }
}

TEST(MisserThreaded, NoTickRunsOnceClearCallbackHasReturned) {
    // Passing false turns virtual time off, so ticks arrive while this thread sleeps and no frame
    // is run.
    TimingApp t(false);
    ASSERT_TRUE(t.Boot());
    SceneObject* o = t.Create("Conductor");
    auto* jukebox = o->AddComponent<JukeboxScript>(JukeboxScript::Data{});
    auto* misser = o->AddComponent<Misser>(Misser::Data{jukebox, true});
    std::atomic<bool> allowed{false};
    std::atomic<int> calls{0};
    std::atomic<int> violations{0};
    for (int round = 0; round < 40; ++round) {
        // Raised before the callback is set and lowered only after ClearCallback has returned, so
        // a tick that reads false began its check too late.
        allowed = true;
        misser->SetCallback([&](double) {
            calls.fetch_add(1);
            if (!allowed.load()) violations.fetch_add(1);
            // Stretches a tick to at least 0.2 ms, which makes it likely that ClearCallback
            // arrives in the middle of one.
            std::this_thread::sleep_for(std::chrono::microseconds(200));
        });
        std::this_thread::sleep_for(std::chrono::milliseconds(3));
        misser->ClearCallback();
        allowed = false;
        // Gives a late tick time to show up before the next round raises the flag again.
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    // Without a single tick the violation count would be 0 for the wrong reason.
    EXPECT_GT(calls.load(), 0);
    EXPECT_EQ(violations.load(), 0);
}

// A tick stuck in its callback must not hang the main thread: disposal gives up after its
// wait, and the stuck worker, once let go, touches nothing of the destroyed component.
TEST(MisserThreaded, DisposalOfAStuckTickIsBoundedAndTheWorkerFinishesAlone) {
    log::Capture capture;
    TimingApp t(false);
    ASSERT_TRUE(t.Boot());
    SceneObject* o = t.Create("Conductor");
    auto* jukebox = o->AddComponent<JukeboxScript>(JukeboxScript::Data{});
    auto* misser = t.Create("Misser")->AddComponent<Misser>(Misser::Data{jukebox, false});
    std::latch stuck(1);
    std::latch letGo(1);
    // The callback will hold the last strong reference, so the weak pointer expires when the
    // callback is dropped. The test can then see the worker finish without touching the destroyed
    // component.
    auto witness = std::make_shared<int>(0);
    std::weak_ptr<int> watched = witness;
    std::atomic<bool> once{false};
    std::atomic<bool> released{false};
    auto release = [&] {
        // Both the main thread and the watchdog call this; the exchange lets one of them count
        // down, because a latch must not go below zero.
        if (!released.exchange(true)) letGo.count_down();
    };
    // The latches and the flag are captured by reference, so the worker must be done with them
    // before the test returns. The witness is captured by copy.
    misser->SetCallback([&stuck, &letGo, &once, witness](double) {
        if (once.exchange(true)) return;
        stuck.count_down();
        letGo.wait();
    });
    // Drops the test's own reference; otherwise the weak pointer could not expire.
    witness.reset();
    // Waits until a tick is inside the callback, so that the destruction below really meets a
    // stuck one.
    stuck.wait();
    misser->Object()->Destroy();
    // Unsticks the tick after a while in any case, so that a disposal that waits for it
    // fails this test instead of hanging it.
    std::atomic<bool> frameReturned{false};
    std::thread watchdog([&] {
        // Gives the frame about 4 s, in sleeps of 1 ms, and stops early once it has returned.
        for (int i = 0; i < 4000 && !frameReturned.load(); ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        release();
    });
    const auto begun = std::chrono::steady_clock::now();
    t.Frame();  // destroys the miss timer: must come back while its tick is still stuck
    const double waited =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - begun).count();
    // Read before the release below: if the latch is still closed, the frame came back by its own
    // limit and not because the watchdog freed the tick.
    const bool stillStuck = !released.load();
    frameReturned = true;
    release();
    // The thread uses locals of this test, and destroying a joinable std::thread would end the
    // program.
    watchdog.join();
    EXPECT_TRUE(capture.Contains(log::Level::Error, "Timed out waiting for timer dispose event"));
    EXPECT_TRUE(stillStuck) << "the frame waited " << waited << " s for the stuck tick";
    // The worker drops the callback (and so the witness) when it ends.
    for (int i = 0; i < 5000 && !watched.expired(); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    EXPECT_TRUE(watched.expired());
    t.Frames(2);
}

}  // namespace
}  // namespace lumo
