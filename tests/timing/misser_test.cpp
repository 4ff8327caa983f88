#include "timing/misser.h"

#include "platform/log/log.h"
#include "timing/jukebox_script.h"
#include "timing/timing_test_util.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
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
    TimingApp t(false);
    ASSERT_TRUE(t.Boot());
    SceneObject* o = t.Create("Conductor");
    auto* jukebox = o->AddComponent<JukeboxScript>(JukeboxScript::Data{});
    auto* misser = o->AddComponent<Misser>(Misser::Data{jukebox, true});
    std::atomic<bool> allowed{false};
    std::atomic<int> calls{0};
    std::atomic<int> violations{0};
    for (int round = 0; round < 40; ++round) {
        allowed = true;
        misser->SetCallback([&](double) {
            calls.fetch_add(1);
            if (!allowed.load()) violations.fetch_add(1);
            std::this_thread::sleep_for(std::chrono::microseconds(200));
        });
        std::this_thread::sleep_for(std::chrono::milliseconds(3));
        misser->ClearCallback();
        allowed = false;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    EXPECT_GT(calls.load(), 0);
    EXPECT_EQ(violations.load(), 0);
}

}  // namespace
}  // namespace lumo
