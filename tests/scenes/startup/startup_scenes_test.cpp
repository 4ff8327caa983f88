/*
 * Checks three start-up pieces: the hook that lifts the frame time limit, the scene that reports
 * an invalid load, and the sound error screen. Each test builds a TimingApp, registers the scenes
 * it needs before they are loaded, and steps frames or scripted time to see the effect.
 */
#include "scenes/startup/global_config.h"
#include "scenes/startup/invalid_script.h"
#include "scenes/startup/sound_error_script.h"

#include "platform/log/log.h"
#include "scenes/flow/camera_script.h"
#include "timing/timing_test_util.h"

#include <gtest/gtest.h>

#include <cmath>

namespace lumo {
namespace {

using timingtest::TimingApp;

TEST(GlobalConfig, LiftsTheFrameTimeLimit) {
    TimingApp t;
    ASSERT_TRUE(t.Boot());
    // Checked before the call as well, so that the infinite value below is known to come from the
    // hook.
    EXPECT_TRUE(std::isfinite(t.app->Time().maximumDeltaTime));
    GlobalConfig::BeforeSceneLoad(*t.app);
    EXPECT_TRUE(std::isinf(t.app->Time().maximumDeltaTime));
}

TEST(InvalidScene, ReportsAndGoesBackToTheTitle) {
    TimingApp t;
    InvalidScript::Register(*t.app);
    t.app->Scenes().Register("TitleScreen", [](Scene&) {});
    ASSERT_TRUE(t.Boot());
    log::Capture capture;
    t.app->Scenes().LoadScene("Invalid");
    t.Frame();
    EXPECT_TRUE(capture.Contains(log::Level::Error, "Invalid scene loaded"));
    t.Frame();
    EXPECT_EQ(t.app->Scenes().ActiveSceneName(), "TitleScreen");
}

// No TitleScreen is registered here, so the way back leads nowhere. Five frames give a repeated
// load time to show up as a second message.
TEST(InvalidScene, StaysWhenThereIsNoTitleToGoTo) {
    TimingApp t;
    InvalidScript::Register(*t.app);
    ASSERT_TRUE(t.Boot());
    log::Capture capture;
    t.app->Scenes().LoadScene("Invalid");
    t.Frames(5);
    EXPECT_EQ(t.app->Scenes().ActiveSceneName(), "Invalid");
    EXPECT_EQ(capture.Count("Invalid scene loaded"), 1u) << "no load loop";
}

TEST(SoundErrorScene, FadesInSwitchesToTheFallbackEngineAndQuitsOnAKey) {
    TimingApp t(true, "scene SoundError\nat 0.5 tap Q\n");  // any key, mapped or not
    SoundErrorScript::Register(*t.app);
    t.app->SetFirstScene("SoundError");
    ASSERT_TRUE(t.Boot());
    // Written before the first frame runs, so finding 1 later proves that the scene changed it.
    t.app->GetPrefs().SetInt("Engine", 2);
    auto* camera = t.app->Scenes().FindComponent<CameraScript>();
    ASSERT_NE(camera, nullptr);
    t.Frame();
    EXPECT_LT(camera->Fade(), 1) << "fading in";
    t.RunUntil(0.2);
    EXPECT_EQ(camera->Fade(), 1);
    EXPECT_EQ(t.app->GetPrefs().GetInt("Engine"), 1) << "the portable engine next time";
    EXPECT_FALSE(t.app->QuitRequested());
    // The tap is scripted for 0.5 s, so the quit request has to come by the time the clock gets
    // there.
    t.RunUntil(0.5);
    EXPECT_TRUE(t.app->QuitRequested());
}

}  // namespace
}  // namespace lumo
