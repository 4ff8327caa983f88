/*
 * Checks how a scene is left: the transition switches input to the null action map, fades the
 * camera, music and ambience out together, and only then brings in the next scene, which may be
 * held for a minimum delay. The fixture supplies the faders and sets the game action map, so that
 * the switch can be seen. One transition runs at a time, and it lasts as long as the routine that
 * carries it: when that routine stops, the way is free for another.
 */
#include "scenes/flow/transition_manager.h"

#include "engine/engine.h"
#include "platform/log/log.h"
#include "scenes/flow/camera_script.h"
#include "scenes/flow/quitter.h"
#include "scenes/flow/volume_fader.h"
#include "scenes/settings/settings_script.h"
#include "timing/timing_test_util.h"

#include <gtest/gtest.h>

namespace lumo {
namespace {

using timingtest::TimingApp;

class TransitionTest : public ::testing::Test {
protected:
    void SetUp() override {
        t.app->Scenes().Register("TitleScreen", [](Scene&) {});
        ASSERT_TRUE(t.Boot());
        t.Frame();
        camera = t.Create("Camera")->AddComponent<CameraScript>();
        music = t.Sound("Music")->Object()->AddComponent<VolumeFader>();
        ambience = t.Sound("Ambience")->Object()->AddComponent<VolumeFader>();
        LumoStudio::SetActionMap(SettingsScript::gameActionMap);
    }
    // Each call adds another manager to the camera's object; without music its pointer is null,
    // which the transition must accept.
    TransitionManager* Make(bool withMusic) {
        return camera->Object()->AddComponent<TransitionManager>(
            TransitionManager::Data{camera, withMusic ? music : nullptr, ambience});
    }
    // Frames until the title is active; the time it took.
    double UntilTitle() {
        const double start = t.app->Time().time;
        // Gives up after 5 s so that a load that never happens fails an expectation instead of
        // hanging the run.
        while (t.app->Scenes().ActiveSceneName() != "TitleScreen" && t.app->Time().time < start + 5)
            t.Frame();
        return t.app->Time().time - start;
    }
    TimingApp t;
    CameraScript* camera = nullptr;
    VolumeFader* music = nullptr;
    VolumeFader* ambience = nullptr;
};

TEST_F(TransitionTest, FadesEverythingOutThenLoads) {
    TransitionManager* tm = Make(true);
    // The sound faders get 0.4 s and the camera 0.2 s, so after 0.1 s they stand at 1 - 0.1/0.4 =
    // 0.75 and 1 - 0.1/0.2 = 0.5.
    tm->StartRoutine(tm->Transition(SceneKey::TitleScreen, 0.4f, 0, 0.2f));
    EXPECT_EQ(LumoStudio::CurrentActionMap(), SettingsScript::nullActionMap)
        << "no action reaches the scene any more";
    t.RunUntil(t.app->Time().time + 0.1);
    EXPECT_NEAR(camera->Fade(), 0.5f, 0.01f) << "the camera on its own duration";
    EXPECT_NEAR(music->Fade(), 0.75f, 0.01f);
    EXPECT_NEAR(ambience->Fade(), 0.75f, 0.01f);
    // Now 0.25 s in: the camera is done, the sounds have 0.15 s to go, and the title can follow
    // only after that.
    t.RunUntil(t.app->Time().time + 0.15);
    EXPECT_EQ(camera->Fade(), 0);
    EXPECT_GT(music->Fade(), 0) << "still fading: the load waits for every fader";
    EXPECT_EQ(t.app->Scenes().ActiveSceneName(), "Empty");
    EXPECT_NEAR(UntilTitle(), 0.15 + 2.0 / 60, 2.0 / 60 + 1e-6);
}

TEST_F(TransitionTest, WithoutAMusicFaderOnlyCameraAndAmbienceFade) {
    LumoSound* musicSound = music->lumoSound;
    TransitionManager* tm = Make(false);
    tm->StartRoutine(tm->Transition(SceneKey::TitleScreen, 0.2f, 0));
    t.RunUntil(t.app->Time().time + 0.1);
    EXPECT_NEAR(camera->Fade(), 0.5f, 0.01f) << "-1: the camera takes the same time";
    EXPECT_NEAR(ambience->Fade(), 0.5f, 0.01f);
    EXPECT_EQ(musicSound->Fade(), 1);
    UntilTitle();
    EXPECT_EQ(t.app->Scenes().ActiveSceneName(), "TitleScreen");
}

TEST_F(TransitionTest, MinDelayHoldsTheNewScene) {
    TransitionManager* tm = Make(true);
    tm->StartRoutine(tm->Transition(SceneKey::TitleScreen, 0.1f, 1));
    const double took = UntilTitle();
    // The delay counts from the end of the fade, so the two times add up.
    EXPECT_GE(took, 0.1 + 1.0);
    EXPECT_LE(took, 0.1 + 1.0 + 3.0 / 60);
}

// The first transition wins, whether the second comes in the same frame or while the first is
// still fading; the scene it asked for follows and nothing else.
TEST_F(TransitionTest, ASecondTransitionWhileOneRunsDoesNothing) {
    t.app->Scenes().Register("StageSelect", [](Scene&) {});
    for (int framesApart : {0, 5}) {
        SCOPED_TRACE(framesApart);
        log::Capture capture;
        TransitionManager* tm = Make(true);
        tm->StartRoutine(tm->Transition(SceneKey::TitleScreen, 0.2f, 0.5f));
        EXPECT_TRUE(tm->Leaving());
        t.Frames(framesApart);
        // With a fade time of 0 this one would black the camera out at once if it were let
        // through.
        tm->StartRoutine(tm->Transition(SceneKey::StageSelect, 0, 0));
        EXPECT_TRUE(capture.Contains(log::Level::Debug,
                                     "Not starting the transition to StageSelect: a transition "
                                     "is already running"));
        EXPECT_GT(camera->Fade(), 0) << "the second did not cut the fade short";
        UntilTitle();
        EXPECT_EQ(t.app->Scenes().ActiveSceneName(), "TitleScreen");
        t.Frames(60);
        EXPECT_EQ(t.app->Scenes().ActiveSceneName(), "TitleScreen");
        EXPECT_EQ(capture.Count("Loading scene: StageSelect (async)"), 0u);
        // Back to a scene to leave from.
        t.app->Scenes().LoadScene("Empty");
        t.Frame();
        // The load of TitleScreen took the old camera and sounds with it, so the fixture's
        // pointers are renewed for the next round.
        camera = t.Create("Camera")->AddComponent<CameraScript>();
        music = t.Sound("Music")->Object()->AddComponent<VolumeFader>();
        ambience = t.Sound("Ambience")->Object()->AddComponent<VolumeFader>();
    }
}

TEST_F(TransitionTest, LeavingEndsWithTheTransitionsRoutine) {
    TransitionManager* tm = Make(true);
    auto* host = t.Create("Host")->AddComponent<Quitter>();
    // The routine is owned by another object than the manager, so its end shows that the manager
    // notices a stop from outside.
    host->StartRoutine(tm->Transition(SceneKey::TitleScreen, 1, 0));
    t.Frames(3);
    ASSERT_TRUE(tm->Leaving());
    host->Object()->SetActive(false);  // stops the routines it owns
    EXPECT_FALSE(tm->Leaving()) << "a later transition may start";
    tm->StartRoutine(tm->Transition(SceneKey::TitleScreen, 0.1f, 0));
    EXPECT_TRUE(tm->Leaving());
    EXPECT_LE(UntilTitle(), 0.1 + 3.0 / 60);
}

TEST_F(TransitionTest, QuitInTheScenesFirstFrameDoesNothing) {
    t.app->Scenes().Register("Stage", [](Scene& s) {
        SceneObject* o = s.CreateObject("Camera");
        auto* cam = o->AddComponent<CameraScript>();
        auto* tm = o->AddComponent<TransitionManager>(TransitionManager::Data{cam});
        o->AddComponent<Quitter>(tm, SceneKey::TitleScreen);
    });
    t.app->Scenes().LoadScene("Stage");
    // The load is carried out at the end of this frame, so the scene's first own frame is the next
    // one.
    t.Frame();
    LumoStudio::SetActionMap(SettingsScript::gameActionMap);
    // Escape (Quit in the game map) arrives for the scene's very first frame.
    LumoStudio::OnButtonDown(LumoStudio::VK_ESCAPE);
    LumoStudio::FrameStep();
    ASSERT_TRUE(LumoStudio::GetActionDown(Action::Quit));
    t.Frame();
    EXPECT_EQ(LumoStudio::CurrentActionMap(), SettingsScript::gameActionMap) << "not started";
    // This step clears the action of the first press, and the frame takes the scene past its
    // first, so the second press is accepted.
    LumoStudio::FrameStep();
    t.Frame();
    LumoStudio::OnButtonDown(LumoStudio::VK_ESCAPE);
    LumoStudio::FrameStep();
    t.Frame();
    EXPECT_EQ(LumoStudio::CurrentActionMap(), SettingsScript::nullActionMap) << "leaving";
    // The engine's frame step (absent here) would clear the action sets every frame.
    LumoStudio::FrameStep();
    // 0.1 s of fading, then at least 0.5 s before the title activates (counted from the frame
    // after the press).
    const double took = UntilTitle();
    EXPECT_GE(took, 0.6 - 1.0 / 60);
    EXPECT_LE(took, 0.6 + 4.0 / 60);
}

}  // namespace
}  // namespace lumo
