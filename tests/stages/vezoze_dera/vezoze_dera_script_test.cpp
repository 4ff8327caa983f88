// The workshop stage script in the scene the game builds: scoring and verdicts, the input
// window, presses without a target, the bent-nail pictures and the tutorial's counting.
#include "stages/vezoze_dera/vezoze_dera.h"

#include "stage_test_util.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace lumo {
namespace {

namespace vd = vezoze_dera;
using vdtest::Stage;
using vdtest::StateOf;

const std::vector<float>& StageTargets() {
    static const std::vector<float> targets = vd::Targets(vd::StageChart());
    return targets;
}

TEST(VezozeDeraChart, StageAndTutorialCharts) {
    const vd::Chart& stage = vd::StageChart();
    EXPECT_EQ(stage.size(), 25u);
    EXPECT_EQ(StageTargets().size(), 103u);
    EXPECT_EQ(StageTargets().front(), 20);
    EXPECT_EQ(StageTargets().back(), 228.5f);
    EXPECT_EQ(vd::LargestGroup(stage), 6u);
    // From beat 200 a nail takes eight beats.
    EXPECT_EQ(vd::TargetOf(199.5f), 203.5f);
    EXPECT_EQ(vd::TargetOf(200), 208);
    const std::vector<float> tutorial = vd::Targets(vd::TutorialChart());
    EXPECT_EQ(tutorial, (std::vector<float>{4, 5, 6, 12, 13, 14, 20, 21, 22, 28, 29, 30, 36, 37, 38,
                                            44, 45, 46}));
    EXPECT_EQ(vd::LargestGroup(vd::TutorialChart()), 3u);
}

// --- Scoring and verdicts

struct ScoreCase {
    const char* name;
    int perfects;     // the first targets pressed exactly
    int plainHits;    // the next ones pressed 50 ms late
    int strays;       // presses before the first target, judged Miss
    const char* log;  // the start of the stage's score line
    Verdict verdict;
    bool remark;
};

class VezozeDeraScoring : public ::testing::TestWithParam<ScoreCase> {};

TEST_P(VezozeDeraScoring, PressesGiveScoreVerdictAndRemark) {
    const ScoreCase& c = GetParam();
    Stage stage;
    log::Capture capture;
    // Beat 15 is inside the input window, which opens on 14, yet five beats before the first
    // target, so each stray counts as Miss and leaves the queue alone.
    for (int i = 0; i < c.strays; ++i)
        stage.Press(15);
    const std::vector<float>& targets = StageTargets();
    // The perfects come first and the plain hits follow them, so their sum must stay within the
    // 103 targets or the index runs past the end. Targets after the sum are left unpressed.
    for (int i = 0; i < c.perfects + c.plainHits; ++i)
        stage.Press(targets[static_cast<size_t>(i)], i < c.perfects ? 0 : 0.05);
    stage.EndMusic();

    std::vector<std::string> lines;
    for (const std::string& m : capture.Messages()) {
        if (m.rfind("Hits: ", 0) == 0) lines.push_back(m);
    }
    ASSERT_EQ(lines.size(), 1u) << "the end sequence runs once";
    EXPECT_EQ(lines[0].rfind(c.log, 0), 0u) << lines[0];
    EXPECT_EQ(JudgementScript::verdict, c.verdict);
    EXPECT_EQ(JudgementScript::snark == VezozeDeraScript::kJackhammerRemark, c.remark);
    EXPECT_TRUE(stage.script->quitting);
    // The run gets the counts; scored misses are the targets not hit.
    EXPECT_EQ(JudgementScript::perfects, c.perfects);
    EXPECT_EQ(JudgementScript::hits, c.plainHits);
    // NinetyThree expects 103 - 93 = 10 here while its log line says Misses: 0, since the logged
    // number counts stray presses.
    EXPECT_EQ(JudgementScript::misses, 103 - c.perfects - c.plainHits);
}

// The scores are the start of hits / 103 x 100 without rounding: 67 hits make 65.048..., which
// matches 65.04 while 65.05 would fail. Some rows come in pairs around a border: 67 and 66 hits
// part Cool from TryAgain, and 52 and 51 strays give 155 and 154 judged presses, on either side of
// 154.5.
INSTANTIATE_TEST_SUITE_P(
    Table, VezozeDeraScoring,
    ::testing::Values(
        ScoreCase{"AllPerfect", 103, 0, 0, "Hits: 103/103, Misses: 0, Penalties: 0 -> Score: 100",
                  Verdict::PurePerfect, false},
        ScoreCase{"OnePlainHit", 102, 1, 0, "Hits: 103/103, Misses: 0, Penalties: 0 -> Score: 100",
                  Verdict::Perfect, false},
        ScoreCase{"StraysCostNothing", 103, 0, 20,
                  "Hits: 103/103, Misses: 20, Penalties: 0 -> Score: 100", Verdict::PurePerfect,
                  false},
        ScoreCase{"NinetyThree", 93, 0, 0, "Hits: 93/103, Misses: 0, Penalties: 0 -> Score: 90.29",
                  Verdict::Amazing, false},
        ScoreCase{"SixtySeven", 67, 0, 0, "Hits: 67/103, Misses: 0, Penalties: 0 -> Score: 65.04",
                  Verdict::Cool, false},
        ScoreCase{"SixtySix", 66, 0, 0, "Hits: 66/103, Misses: 0, Penalties: 0 -> Score: 64.07",
                  Verdict::TryAgain, false},
        // 1.5 x 103 = 154.5 judged presses earn the remark.
        ScoreCase{"Jackhammer", 103, 0, 52, "Hits: 103/103, Misses: 52, Penalties: 0 -> Score: 100",
                  Verdict::PurePerfect, true},
        ScoreCase{"JustNoJackhammer", 103, 0, 51,
                  "Hits: 103/103, Misses: 51, Penalties: 0 -> Score: 100", Verdict::PurePerfect,
                  false},
        ScoreCase{"NothingPressed", 0, 0, 0, "Hits: 0/103, Misses: 0, Penalties: 0 -> Score: 0",
                  Verdict::TryAgain, false}),
    [](const ::testing::TestParamInfo<ScoreCase>& info) { return std::string(info.param.name); });

// --- Presses

TEST(VezozeDeraPress, OutsideTheInputWindowNothingHappens) {
    Stage stage;
    struct Case {
        double beat;
        double offset;
        bool counted;
    };
    // Both ends belong to the window, beats 14 and 231; one millisecond outside either is ignored.
    // The offsets are seconds, not beats. The rows run forward in time because one stage plays
    // through them all.
    const Case cases[] = {{13.9, 0, false}, {14, -0.001, false}, {14, 0, true},
                          {231, 0, true},   {231, 0.001, false}, {232, 0, false}};
    // A running total, since the stage keeps its counts between rows. Targets that go by between
    // beats 14 and 231 add nothing to it.
    int32_t expected = 0;
    for (const Case& c : cases) {
        stage.At(c.beat, c.offset);
        stage.ForgetPlays();
        stage.script->OnButtonDown();
        expected += c.counted ? 1 : 0;
        EXPECT_EQ(stage.Count(Judgement::Miss), expected) << c.beat << " " << c.offset;
        EXPECT_EQ(stage.Played(stage.script->whooshSound), c.counted) << c.beat;
        EXPECT_EQ(stage.script->hammerDown.load(), c.counted) << c.beat;
        // Without the release, hammerDown would still be set from the counted press on 231, and
        // the ignored press 1 ms later would look counted.
        stage.script->OnButtonUp();
        stage.t.Frame();
    }
}

TEST(VezozeDeraPress, WithoutATargetSwingsOnlyAndTouchesNoNail) {
    Stage stage;
    // The move to beat 16 comes before the states are recorded, so that passing time does not show
    // up as a difference in a nail.
    stage.At(16);
    const std::vector<AnimatorComponent*>& nails = stage.script->nailPool->Nails();
    std::vector<std::string> before;
    for (AnimatorComponent* nail : nails)
        before.push_back(StateOf(nail));
    stage.ForgetPlays();
    stage.Press(16);  // the first target is beat 20
    EXPECT_EQ(stage.Count(Judgement::Miss), 1);
    EXPECT_TRUE(stage.Played(stage.script->whooshSound));
    EXPECT_FALSE(stage.Played(stage.script->responseSound));
    EXPECT_FALSE(stage.Played(stage.script->almostSound));
    // Layer 0 carries the swing and layer 1 the impact effect, so a press that finds no target
    // moves the first and leaves the second at None.
    EXPECT_EQ(StateOf(stage.script->hammer, 0), "HammerHit");
    EXPECT_EQ(StateOf(stage.script->hammer, 1), "HammerEffectNone");
    for (size_t i = 0; i < nails.size(); ++i)
        EXPECT_EQ(StateOf(nails[i]), before[i]) << "nail " << i;
    EXPECT_EQ(stage.script->TargetQueue()->Peek(), 20) << "nothing was taken";

    // Release lifts the hammer again, once.
    stage.script->OnButtonUp();
    // The release shows only after a frame, because the button handlers hand their reactions to
    // the executor, which runs them during the frame.
    stage.t.Frame();
    EXPECT_EQ(StateOf(stage.script->hammer, 0), "HammerRelease");
    EXPECT_FALSE(stage.script->hammerDown.load());
}

TEST(VezozeDeraPress, HitAndPerfectDriveTheNailIn) {
    Stage stage;
    stage.ForgetPlays();
    stage.Press(20);
    EXPECT_TRUE(stage.Played(stage.script->responseSound));
    EXPECT_EQ(StateOf(stage.script->hammer, 1), "HammerEffectPerfect");
    EXPECT_EQ(StateOf(stage.script->GetNail(20)), "NailHit");
    stage.Press(21, 0.05);
    EXPECT_EQ(StateOf(stage.script->hammer, 1), "HammerEffectHit");
    EXPECT_EQ(StateOf(stage.script->GetNail(21)), "NailHit");
    EXPECT_EQ(stage.Count(Judgement::Perfect), 1);
    EXPECT_EQ(stage.Count(Judgement::Hit), 1);
}

TEST(VezozeDeraPress, MissedTargetsTopplePlaySoundAndAreNotCounted) {
    Stage stage;
    stage.At(20);
    stage.ForgetPlays();
    // Sounds are forgotten on the beat itself, so the miss sound must come from these 0.2 s. Beat
    // 21 is about 0.46 s after 20, so it is still waiting at the head of the queue afterwards.
    stage.At(20, 0.2);  // the miss timer takes beat 20
    stage.t.Frame();
    EXPECT_TRUE(stage.Played(stage.script->missSound));
    EXPECT_EQ(StateOf(stage.script->GetNail(20)), "NailMiss");
    EXPECT_EQ(stage.script->TargetQueue()->Peek(), 21);
    for (Judgement j :
         {Judgement::Miss, Judgement::Bad, Judgement::Almost, Judgement::Hit, Judgement::Perfect})
        EXPECT_EQ(stage.Count(j), 0);
}

TEST(VezozeDeraPress, BentNailsAlternateTheirPicturesAndComeForward) {
    Stage stage;
    stage.Press(20, -0.1);  // early
    stage.Press(21, -0.1);  // early
    stage.Press(22, 0.1);   // late
    stage.Press(28, 0.1);   // late
    stage.Press(29, -0.1);  // early
    // The pictures take turns within each side, beginning with Alt: early nails 20, 21 and 29 show
    // Alt, plain, Alt, and late nails 22 and 28 show Alt, plain.
    EXPECT_EQ(StateOf(stage.script->GetNail(20)), "NailAlmostEarlyAlt");
    EXPECT_EQ(StateOf(stage.script->GetNail(21)), "NailAlmostEarly");
    EXPECT_EQ(StateOf(stage.script->GetNail(22)), "NailAlmostLateAlt");
    EXPECT_EQ(StateOf(stage.script->GetNail(28)), "NailAlmostLate");
    EXPECT_EQ(StateOf(stage.script->GetNail(29)), "NailAlmostEarlyAlt");
    EXPECT_EQ(StateOf(stage.script->hammer, 1), "HammerEffectAlmostEarly");
    EXPECT_EQ(stage.script->EarlyAlmost(), 3);
    EXPECT_EQ(stage.script->LateAlmost(), 2);
    EXPECT_EQ(stage.Count(Judgement::Almost), 5);

    auto depth = [&](float beat) {
        return HolderOf(stage.script->GetNail(beat))->GetComponent<NailDepth>()->Z();
    };
    // The beat shifts the depth a little around -0.5, upwards for early nails and downwards for
    // late ones: beat 20 early gives -0.498, beat 22 late gives -0.5022. A smaller depth is drawn
    // further forward, so the opposite signs give the opposite stacking orders checked below.
    EXPECT_FLOAT_EQ(depth(20), 20 / 10000.0f - 0.5f);
    EXPECT_FLOAT_EQ(depth(22), 22 / -10000.0f - 0.5f);
    // Bent nails are drawn over standing ones; an early nail over the later ones it leans on,
    // a late nail over the earlier ones.
    auto order = [&](float beat) { return SpriteOf(stage.script->GetNail(beat))->SortingOrder(); };
    stage.At(30);
    EXPECT_GT(order(20), order(30));
    EXPECT_GT(order(20), order(21));
    EXPECT_GT(order(28), order(22));
}

TEST(VezozeDeraPress, FlipPanNegatesThePressSoundsOnly) {
    Stage stage;
    VezozeDeraScript& s = *stage.script;
    const float prompt = s.promptSound->Pan();
    const float response = s.responseSound->Pan();
    const float zoom = s.whooshZoom->Pan();
    s.FlipPan();
    EXPECT_FLOAT_EQ(s.promptSound->Pan(), -prompt);
    EXPECT_FLOAT_EQ(s.responseSound->Pan(), -response);
    EXPECT_FLOAT_EQ(s.almostSound->Pan(), -response);
    EXPECT_FLOAT_EQ(s.whooshSound->Pan(), -response);
    EXPECT_FLOAT_EQ(s.missSound->Pan(), -response);
    EXPECT_FLOAT_EQ(s.whooshZoom->Pan(), zoom);
    // A pan of zero would equal its own negation and make the check on the prompt pass whether or
    // not it was flipped.
    EXPECT_LT(prompt, 0) << "the prompt comes from the hand's side";
}

TEST(VezozeDeraPress, TheStageFlipsPanAroundTheUpsideDownSection) {
    Stage stage;
    const float prompt = stage.script->promptSound->Pan();
    // The pairs of offsets bracket a lead of 0.05 s: 60 ms before the section nothing has changed,
    // 40 ms before it the pan is flipped. Beat 168 repeats this for the way back.
    stage.At(160, -0.06);
    EXPECT_FLOAT_EQ(stage.script->promptSound->Pan(), prompt);
    stage.At(160, -0.04);  // 0.05 s ahead of the section
    EXPECT_FLOAT_EQ(stage.script->promptSound->Pan(), -prompt);
    stage.At(168, -0.06);
    EXPECT_FLOAT_EQ(stage.script->promptSound->Pan(), -prompt);
    stage.At(168, -0.04);
    EXPECT_FLOAT_EQ(stage.script->promptSound->Pan(), prompt);
}

// --- Tutorial counting

class VezozeDeraTutorial : public ::testing::Test {
protected:
    VezozeDeraTutorial() : stage(true) {
        stage.script->Begin(0, false, false);
        stage.At(0);  // the music starts
    }
    // Takes the beat a group starts on, not its first target: PressGroup(8) presses 12, 13 and 14.
    // The offset is in seconds and applies to each of the three.
    void PressGroup(float first, double offset = 0) {
        for (float b = first + 4; b < first + 7; ++b)
            stage.Press(b, offset);
    }
    Stage stage;
};

TEST_F(VezozeDeraTutorial, OpensOnAStillPicture) {
    VezozeDeraScript& s = *stage.script;
    EXPECT_EQ(s.nailPool->Nails().size(), 4u);
    EXPECT_EQ(s.blocks[0]->animator->GetAnimator().CurrentStateName(0), "BlockMove");
    EXPECT_EQ(StateOf(s.GetNail(-3)), "NailHit");
    EXPECT_EQ(HolderOf(s.GetNail(-3))->Parent(), s.blocks[1]->nails);
    EXPECT_EQ(s.Remaining(), 3);
    EXPECT_EQ(StateOf(s.hammer, 0), "HammerRelease") << "the first attempt lifts the hammer";
}

TEST_F(VezozeDeraTutorial, ThreeCleanGroupsReachTheGoalOnBeat22) {
    PressGroup(0);
    EXPECT_EQ(stage.script->Remaining(), 2);
    PressGroup(8);
    PressGroup(16);
    EXPECT_TRUE(stage.script->Done());
    EXPECT_TRUE(stage.script->Complete());
    EXPECT_EQ(stage.script->Remaining(), 0);
}

TEST_F(VezozeDeraTutorial, AnAlmostSpoilsItsGroup) {
    stage.Press(4);
    // A press 0.1 s early still takes the target, but one Almost is enough to keep the whole group
    // from counting, though 4 and 6 are exact.
    stage.Press(5, -0.1);
    stage.Press(6);
    EXPECT_EQ(stage.script->Remaining(), 3);
    EXPECT_EQ(stage.script->EarlyAlmost(), 1);
    PressGroup(8);
    EXPECT_EQ(stage.script->Remaining(), 2) << "the next group starts clean again";
}

TEST_F(VezozeDeraTutorial, NoCleanGroupInTheFirstFourEndsOnBeat31) {
    stage.At(30.9);
    EXPECT_FALSE(stage.script->Done());
    // The fourth group's last target is 30. On beat 31 only two groups are left, too few for three
    // clean ones, so the attempt stops early.
    stage.At(31);
    EXPECT_TRUE(stage.script->Done());
    EXPECT_FALSE(stage.script->Complete());
}

TEST_F(VezozeDeraTutorial, OneCleanGroupInTheFirstFiveEndsOnBeat39) {
    PressGroup(0);
    // One clean group plus the two still to come could make three, so the attempt goes on. After
    // the fifth group only one is left, 1 + 1 = 2, and beat 39 ends it.
    stage.At(31);
    EXPECT_FALSE(stage.script->Done());
    stage.At(39);
    EXPECT_TRUE(stage.script->Done());
    EXPECT_FALSE(stage.script->Complete());
}

TEST_F(VezozeDeraTutorial, AnAttemptEndsOnBeat47AndPressesAreIgnoredOnceDone) {
    // With groups 0 and 16 clean, the last group, on 44 to 46, can still complete the goal, so the
    // attempt runs until that group has passed.
    PressGroup(0);
    PressGroup(16);
    stage.At(46.9);
    EXPECT_FALSE(stage.script->Done());
    stage.At(47);
    EXPECT_TRUE(stage.script->Done());
    const int32_t misses = stage.Count(Judgement::Miss);
    stage.Press(47.5);
    EXPECT_EQ(stage.Count(Judgement::Miss), misses);
}

TEST_F(VezozeDeraTutorial, ARetryKeepsCountsAndStartsAFreshAttempt) {
    stage.Press(4, -0.1);
    stage.At(31);
    ASSERT_TRUE(stage.script->Done());
    // The old attempt is closed and the clock put back to 0 before Begin, so the new one does not
    // start on beat 31.
    stage.script->EndTutorial();
    stage.jukebox->Stop();
    stage.t.lib->clock = 0;
    stage.script->Begin(0, false, true);
    EXPECT_FALSE(stage.script->Done());
    EXPECT_EQ(stage.script->EarlyAlmost(), 0);
    EXPECT_EQ(stage.script->Remaining(), 3);
    EXPECT_EQ(stage.Count(Judgement::Almost), 1) << "press counts carry over";
    stage.At(0);
    PressGroup(0);
    EXPECT_EQ(stage.script->Remaining(), 2);
}

}  // namespace
}  // namespace lumo
