// The performers of the sea stage in the scene the game builds: the photographer's shutter,
// the photo frames' slots and stay, the ball's correction after an early shot, the seals'
// shared splash, and the no-repeat picks. Driven before beat 10, where the stage's own chart
// has not started anything yet.
#include "stages/dozeder_adadovi/dozeder_adadovi.h"

#include "scenes/settings/settings_script.h"
#include "stage_test_util.h"
#include "stages/dozeder_adadovi/choice.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

namespace lumo {
namespace {

namespace da = dozeder_adadovi;
using datest::Stage;
using datest::StateOf;

// Reads layer 0 only, as a fraction of the state's length: 0 at its start, 0.5 at its middle. The
// ball tests tell a restart from a ball that simply plays on by this value.
float TimeOf(AnimatorComponent* animator) {
    return animator->GetAnimator().GetCurrentStateInfo(0).normalizedTime;
}

TEST(DozederAdadoviPicks, ChoiceNoRepeatNeverRepeatsAndStartsFromTheFirstElements) {
    // The values differ from each other, so comparing values is enough to show that the same
    // element was not picked twice in a row.
    const std::vector<int> items = {10, 20, 30};
    for (int run = 0; run < 50; ++run) {
        // The largest int32_t stands for "nothing picked yet". The variable is handed to each call
        // of the run and carries the last pick along, so every run needs a fresh one to test the
        // first pick again.
        int32_t last = std::numeric_limits<int32_t>::max();
        const int* first = da::ChoiceNoRepeat(items, last);
        ASSERT_NE(first, nullptr);
        EXPECT_NE(*first, 30) << "the first pick comes from the first two";
        int previous = *first;
        for (int i = 0; i < 20; ++i) {
            const int* next = da::ChoiceNoRepeat(items, last);
            EXPECT_NE(*next, previous);
            previous = *next;
        }
    }
    int32_t last = std::numeric_limits<int32_t>::max();
    // With no elements there is nothing to point at, so the result is null and a caller with a
    // possibly empty list has to check it before dereferencing.
    EXPECT_EQ(da::ChoiceNoRepeat(std::vector<int>{}, last), nullptr);
}

// --- The photographer

TEST(DozederAdadoviCat, ShutterSoundsFollowTheJudgementAndTheHitSoundSetting) {
    Stage stage;
    CatScript* cat = stage.script->cat;
    struct Case {
        Judgement judgement;
        bool hitSounds;
        LumoSound* expected;
    };
    // The setting matters for a Hit: with hit sounds off it shares the sound of a Perfect. The
    // last row turns them off for a Miss, which keeps the fail sound.
    const Case cases[] = {
        {Judgement::Perfect, true, cat->cameraPerfectSound},
        {Judgement::Hit, true, cat->cameraSound},
        {Judgement::Hit, false, cat->cameraPerfectSound},
        {Judgement::Almost, true, cat->cameraFailSound},
        {Judgement::Bad, true, cat->cameraFailSound},
        {Judgement::Miss, false, cat->cameraFailSound},
    };
    // hitSounds is static and outlives this test, so the old value goes back at the end. The loop
    // uses EXPECT and not ASSERT, so a failed check does not skip the restore.
    const bool saved = SettingsScript::hitSounds;
    for (const Case& c : cases) {
        SettingsScript::hitSounds = c.hitSounds;
        // Neighbouring rows can expect the same sound, as the last three do, so a play left from
        // the row before would make a silent shutter pass.
        stage.ForgetPlays();
        stage.script->RunSplitRoutine(cat->Take(c.judgement));
        // All three sounds are compared, so each row demands that the expected one plays and that
        // the other two stay silent.
        for (LumoSound* s : {cat->cameraSound, cat->cameraPerfectSound, cat->cameraFailSound})
            EXPECT_EQ(stage.Played(s), s == c.expected) << JudgementName(c.judgement);
        stage.t.Frame();
    }
    SettingsScript::hitSounds = saved;
}

TEST(DozederAdadoviCat, AShotWhileTheCatIsAwayOrTheSeaLionHoldsTheCameraIsATake) {
    Stage stage;
    CatScript* cat = stage.script->cat;
    ASSERT_FALSE(cat->IsReady());
    stage.script->RunSplitRoutine(cat->Take(Judgement::Miss));
    stage.t.Frame();
    EXPECT_EQ(StateOf(cat->animator), "CatTakeMiss");
    // The judgement stays Miss throughout this test, so the change from CatTakeMiss to CatTake
    // comes from this flag alone. It is cleared again before Leave, so that the later CatTake is
    // owed to the cat being away.
    cat->useAlternate = true;
    stage.script->RunSplitRoutine(cat->Take(Judgement::Miss));
    stage.t.Frame();
    EXPECT_EQ(StateOf(cat->animator), "CatTake");
    cat->useAlternate = false;
    cat->Leave(true);
    EXPECT_TRUE(cat->tripod->ActiveSelf());
    EXPECT_TRUE(cat->seagull->ActiveSelf());
    stage.script->RunSplitRoutine(cat->Take(Judgement::Miss));
    stage.t.Frame();
    EXPECT_EQ(StateOf(cat->animator), "CatTake");
    EXPECT_EQ(StateOf(cat->seagull->GetComponent<AnimatorComponent>()), "SeagullPeck");
    // Back only once it is due; then the seagull flies off.
    EXPECT_FALSE(cat->TryReturn());
    // TryReturn refuses until this is set, and the refused call before it changes nothing that the
    // checks below rely on.
    cat->SetShouldReturn(true);
    EXPECT_TRUE(cat->TryReturn());
    EXPECT_FALSE(cat->hidden);
    EXPECT_FALSE(cat->tripod->ActiveSelf());
    EXPECT_FALSE(cat->seagull->ActiveSelf());
    EXPECT_TRUE(cat->seagullDistant->ActiveSelf());
}

TEST(DozederAdadoviCat, SwitchingPhotographersOnATakenShotOnly) {
    Stage stage;
    CatScript* cat = stage.script->cat;
    // The switch is only stored here. With a taken shot required, TrySwitch(false) leaves it
    // pending, and TrySwitch(true) carries it out and returns the photographer who leaves, not the
    // one who takes over. Carrying it out uses it up, so a further call returns nullopt.
    cat->SetNextPhotographer(CatScript::Photographer::Tripod);
    cat->SetRequireTaken(true);
    EXPECT_EQ(cat->TrySwitch(false), std::nullopt);
    EXPECT_EQ(cat->TrySwitch(true), CatScript::Photographer::Cat);
    EXPECT_TRUE(cat->hidden);
    // Unlike Leave(true) in the test above, a switch to the tripod brings no seagull.
    EXPECT_FALSE(cat->seagull->ActiveSelf());
    EXPECT_EQ(cat->TrySwitch(true), std::nullopt) << "nothing pending";
    cat->Switch(CatScript::Photographer::Cat);
    EXPECT_FALSE(cat->hidden);
}

// --- Photo frames

TEST(DozederAdadoviPhoto, AGagPictureStaysABeatLonger) {
    Stage stage;
    stage.At(3);
    PhotoScript* photo = stage.script->photos[0];
    stage.script->RunSplitRoutine(photo->Show(3, Judgement::Perfect, false, da::Gag::Sandwich,
                                              false, 0, 2, nullptr, 0, false));
    stage.t.Frame();
    EXPECT_EQ(StateOf(photo->animator), "PhotoShow");
    EXPECT_EQ(StateOf(photo->content, 1), "ContentSandwich");
    EXPECT_EQ(StateOf(photo->content, 3), "ContentBoatPerfect");
    // A picture without a gag shown at beat 3 has left by 4.1, as the next test relies on. This
    // one must still be up then and be gone only after beat 5.
    stage.RunTo(4.1);
    EXPECT_EQ(StateOf(photo->animator), "PhotoShow");
    stage.RunTo(5.05);
    EXPECT_EQ(StateOf(photo->animator), "PhotoLeave");
}

TEST(DozederAdadoviPhoto, NoEmptyFrameWhileAShotShowsInItsSlot) {
    Stage stage;
    stage.At(3);
    PhotoScript* shot = stage.script->photos[0];
    PhotoScript* empty = stage.script->photos[1];
    stage.script->RunSplitRoutine(
        shot->Show(3, Judgement::Hit, false, std::nullopt, true, 0, 0, nullptr, 0, false));
    stage.t.Frame();
    EXPECT_EQ(StateOf(shot->content, 2), "ContentTail");
    stage.script->RunSplitRoutine(empty->Miss(3.5f, 0));
    stage.t.Frame();
    EXPECT_EQ(StateOf(empty->animator), "PhotoIdle");
    // The refused empty frame must leave no trace on the board either: lastMiss is written only
    // when an empty frame really shows, as the end of this test checks.
    EXPECT_EQ(empty->Board().lastMiss, nullptr);
    // Once the shot has left, a bounce nobody photographed shows the empty frame.
    stage.RunTo(4.1);
    stage.script->RunSplitRoutine(empty->Miss(4.1f, 0));
    stage.t.Frame();
    // The missing picture plays on the animator's layer 3, so the base layer that the earlier
    // PhotoIdle check read would not show it.
    EXPECT_EQ(StateOf(empty->animator, 3), "PhotoMissing");
    EXPECT_EQ(empty->Board().lastMiss, empty);
}

TEST(DozederAdadoviPhoto, KissHeartsOnlyForAHitAndLateAlmostsLookLate) {
    Stage stage;
    stage.At(3);
    PhotoScript* photo = stage.script->photos[0];
    stage.script->RunSplitRoutine(
        photo->Show(3, Judgement::Perfect, false, da::Gag::Kiss, false, 0, 0, nullptr, 0, false));
    stage.t.Frame();
    EXPECT_EQ(StateOf(photo->content, 1), "ContentBallCat");
    EXPECT_EQ(StateOf(photo->content, 2), "ContentHearts");
    // The same frame is shown again while its first picture is still up. Layer 2 must therefore be
    // set back to ContentNull, or the hearts of the Perfect would stay on the Almost.
    stage.script->RunSplitRoutine(
        photo->Show(3, Judgement::Almost, true, da::Gag::Kiss, false, 0, 0, nullptr, 0, false));
    stage.t.Frame();
    EXPECT_EQ(StateOf(photo->content, 0), "ContentLate");
    EXPECT_EQ(StateOf(photo->content, 2), "ContentNull");
}

// --- The ball

struct CorrectionCase {
    const char* name;
    // True plays a triple, whose shots fall on beats 3, 4 and 5; false plays a single bounce with
    // its shot on beat 3.
    bool multiple;
    float judged;  // beat of the shot; the pattern starts at 3
    Judgement judgement;
    bool early;
    bool corrected;  // Bounce from its middle
    bool resumes;    // back to the triple one beat later
};

class DozederAdadoviBall : public ::testing::TestWithParam<CorrectionCase> {};

TEST_P(DozederAdadoviBall, AnEarlyShotPutsTheBallRight) {
    const CorrectionCase& c = GetParam();
    Stage stage;
    // Just before the pattern's first beat, so a correction made now comes ahead of the judged
    // beat and any restart is still to come.
    stage.At(2.9);
    BallScript* ball = stage.script->ball;
    ball->Bounce(c.multiple, false, 3);
    // A single and a triple start in different states, so the uncorrected rows compare with
    // whatever Bounce chose.
    const std::string before = StateOf(ball->animator);
    ball->CorrectAnimation(c.judged, c.judgement, c.early);
    if (!c.corrected) {
        EXPECT_EQ(StateOf(ball->animator), before);
        EXPECT_NEAR(TimeOf(ball->animator), 0, 1e-6);
        return;
    }
    EXPECT_EQ(StateOf(ball->animator), "BallBounce");
    EXPECT_NEAR(TimeOf(ball->animator), 0.5f, 1e-6);
    // The clock jumps just past the judged beat. A ball due to resume has then restarted and reads
    // near 0, while one that is not plays on from the 0.5 it was set to.
    stage.At(c.judged + 0.01);
    if (!c.resumes) {
        EXPECT_GT(TimeOf(ball->animator), 0.5f) << "no restart";
        return;
    }
    EXPECT_EQ(StateOf(ball->animator), "BallBounce");
    EXPECT_LT(TimeOf(ball->animator), 0.1f) << "from the start on the judged beat";
    stage.At(c.judged + 1.0);
    EXPECT_EQ(StateOf(ball->animator), "BallBounceMultiple");
    const float a = c.judged - 3 + 1;
    // The triple's animation lasts 3.5 beats. For a shot judged at 4, a is 2, so at beat 5 the
    // time should be 3 / 3.5, about 0.86; for one judged at 3 it is 2 / 3.5, about 0.57, at beat
    // 4.
    EXPECT_NEAR(TimeOf(ball->animator), (a + 1) / 3.5f, 0.02);
}

// An early Almost is corrected in each row, an early Hit on a single or on the last of a triple
// but not on the first. The third shot does not resume, because no bounce of the triple is left
// after it.
INSTANTIATE_TEST_SUITE_P(
    Table, DozederAdadoviBall,
    ::testing::Values(
        CorrectionCase{"EarlyAlmostSingle", false, 3, Judgement::Almost, true, true, false},
        CorrectionCase{"LateAlmostSingle", false, 3, Judgement::Almost, false, false, false},
        CorrectionCase{"EarlyPerfect", false, 3, Judgement::Perfect, true, false, false},
        CorrectionCase{"EarlyBad", false, 3, Judgement::Bad, true, false, false},
        CorrectionCase{"EarlyHitSingle", false, 3, Judgement::Hit, true, true, false},
        CorrectionCase{"EarlyHitFirstOfTriple", true, 3, Judgement::Hit, true, false, false},
        CorrectionCase{"EarlyHitThirdOfTriple", true, 5, Judgement::Hit, true, true, false},
        CorrectionCase{"EarlyAlmostSecondOfTriple", true, 4, Judgement::Almost, true, true, true},
        CorrectionCase{"EarlyAlmostFirstOfTriple", true, 3, Judgement::Almost, true, true, true}),
    [](const ::testing::TestParamInfo<CorrectionCase>& info) {
        // The name becomes part of the test's name, so each row needs a unique one made of
        // letters, digits or underscores.
        return std::string(info.param.name);
    });

// --- Seals and their splash

TEST(DozederAdadoviSeal, JumpsAndHidesKeepTheSharedSplashBalanced) {
    Stage stage;
    SealScript* seal = stage.script->seal;
    SealScript* seal2 = stage.script->seal2;
    SplashScript* splash = stage.script->splash;
    // The count goes 1, 1 after the repeated jump, 2 with the second seal, 1 after the first hide,
    // still 1 after the repeated one, and 0 at the end. Only that last step may play SplashDrop.
    seal->Jump(false, true);
    EXPECT_EQ(StateOf(seal->animator), "SealJump");
    EXPECT_EQ(StateOf(splash->animator), "SplashAppear");
    seal->Jump(true, false);  // still up: drops first, then jumps again
    EXPECT_EQ(splash->Count(), 1);
    EXPECT_EQ(StateOf(seal->animator), "SealJumpFinal");
    seal2->Jump(false, false);
    EXPECT_EQ(splash->Count(), 2);
    seal->Hide();
    EXPECT_EQ(StateOf(seal->animator), "SealIdle");
    EXPECT_NE(StateOf(splash->animator), "SplashDrop") << "the other seal is still up";
    seal->Hide();  // already under water: nothing
    // Counting the repeated hide would bring this to 0 and drop the splash while seal2 is still
    // up.
    EXPECT_EQ(splash->Count(), 1);
    seal2->Hide();
    EXPECT_EQ(splash->Count(), 0);
    EXPECT_EQ(StateOf(splash->animator), "SplashDrop");
}

TEST(DozederAdadoviSeal, EveryFrameOfTheSplashHasItsBackOutline) {
    Stage stage;
    SplashScript* splash = stage.script->splash;
    stage.script->seal->Jump(false, true);
    int plainFrames = 0;
    // At 60 frames a second this is 1.5 seconds, enough for the one-second jump and the drop after
    // it.
    for (int i = 0; i < 90; ++i) {
        stage.t.Frame();
        const SpriteHandle& front = splash->spriteRenderer->GetSprite();
        if (!front) continue;
        const std::string name(BaseSpriteName(front->Name()));
        if (!name.starts_with("splash_front_") && !name.starts_with("splash_ripples_front_"))
            continue;  // between splashes
        const SpriteHandle& back = splash->outline->GetSprite();
        ASSERT_TRUE(back) << name << " has no back outline";
        const std::string backName(BaseSpriteName(back->Name()));
        if (name.starts_with("splash_ripples_front_")) {
            // Ripple frames are paired by their last character, so this holds for single-digit
            // numbers only. The plain splash frames below all share one back picture.
            EXPECT_EQ(backName, "splash_ripples_back_" + name.substr(name.size() - 1));
        } else {
            ++plainFrames;
            EXPECT_EQ(backName, "splash_back_") << name;
        }
    }
    // Without this the test would pass even if the loop had skipped every frame or seen nothing
    // but ripples.
    EXPECT_GT(plainFrames, 0);
}

TEST(DozederAdadoviSeal, AJumpThatEndsDropsTheSeal) {
    Stage stage;
    stage.At(1);
    SealScript* seal = stage.script->seal;
    seal->Jump(false, true);
    EXPECT_FALSE(seal->Hidden());
    stage.t.Frames(30);  // half a second of frame time: still up
    EXPECT_FALSE(seal->Hidden());
    // Together 70 frames, about 1.17 seconds, have passed since the jump. The seal drops by
    // itself, with no call to Hide, and gives its share of the splash back.
    stage.t.Frames(40);  // the jump's second is over
    EXPECT_TRUE(seal->Hidden());
    EXPECT_EQ(stage.script->splash->Count(), 0);
}

TEST(DozederAdadoviSeal, TooManyHidesAreLoggedAndTheCountRecovers) {
    Stage stage;
    log::Capture capture;
    SplashScript* splash = stage.script->splash;
    // No seal is up, so the count would go to -1. That value is logged and the count returns to 0;
    // otherwise the Show below would only bring it to 0 and not to 1.
    splash->Hide();
    EXPECT_EQ(splash->Count(), 0);
    const std::vector<std::string> messages = capture.Messages();
    EXPECT_NE(std::find(messages.begin(), messages.end(), "Splash count reached -1"),
              messages.end());
    splash->Show(false);
    EXPECT_EQ(splash->Count(), 1);
}

TEST(DozederAdadoviSeal, TheCatPictureTakesTheSealsPlace) {
    Stage stage;
    SealScript* seal = stage.script->seal;
    // Copied before the change, since the last check needs the very same picture back and not just
    // one of the same name.
    const SpriteHandle own = seal->sr->GetSprite();
    seal->SetCat(true);
    EXPECT_TRUE(seal->IsCat());
    ASSERT_NE(seal->sr->GetSprite(), nullptr);
    EXPECT_EQ(BaseSpriteName(seal->sr->GetSprite()->Name()), "seal_cat");
    seal->SetCat(false);
    EXPECT_EQ(seal->sr->GetSprite(), own);
}

}  // namespace
}  // namespace lumo
