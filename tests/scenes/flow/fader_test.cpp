/*
 * Checks how a fade value between 0 and 1 is stored, moved over time and taken over by a newer
 * fade, on a camera overlay and on a sound. The fixture boots an app and hangs one camera fader in
 * it; the tests start fade routines on that component and then run frames, since a routine moves
 * on only with the app's clock. Durations are therefore compared with a tolerance of about a
 * frame, 1/60 s.
 */
#include "scenes/flow/fader.h"
#include "scenes/flow/camera_script.h"
#include "scenes/flow/volume_fader.h"

#include "timing/timing_test_util.h"

#include <gtest/gtest.h>

namespace lumo {
namespace {

using timingtest::TimingApp;

class FaderTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(t.Boot());
        t.Frame();
        // The alpha of 0.7 is there to be overwritten: creation sets the overlay fully clear but
        // must keep the colour itself.
        camera = t.Create("Camera")->AddComponent<CameraScript>(Color{0.2f, 0.1f, 0, 0.7f});
    }
    // Runs the routine on the camera until it ends; the seconds and steps it took.
    struct Took {
        double seconds;
        int steps;
    };
    Took Run(StepRoutine routine) {
        const double start = t.app->Time().time;
        RoutineHandle h = camera->StartRoutine(std::move(routine));
        // Starting a routine already runs its first step, so the count begins at 1 and each frame
        // adds one.
        int steps = 1;
        while (!h.Ended()) {
            t.Frame();
            ++steps;
        }
        return {t.app->Time().time - start, steps};
    }
    TimingApp t;
    CameraScript* camera = nullptr;
};

TEST_F(FaderTest, CameraOverlayAlphaIsTheInverseOfFade) {
    EXPECT_EQ(camera->Fade(), 1) << "a new fader starts shown";
    EXPECT_EQ(camera->cameraFade.a, 0);
    EXPECT_EQ(camera->cameraFade.r, 0.2f) << "the colour stays";
    struct Case {
        float alpha, fade;
    };
    // Alpha -0.5 reads as fade 1 and alpha 2 as fade 0: the inverse is clamped, not 1.5 or -1.
    for (const Case& c : {Case{0, 1}, Case{1, 0}, Case{0.25f, 0.75f}, Case{-0.5f, 1}, Case{2, 0}}) {
        camera->cameraFade.a = c.alpha;
        EXPECT_FLOAT_EQ(camera->Fade(), c.fade) << "alpha " << c.alpha;
    }
    for (const Case& c : {Case{1, 0}, Case{0, 1}, Case{0.75f, 0.25f}, Case{0, 1.5f}, Case{1, -3}}) {
        camera->SetFade(c.fade);
        EXPECT_FLOAT_EQ(camera->cameraFade.a, c.alpha) << "fade " << c.fade;
    }
}

TEST_F(FaderTest, FadeBetweenWritesEveryFrameFromTheFirstStep) {
    camera->StartRoutine(camera->FadeBetween(0.1f, 0, 1));
    EXPECT_EQ(camera->Fade(), 0) << "the first value is written at once";
    t.RunUntil(t.app->Time().time + 0.05);
    EXPECT_NEAR(camera->Fade(), 0.5f, 1e-4);
    t.RunUntil(t.app->Time().time + 0.2);
    EXPECT_EQ(camera->Fade(), 1);
}

TEST_F(FaderTest, FadeOutTakesTheShareOfTheTimeStillToGo) {
    struct Case {
        float fade;
        double seconds;
    };
    // Half shown needs half of the 0.1 s, so the speed of the fade stays the same whatever value
    // it starts from.
    for (const Case& c : {Case{1, 0.1}, Case{0.5f, 0.05}, Case{0.25f, 0.025}}) {
        camera->SetFade(c.fade);
        const Took took = Run(camera->FadeOut(0.1f));
        // Ends in the step after the one that reached 0.
        EXPECT_NEAR(took.seconds, c.seconds + 1.0 / 60, 1.0 / 60 + 1e-9) << "from " << c.fade;
        EXPECT_EQ(camera->Fade(), 0);
    }
    camera->SetFade(0);
    EXPECT_EQ(Run(camera->FadeOut()).steps, 2) << "at 0: 0 s, ends after one step";
}

TEST_F(FaderTest, TheNewestFadeWins) {
    camera->StartRoutine(camera->FadeOut(1.0f));
    t.Frames(10);
    const int32_t before = camera->currentFade;
    RoutineHandle in = camera->StartRoutine(camera->FadeIn());
    EXPECT_EQ(camera->currentFade, before + 1);
    EXPECT_EQ(camera->Fade(), 0) << "fade-in starts from black";
    // The fade-out had used 10/60 s of its 1 s, so half a second later it would still be writing
    // if it had not given way.
    t.RunUntil(t.app->Time().time + 0.5);
    EXPECT_TRUE(in.Ended());
    EXPECT_EQ(camera->Fade(), 1) << "the older fade-out stopped without writing again";
    EXPECT_EQ(t.app->Routines().CountOwnedBy(camera), 0u);
}

TEST_F(FaderTest, VolumeFaderLeavesTheSoundAsItIsAndFadesIt) {
    LumoSound* music = t.Sound("Music");
    music->SetFade(0.4f);
    auto* fader = music->Object()->AddComponent<VolumeFader>();
    EXPECT_EQ(fader->lumoSound, music);
    EXPECT_FLOAT_EQ(fader->Fade(), 0.4f) << "not reset to 1 when created";
    fader->StartRoutine(fader->FadeOut(1));
    t.RunUntil(t.app->Time().time + 0.2);
    EXPECT_NEAR(music->Fade(), 0.2f, 1e-3) << "0.4 s to go from 0.4";
    t.RunUntil(t.app->Time().time + 0.3);
    EXPECT_EQ(music->Fade(), 0);
    auto* lonely = t.Create("No sound")->AddComponent<VolumeFader>();
    EXPECT_EQ(lonely->Fade(), 1);
    lonely->SetFade(0);  // nothing to fade, nothing breaks
}

}  // namespace
}  // namespace lumo
