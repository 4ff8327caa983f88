#include "timing/autoplay_script.h"

#include "timing/jukebox_script.h"
#include "timing/timing_test_util.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace lumo {
namespace {

using timingtest::TimingApp;

// Presses and releases as the stage's handlers see them.
struct Handlers {
    std::vector<double> downs;
    std::string order;  // "d" and "u" in the order they came
    AutoplayScript::OnButtonDownDelegate Down() {
        return [this](double second) {
            downs.push_back(second);
            order += 'd';
        };
    }
    AutoplayScript::OnButtonUpDelegate Up() {
        return [this] { order += 'u'; };
    }
};

struct Rig {
    explicit Rig(bool autoplay) : t(true, {}, autoplay) {
        EXPECT_TRUE(t.Boot());
        JukeboxScript::Data d;
        d.bpm = 120;
        d.leadSeconds = 0;
        SceneObject* stage = t.Create("Stage");
        jukebox = stage->AddComponent<JukeboxScript>(d);
        autoplayScript = stage->AddComponent<AutoplayScript>();
    }
    // Runs frames of 1/60 s with the engine clock following frame time from `start`.
    void RunTo(double clock) {
        while (t.lib->clock.load() < clock - 1e-9) {
            t.lib->clock = t.lib->clock.load() + 1.0 / 60.0;
            t.Frame();
        }
    }

    TimingApp t;
    JukeboxScript* jukebox = nullptr;
    AutoplayScript* autoplayScript = nullptr;
};

// Each beat is pressed once, at its exact second whatever frame it lands in, and released
// before the next press.
TEST(Autoplay, PressesEachBeatExactlyThroughTheHandler) {
    Rig rig(true);
    Handlers h;
    // Out of order, and two within one frame.
    rig.autoplayScript->SetQueue({2.0f, 1.0f, 2.015625f, 4.5f}, h.Down(), h.Up());
    rig.jukebox->PlayImmediate();
    rig.RunTo(0.4);
    EXPECT_TRUE(h.downs.empty()) << "nothing before its beat";
    rig.RunTo(3.0);
    EXPECT_EQ(h.downs, (std::vector<double>{0.5, 1.0, 1.0078125, 2.25}));
    EXPECT_EQ(h.order, "dudududu");
    EXPECT_EQ(rig.autoplayScript->Pending(), 0u);

    // A new queue replaces the old; Clear drops it.
    rig.autoplayScript->SetQueue({7.0f}, h.Down(), h.Up());
    rig.autoplayScript->Clear();
    rig.RunTo(4.0);
    EXPECT_EQ(h.downs.size(), 4u);
}

TEST(Autoplay, NothingWhileTheClockIsStopped) {
    Rig rig(true);
    Handlers h;
    rig.autoplayScript->SetQueue({0.5f}, h.Down(), h.Up());
    rig.RunTo(1.0);
    EXPECT_TRUE(h.downs.empty());
    rig.jukebox->PlayImmediate();
    rig.RunTo(1.2);
    ASSERT_EQ(h.downs.size(), 1u) << "a beat already passed is pressed at once";
    EXPECT_DOUBLE_EQ(h.downs[0], 0.25);
}

// Off (the default), the hook takes the calls and does nothing.
TEST(Autoplay, OffByDefaultItDoesNothing) {
    Rig rig(false);
    Handlers h;
    EXPECT_FALSE(rig.autoplayScript->Enabled());
    rig.autoplayScript->SetQueue({1.0f, 2.0f}, h.Down(), h.Up());
    EXPECT_EQ(rig.autoplayScript->Pending(), 0u);
    rig.jukebox->PlayImmediate();
    rig.RunTo(2.0);
    EXPECT_TRUE(h.order.empty());
}

}  // namespace
}  // namespace lumo
