/*
 * Checks the hit counter of TutorialScript: how hits move the number, the flashes and the done and
 * complete flags, and how these steer the tutorial's story. The fixture runs the rig through the
 * exercise intro to the first attempt, where the counting stage sets a goal of three; from there
 * the tests play the stage's part by calling Hit, SetRemaining and SetDone themselves. The last
 * test builds its own scene with a script that lacks the needed interface.
 */
#include "stage/tutorial_script.h"

#include "platform/log/log.h"
#include "stage/tutorial_rig.h"

#include <gtest/gtest.h>

namespace lumo {
namespace {

using stagetest::Rig;
using stagetest::RigConfig;

int32_t StateOf(AnimatorComponent* animator) {
    return animator->GetAnimator().GetCurrentStateInfo(0).shortNameHash;
}

// A TutorialScript tutorial with one exercise, run up to the first attempt (its intro line
// shows the overlay, so the states below can be seen).
class TutorialScriptTest : public ::testing::Test {
protected:
    TutorialScriptTest() : rig(Config()) {}
    // Static because it runs in the constructor's initializer list, before rig exists.
    static RigConfig Config() {
        RigConfig c;
        c.exercises = {{"go", "again", "yes"}};
        c.useTutorialScript = true;
        return c;
    }
    void SetUp() override {
        ASSERT_TRUE(rig.boot);
        script = rig.tutorialScript;
        // The presses close the intro line; the 10 s limit turns a tutorial that never starts into
        // a failed assertion instead of an endless loop.
        while (!rig.log->Find("begin:0") && rig.Now() < 10)
            rig.Frame(true);
        ASSERT_NE(rig.log->Find("begin:0"), nullptr);
        rig.Frame();
    }
    Rig rig;
    TutorialScript* script = nullptr;
};

TEST_F(TutorialScriptTest, AnAttemptStartsWithTheStagesGoalOnTheCounter) {
    EXPECT_EQ(script->gameplay, rig.countingStage);
    EXPECT_EQ(script->Remaining(), 3);
    EXPECT_EQ(rig.overlay.number->Text(), "3");
    EXPECT_FALSE(script->Done());
    EXPECT_FALSE(script->complete);
}

TEST_F(TutorialScriptTest, HitWithoutDecrementOnlyFlashes) {
    script->Hit(false);
    EXPECT_EQ(StateOf(rig.overlay.numberAnimator), static_cast<int32_t>(TutorialNumber::Hit));
    EXPECT_EQ(StateOf(rig.overlay.textAnimator), static_cast<int32_t>(TutorialText::Hit));
    EXPECT_EQ(script->Remaining(), 3);
    EXPECT_EQ(rig.overlay.number->Text(), "3");
    EXPECT_FALSE(script->Done());
}

TEST_F(TutorialScriptTest, TheLastCountedHitEndsTheAttemptAsASuccess) {
    script->Hit(true);
    EXPECT_EQ(StateOf(rig.overlay.numberAnimator), static_cast<int32_t>(TutorialNumber::Update));
    EXPECT_EQ(StateOf(rig.overlay.textAnimator), static_cast<int32_t>(TutorialText::Hit));
    EXPECT_EQ(rig.overlay.number->Text(), "2");
    EXPECT_FALSE(script->Done());
    // Jumps from 2 to 1 so that the next counted hit is the last; reaching 0 is what sets both
    // done and complete.
    script->SetRemaining(1);
    script->Hit(true);
    EXPECT_EQ(script->Remaining(), 0);
    EXPECT_EQ(rig.overlay.number->Text(), "0");
    EXPECT_TRUE(script->Done());
    EXPECT_TRUE(script->complete);
    rig.RunToStage();
    EXPECT_EQ(rig.Story(),
              (std::vector<std::string>{"say:go", "begin:0", "end", "say:yes", "load:VezozeDera"}));
}

TEST_F(TutorialScriptTest, DoneWithoutSuccessRemindsAndStartsAFreshAttempt) {
    script->Hit(true);
    // Two hits are still missing, so the attempt is over but not complete, which leads to the
    // reminder rather than the success line.
    script->SetDone(true);
    while (!rig.log->Find("say:again") && rig.Now() < 20)
        rig.Frame();
    EXPECT_FALSE(script->complete);
    while (rig.log->events.back().what != "begin:0" && rig.Now() < 20)
        rig.Frame(true);
    EXPECT_FALSE(script->Done()) << "cleared before the next attempt";
    // The count was 2 when the attempt ended; the stage's Begin sets its goal of 3 again.
    EXPECT_EQ(script->Remaining(), 3);
    EXPECT_EQ(rig.overlay.number->Text(), "3");
}

// GameplayScript alone does not implement ITutorialGameplayScript, so gameplay must stay null and
// an error be logged, while the component itself remains in the scene.
TEST(TutorialScriptSetup, AStageScriptWithoutTheContractIsReported) {
    timingtest::TimingApp t;
    log::Capture capture;
    t.app->Scenes().Register("Plain", [](Scene& scene) {
        SceneObject* o = scene.CreateObject("Stage");
        auto* plain = o->AddComponent<GameplayScript>();
        TutorialScript::Data data;
        data.gameplayScript = plain;
        o->AddComponent<TutorialScript>(data);
    });
    t.app->SetFirstScene("Plain");
    ASSERT_TRUE(t.Boot());
    t.Frame();
    auto* script = t.Active().FindComponent<TutorialScript>();
    ASSERT_NE(script, nullptr);
    EXPECT_EQ(script->gameplay, nullptr);
    EXPECT_TRUE(capture.Contains(log::Level::Error,
                                 "TutorialScript: gameplayScript does not offer "
                                 "ITutorialGameplayScript"));
}

}  // namespace
}  // namespace lumo
