/*
 * Checks the on-screen beat counter: how a beat becomes text, which music clock it reads, and how
 * F8 turns it on and off. The fixture registers one scene with a clock and one without, and the
 * display, which lives in a persistent scene, has to pick up the right clock after each load. Text
 * appears only while the display is on and a clock exists.
 */
#include "timing/beat_display.h"

#include "timing/jukebox_script.h"
#include "timing/timing_test_util.h"

#include <gtest/gtest.h>

namespace lumo {
namespace {

using timingtest::TimingApp;

TEST(BeatDisplay, ShowsTheFloorOfTheBeat) {
    struct Case {
        float beat;
        const char* text;
    };
    // Negative beats tell floor from truncation: -0.25 has to read -1, where cutting off the
    // fraction would give 0.
    for (const Case& c : {Case{-0.25f, "-1"}, Case{0, "0"}, Case{0.99f, "0"}, Case{3, "3"},
                          Case{-4, "-4"}, Case{123.5f, "123"}}) {
        EXPECT_EQ(BeatDisplay::BeatText(c.beat), c.text) << c.beat;
    }
}

class BeatDisplayScene : public ::testing::Test {
protected:
    void SetUp() override {
        t.app->Scenes().Register("WithClock", [](Scene& s) {
            JukeboxScript::Data d;
            d.bpm = 120;
            s.CreateObject("Jukebox")->AddComponent<JukeboxScript>(d);
        });
        t.app->Scenes().Register("NoClock", [](Scene&) {});
        t.app->SetFirstScene("WithClock");
        ASSERT_TRUE(t.Boot());
        display = BeatDisplay::Create(*t.app);
    }
    TimingApp t;
    BeatDisplay* display = nullptr;
};

TEST_F(BeatDisplayScene, PersistsAndFollowsEachScenesClock) {
    ASSERT_NE(display, nullptr);
    EXPECT_TRUE(display->GetScene()->IsPersistent());
    EXPECT_EQ(display->Name(), "BeatDisplay");
    JukeboxScript* clock = display->jukebox.Get();
    ASSERT_NE(clock, nullptr);
    EXPECT_FALSE(display->Text().has_value()) << "off until F8";
    display->display = true;
    t.lib->running = true;
    t.lib->clock = -0.125;  // beat -0.25
    // No frame runs here, so the clock is updated by hand to take in the new time. At 120 bpm a
    // beat lasts 0.5 s, hence -0.125 / 0.5 = -0.25.
    clock->UpdateTime();
    EXPECT_EQ(display->Text(), "-1");

    t.app->Scenes().LoadScene("NoClock");
    t.Frame();
    EXPECT_EQ(display->jukebox.Get(), nullptr);
    EXPECT_FALSE(display->Text().has_value()) << "nothing drawn without a music clock";
    t.app->Scenes().LoadScene("WithClock");
    t.Frame();
    ASSERT_NE(display->jukebox.Get(), nullptr);
    EXPECT_EQ(display->jukebox->GetScene(), t.app->Scenes().ActiveScene())
        << "the new scene's clock";
}

TEST_F(BeatDisplayScene, F8Toggles) {
    t.Frame();
    EXPECT_FALSE(display->display);
    t.app->Input().Press(KeyCode::F8);
    display->Update();
    EXPECT_TRUE(display->display);
    // A new input frame ends the "just pressed" state while the key stays down, so this Update
    // must not toggle again.
    t.app->Input().BeginFrame();
    display->Update();
    EXPECT_TRUE(display->display) << "held, not pressed again";
    t.app->Input().Release(KeyCode::F8);
    t.app->Input().BeginFrame();
    t.app->Input().Press(KeyCode::F8);
    display->Update();
    EXPECT_FALSE(display->display);
}

}  // namespace
}  // namespace lumo
