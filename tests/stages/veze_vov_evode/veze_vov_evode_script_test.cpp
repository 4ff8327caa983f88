// The birdhouse stage script in the scene the game builds: judging and the queue, early
// answers, scoring and the remark, bubbles and pages, bops, the opening and a later start,
// the closing pose, and the tutorial's counting and checks.
#include "stages/veze_vov_evode/veze_vov_evode.h"

#include "vve_test_util.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <iterator>
#include <string>
#include <vector>

namespace lumo {
namespace {

namespace vve = veze_vov_evode;
using vvetest::PictureOf;
using vvetest::SecondOf;
using vvetest::Stage;
using vvetest::StateOf;

// The answer beats of the stage chart, computed on first use and then shared by the tests that
// index them.
const std::vector<float>& Responses() {
    static const std::vector<float> responses = vve::ResponseBeats(vve::StageChart());
    return responses;
}

// --- Judging a press

struct PressCase {
    const char* name;
    double offset;  // seconds from response 19
    Judgement judgement;
    // Whether the press removes the answer at 19 from the queue. A press can be judged Miss and
    // still leave it there.
    bool taken;
    const char* canary;
    const char* wren;
};

class VezeVovEvodePress : public ::testing::TestWithParam<PressCase> {};

// Each case makes one press near the answer at 19 and checks the four things that follow from it:
// the judgement count, the head of the queue, the birds' states and the sound played.
TEST_P(VezeVovEvodePress, JudgesTakesAndReacts) {
    const PressCase& c = GetParam();
    Stage stage;
    stage.At(18.5);
    // Clears the record of sounds started so far, so that Played below reports just what the press
    // caused.
    stage.ForgetPlays();
    stage.Press(19, c.offset);
    EXPECT_EQ(stage.Count(c.judgement), 1);
    // 23 is the next answer after 19. At 0.2 s early the press is outside the window, so 19 stays
    // at the head although a Miss is counted.
    EXPECT_EQ(stage.Head(), c.taken ? 23 : 19);
    EXPECT_EQ(StateOf(stage.script->canary), c.canary);
    EXPECT_EQ(StateOf(stage.script->wren), c.wren);
    const bool clean = c.judgement == Judgement::Perfect || c.judgement == Judgement::Hit;
    EXPECT_EQ(stage.Played(stage.script->responseSound), clean);
    EXPECT_EQ(stage.Played(stage.script->almostSound), c.judgement == Judgement::Almost);
    EXPECT_EQ(stage.Played(stage.script->missSound), c.judgement == Judgement::Miss);
    // The first page has no bubbles.
    EXPECT_FALSE(stage.Played(stage.script->bubbleAppearCanarySound));
    EXPECT_FALSE(stage.script->canaryBubble->IsVisible());
}

INSTANTIATE_TEST_SUITE_P(
    Table, VezeVovEvodePress,
    ::testing::Values(
        PressCase{"OnTheBeat", 0, Judgement::Perfect, true, "CanaryTweet", "WrenHappy"},
        PressCase{"PerfectEdge", 0.035, Judgement::Perfect, true, "CanaryTweet", "WrenHappy"},
        PressCase{"HitLate", 0.05, Judgement::Hit, true, "CanaryHit", "WrenHappy"},
        PressCase{"TenthLate", 0.1, Judgement::Almost, true, "CanaryAlmost", "WrenConfused"},
        PressCase{"TenthEarly", -0.1, Judgement::Almost, true, "CanaryAlmost", "WrenConfused"},
        PressCase{"EdgeLate", 0.18, Judgement::Miss, true, "CanaryChoke", "WrenAngry"},
        PressCase{"EdgeEarly", -0.18, Judgement::Miss, true, "CanaryChoke", "WrenAngry"},
        PressCase{"FifthEarly", -0.2, Judgement::Miss, false, "CanaryChoke", "WrenAngry"}),
    [](const ::testing::TestParamInfo<PressCase>& info) { return std::string(info.param.name); });

TEST(VezeVovEvodePress, AnAnswerLeftInTheQueueRunsOutAfterTheAlmostWindow) {
    Stage stage;
    // Too early to take the answer: it adds a Miss and leaves 19 waiting, which sets up the
    // run-out below.
    stage.Press(19, -0.2);
    // The window closes 0.18 s after the beat, so a frame at 0.17 s must keep the answer and one
    // at 0.19 s must remove it.
    stage.At(19, 0.17);
    EXPECT_EQ(stage.Head(), 19);
    stage.At(19, 0.19);
    EXPECT_EQ(stage.Head(), 23);
    // Running out is not a press.
    EXPECT_EQ(stage.Count(Judgement::Miss), 1);
}

// Unanswered responses leave the queue without a judgement, but the wren normally turns angry. The
// last two cases are the exceptions, where the state it already has must survive the run-out.
TEST(VezeVovEvodePress, MissedAnswersAngerTheWrenExceptTwo) {
    struct Case {
        float startBeat;
        float response;
        float next;
        const char* wren;  // a little after the answer ran out
    };
    const Case cases[] = {
        {JukeboxScript::kNotSet, 19, 23, "WrenAngry"},
        {100, 110, 114, "WrenAngry"},
        {100, 107, 110, "WrenTweetPartial"},  // the long tweet at 107 sings on
        {150, 154.5f, 158, "WrenBop"},        // the bop at 154 stays
    };
    for (const Case& c : cases) {
        Stage stage(false, c.startBeat);
        // 0.3 beat is about 0.164 s, still inside the 0.18 s window, and 0.4 beat is about 0.218
        // s, past it. The run-out therefore falls between the two steps.
        stage.RunTo(c.response + 0.3);
        EXPECT_EQ(stage.Head(), c.response) << c.response;
        stage.RunTo(c.response + 0.4);
        EXPECT_EQ(stage.Head(), c.next) << c.response;
        EXPECT_EQ(StateOf(stage.script->wren), c.wren) << c.response;
        // Running out adds nothing to the judgement counts, so a missed answer shows up as a
        // response without a hit rather than as a Miss.
        for (Judgement j : {Judgement::Miss, Judgement::Almost, Judgement::Perfect})
            EXPECT_EQ(stage.Count(j), 0) << c.response;
    }
}

// A press about a beat early means the player answered on the wrong beat, and it is counted apart
// from the judgements. At 0.2 beat early, about 0.109 s, the press is inside the answer's own
// window and is no mistake.
TEST(VezeVovEvodePress, APressAboutOneBeatEarlyIsAMistake) {
    struct Case {
        double beatsEarly;
        int32_t mistakes;
    };
    // Strictly between 2/3 and 4/3 of a beat before the answer.
    const Case cases[] = {{1, 1}, {0.7, 1}, {1.3, 1}, {0.6, 0}, {1.4, 0}, {0.2, 0}};
    for (const Case& c : cases) {
        Stage stage;
        stage.Press(19 - c.beatsEarly);
        EXPECT_EQ(stage.script->mistakes, c.mistakes) << c.beatsEarly;
        // One mistake is still tolerated; the tutorial tests below reach the limit with four.
        EXPECT_FALSE(stage.script->ExcessiveMistakes());
    }
}

TEST(VezeVovEvodePress, PressesAreIgnoredBeforeBeginAndOnceDone) {
    // A tutorial stage waits for Begin and reports Done until then, so a press at this point must
    // be dropped without a judgement.
    Stage stage(true);
    EXPECT_TRUE(stage.script->Done());
    stage.script->OnButtonDown(SecondOf(10));
    // Gives a reaction handed over by the press a frame to run before the counts are read.
    stage.t.Frame();
    for (Judgement j : {Judgement::Miss, Judgement::Perfect})
        EXPECT_EQ(stage.Count(j), 0);
}

// --- Scoring

struct ScoreCase {
    const char* name;
    int plainHits;    // the first responses pressed 50 ms late, the rest exactly
    int unanswered;   // the last responses not pressed
    // The first answer is at 19, so a press at beat 5 finds none near and leaves the queue as it
    // is.
    int strays;       // presses at beat 5, judged Miss
    bool everyBeat;   // instead: a press on every whole beat 0 to 159
    // Compared as a prefix, so a case can leave out the end of the line, as EveryBeat does with
    // its score.
    const char* log;  // the start of the stage's score line
    Verdict verdict;
    bool remark;
};

class VezeVovEvodeScoring : public ::testing::TestWithParam<ScoreCase> {};

// Plays a whole stage from a press pattern, ends the music, and reads the result from two places:
// the logged score line and the static fields of JudgementScript that the results use.
TEST_P(VezeVovEvodeScoring, PressesGiveScoreVerdictAndRemark) {
    const ScoreCase& c = GetParam();
    Stage stage;
    // Must exist before the music ends, because the score line is logged during the end sequence.
    log::Capture capture;
    if (c.everyBeat) {
        for (int n = 0; n <= 159; ++n)
            stage.Press(n);
    } else {
        for (int i = 0; i < c.strays; ++i)
            stage.Press(5);
        const std::vector<float>& responses = Responses();
        // The unanswered count is added on the left instead of subtracted from the size, which is
        // unsigned. With 36 unanswered the condition fails at once and no press is made.
        for (size_t i = 0; i + static_cast<size_t>(c.unanswered) < responses.size(); ++i)
            stage.Press(responses[i], static_cast<int>(i) < c.plainHits ? 0.05 : 0);
    }
    stage.EndMusic();
    stage.t.Frames(60);  // a beat's wait before the hand-over

    std::vector<std::string> lines;
    for (const std::string& m : capture.Messages()) {
        // rfind with position 0 matches only at the start of the string, so this keeps the
        // messages that begin with the score prefix.
        if (m.rfind("Hits: ", 0) == 0) lines.push_back(m);
    }
    ASSERT_EQ(lines.size(), 1u) << "the end sequence runs once";
    EXPECT_EQ(lines[0].rfind(c.log, 0), 0u) << lines[0];
    EXPECT_EQ(JudgementScript::verdict, c.verdict);
    EXPECT_EQ(JudgementScript::snark == VezeVovEvodeScript::kChatterRemark, c.remark);
    EXPECT_TRUE(stage.script->quitting);
}

// Penalties are the misses beyond the responses not hit, and never below zero. OneStray has 1 - 0
// = 1, so (36 - 1) / 36 gives 97.2222; OneUnansweredOneStray has 1 - 1 = 0 and gets the same score
// from 35 hits. EveryBeat makes 160 presses: 30 hit and 130 miss, and 130 - 6 leaves 124
// penalties.
INSTANTIATE_TEST_SUITE_P(
    Table, VezeVovEvodeScoring,
    ::testing::Values(
        ScoreCase{"AllPerfect", 0, 0, 0, false,
                  "Hits: 36/36, Misses: 0, Penalties: 0 -> Score: 100", Verdict::PurePerfect,
                  false},
        ScoreCase{"OnePlainHit", 1, 0, 0, false,
                  "Hits: 36/36, Misses: 0, Penalties: 0 -> Score: 100", Verdict::Perfect, false},
        // A stray press beyond the unanswered responses costs one hit.
        ScoreCase{"OneStray", 0, 0, 1, false,
                  "Hits: 36/36, Misses: 1, Penalties: 1 -> Score: 97.2222", Verdict::Amazing,
                  false},
        // A stray press no more than the unanswered responses costs nothing more.
        ScoreCase{"OneUnansweredOneStray", 0, 1, 1, false,
                  "Hits: 35/36, Misses: 1, Penalties: 0 -> Score: 97.2222", Verdict::Amazing,
                  false},
        ScoreCase{"Nothing", 0, 36, 0, false, "Hits: 0/36, Misses: 0, Penalties: 0 -> Score: 0",
                  Verdict::TryAgain, false},
        // Six responses lie on half beats; 130 presses find no response near.
        ScoreCase{"EveryBeat", 0, 0, 0, true, "Hits: 30/36, Misses: 130, Penalties: 124 ->",
                  Verdict::TryAgain, true}),
    [](const ::testing::TestParamInfo<ScoreCase>& info) { return std::string(info.param.name); });

TEST(VezeVovEvodeScoring, ARemarkLeftFromAnEarlierPlayIsDropped) {
    // A remark earned in a play whose results never showed (the player left) must not reach
    // this play's results.
    Stage stage(true);
    // Set after the stage is built, because the Stage constructor resets the run state. Building
    // it as a tutorial holds Begin back, so the old remark is in place when Begin runs.
    JudgementScript::snark = VezeVovEvodeScript::kChatterRemark;
    stage.script->isTutorial = false;
    stage.script->Begin(0);
    EXPECT_EQ(JudgementScript::snark, "");
}

TEST(VezeVovEvodeScoring, TheResultsGetTheCountsAndScoredMisses) {
    Stage stage;
    const std::vector<float>& responses = Responses();
    stage.Press(5);                  // stray
    stage.Press(responses[0], 0.1);  // almost
    // Starts at index 2, so responses[1] is the one left unanswered. Of the 34 presses made here,
    // the first is 50 ms late and counts as a plain hit, which leaves 33 perfect.
    for (size_t i = 2; i < responses.size(); ++i) {
        stage.At(responses[i] - 0.5);  // the frames take out the one left unanswered
        stage.Press(responses[i], i == 2 ? 0.05 : 0);
    }
    stage.EndMusic();
    stage.t.Frames(60);
    // 34 hits of 36; 2 misses (the stray and the almost) = the 2 not hit: no penalty.
    EXPECT_EQ(JudgementScript::perfects, 33);
    EXPECT_EQ(JudgementScript::hits, 1);
    EXPECT_EQ(JudgementScript::almosts, 1);
    EXPECT_EQ(JudgementScript::misses, 1);
}

// --- Bubbles and pages

TEST(VezeVovEvodeBubbles, TheFirstPageOfBubbles) {
    Stage stage;
    // The wren's picture comes with its cue and the canary's with the player's answer. The first
    // picture of a page uses the appear state and sound, later ones the reappear state and change
    // sound, and the page's end hides both bubbles.
    VezeVovEvodeScript& s = *stage.script;
    stage.At(32.9);
    EXPECT_FALSE(s.wrenBubble->IsVisible()) << "the long tweet at 32 shows its picture at 33";
    stage.At(33);
    EXPECT_TRUE(s.wrenBubble->IsVisible());
    EXPECT_EQ(PictureOf(s.wrenBubble), "bubble_wren_00");
    EXPECT_EQ(StateOf(s.wrenBubble), "WrenBubbleAppear");

    // The same two sounds are checked after each answer, so the record is cleared before each
    // press.
    stage.ForgetPlays();
    stage.Press(35);
    EXPECT_EQ(PictureOf(s.canaryBubble), "bubble_canary_00");
    EXPECT_EQ(StateOf(s.canaryBubble), "CanaryBubbleAppear");
    EXPECT_TRUE(stage.Played(s.bubbleAppearCanarySound));
    EXPECT_FALSE(stage.Played(s.bubbleChangeCanarySound));

    stage.At(37);
    EXPECT_EQ(PictureOf(s.wrenBubble), "bubble_wren_01");
    EXPECT_EQ(StateOf(s.wrenBubble), "WrenBubbleReappear");
    stage.ForgetPlays();
    stage.Press(39, 0.05);
    EXPECT_EQ(PictureOf(s.canaryBubble), "bubble_canary_01");
    EXPECT_EQ(StateOf(s.canaryBubble), "CanaryBubbleReappear");
    EXPECT_TRUE(stage.Played(s.bubbleChangeCanarySound));

    // The page closes on the boundary at 48 itself, although the next picture does not come until
    // 49.
    stage.At(47.9);
    EXPECT_TRUE(s.canaryBubble->IsVisible());
    stage.At(48);
    EXPECT_FALSE(s.wrenBubble->IsVisible());
    EXPECT_FALSE(s.canaryBubble->IsVisible());
    EXPECT_EQ(StateOf(s.wrenBubble), "WrenBubbleDisappear");
    EXPECT_EQ(StateOf(s.canaryBubble), "CanaryBubbleDisappear");
}

// The page sounds are scheduled on the audio clock in advance, so the test reads the schedule
// right after the start and never moves the clock.
TEST(VezeVovEvodeBubbles, PagesCloseWithTheSoundFrom48On) {
    Stage stage;
    std::vector<double> closes;
    for (const auto& s : stage.t.lib->SchedulesOf(stage.script->bubbleDisappearSound->id))
        closes.push_back(s.seconds);
    std::vector<double> expected;
    // Seven closes, one at each 16-beat boundary from 48 to 144.
    for (double p = 48; p <= 144; p += 16)
        expected.push_back(SecondOf(p));
    ASSERT_EQ(closes.size(), expected.size());
    for (size_t i = 0; i < closes.size(); ++i)
        EXPECT_NEAR(closes[i], expected[i], 1e-6);

    // The wren's appear sound on each page opener's picture, the change sound on the rest.
    std::vector<double> appear;
    for (const auto& s : stage.t.lib->SchedulesOf(stage.script->bubbleAppearWrenSound->id))
        appear.push_back(s.seconds);
    // Sorted because only the times matter here, not the order in which the sounds were scheduled.
    std::sort(appear.begin(), appear.end());
    // The opener at 17 is before the bubbles; a long tweet's picture comes on its third note.
    const double openers[] = {33, 49, 65, 81, 96, 112, 128.5, 144.5};
    ASSERT_EQ(appear.size(), std::size(openers));
    for (size_t i = 0; i < appear.size(); ++i)
        EXPECT_NEAR(appear[i], SecondOf(openers[i]), 1e-6);
    // The 36 cues less the four of the first page, which has no bubbles, leave 32 pictures. Eight
    // of them open a page, so 24 use the change sound.
    EXPECT_EQ(stage.t.lib->SchedulesOf(stage.script->bubbleChangeWrenSound->id).size(), 24u);
}

// A Miss that still takes its answer gives the canary a screeching bubble without a picture. It
// also shakes the bubble, which must return to exactly the position it had before.
TEST(VezeVovEvodeBubbles, ABadAnswerScreechesAndShakes) {
    Stage stage(false, 48);
    VezeVovEvodeScript& s = *stage.script;
    stage.ForgetPlays();
    const Vec2 rest = s.canaryBubble->Object()->LocalPosition();
    stage.At(50.9);
    // 0.18 s is the late edge of the window: late enough for a Miss, yet the answer at 51 is still
    // taken.
    stage.Press(51, 0.18);
    EXPECT_EQ(stage.Count(Judgement::Miss), 1);
    EXPECT_EQ(StateOf(s.canaryBubble), "CanaryBubbleScreech");
    EXPECT_EQ(PictureOf(s.canaryBubble), "");
    EXPECT_FALSE(s.canaryBubble->IsVisible());
    EXPECT_TRUE(stage.Played(s.missSound));
    EXPECT_TRUE(stage.Played(s.bubbleAppearCanarySound));
    EXPECT_TRUE(stage.Played(s.bubbleRumbleSound));
    EXPECT_EQ(StateOf(s.canary), "CanaryChoke");
    EXPECT_EQ(StateOf(s.wren), "WrenAngry");
    stage.t.Frame();
    EXPECT_NE(s.canaryBubble->Object()->LocalPosition(), rest) << "shaking";
    stage.t.Frames(45);  // past one beat
    // Exact equality is intended: an offset left over from the shake would move the bubble's
    // resting place for the answers that follow.
    EXPECT_EQ(s.canaryBubble->Object()->LocalPosition(), rest);
}

TEST(VezeVovEvodeBubbles, AnswersGiggleOnEveryFourth) {
    Stage stage;
    // Responses 19, 23, 27, 30: indices 0 to 3.
    const char* wren[] = {"WrenHappy", "WrenHappy", "WrenHappy", "WrenGiggle"};
    // The four presses are all exactly on the beat, so the giggle at index 3 comes from the
    // answer's place in the run and not from its judgement.
    for (int i = 0; i < 4; ++i) {
        const float response = Responses()[static_cast<size_t>(i)];
        stage.At(response - 0.25);
        stage.Press(response);
        EXPECT_EQ(StateOf(stage.script->wren), wren[i]) << i;
    }
}

// --- Bops, the opening and the close

TEST(VezeVovEvodeBops, SilentBeatsBopAndTheTriggerIsDropped) {
    Stage stage;
    VezeVovEvodeScript& s = *stage.script;
    // Before the blind lifts the sleeping canary takes no bop: the trigger must not wait.
    stage.At(2);
    EXPECT_EQ(StateOf(s.wren), "WrenBop");
    EXPECT_EQ(StateOf(s.canary), "CanaryDim");
    // A trigger stays set until a transition consumes it. Left set here, it would make the canary
    // bop as soon as it woke, away from any beat.
    EXPECT_FALSE(s.canary->GetAnimator().IsTriggerSet("Bop"));
    EXPECT_FALSE(s.wren->GetAnimator().IsTriggerSet("Bop"));

    stage.At(16);
    // The wake-up has ended by now (these test clips are still).
    AnimatorExtensions::SetState(*s.canary, vve::Canary::Idle);
    stage.At(17);  // a tweet: the wren sings, the canary bops
    EXPECT_EQ(StateOf(s.wren), "WrenTweet");
    EXPECT_EQ(StateOf(s.canary), "CanaryBop");
    stage.At(18.5);
    stage.At(19);  // the answer: nobody bops
    // The still states never end by themselves, so a wren that is still in its tweet state got no
    // bop on this beat.
    EXPECT_EQ(StateOf(s.wren), "WrenTweet");
    EXPECT_EQ(StateOf(s.canary), "CanaryBop");
    stage.At(20);
    EXPECT_EQ(StateOf(s.wren), "WrenBop");
}

TEST(VezeVovEvodeBops, HittingTheLastAnswerEndsInTheHappyPose) {
    // Runs the ending twice, once with the last answer hit and once with it pressed 0.1 s late,
    // which is an Almost. Only the hit sets hitLast, and that decides at 159 between the happy
    // pose and an ordinary bop.
    for (bool hit : {true, false}) {
        Stage stage(false, 157);
        VezeVovEvodeScript& s = *stage.script;
        stage.At(157.5);
        stage.At(158);
        stage.Press(158, hit ? 0 : 0.1);
        EXPECT_EQ(s.hitLast, hit);
        EXPECT_EQ(StateOf(s.canary), hit ? "CanaryTweet" : "CanaryAlmost");
        // The wren bops on the last answer instead of reacting to it.
        EXPECT_EQ(StateOf(s.wren), hit ? "WrenBop" : "WrenConfused");
        stage.At(159);
        EXPECT_EQ(StateOf(s.wren), hit ? "WrenHappy" : "WrenBop") << hit;
        EXPECT_EQ(StateOf(s.canary), hit ? "CanaryHappy" : "CanaryBop") << hit;
    }
}

// Follows the opening in beat order: the blind lifts at 8, the lyrics come at 16, the balls bounce
// ahead of the cues, the camera pans at 30, and the balls and lyrics are switched off at 31 and
// 32.
TEST(VezeVovEvodeOpening, TheBlindLiftsAndTheCameraPans) {
    Stage stage;
    VezeVovEvodeScript& s = *stage.script;
    EXPECT_EQ(StateOf(s.perch), "PerchDimLift");
    // The perch is already in its lifting state but held at speed 0. Beat 8 only sets the speed to
    // 1, which keeps it in step with the blind.
    EXPECT_EQ(s.perch->GetAnimator().Speed(), 0);
    EXPECT_EQ(StateOf(s.canary), "CanaryDim");
    // The sound is scheduled once at the start for beat 8, about 4.364 s, while the animations
    // wait for the frame that reaches the beat.
    const auto blind = stage.t.lib->SchedulesOf(s.blindSound->id);
    ASSERT_EQ(blind.size(), 1u);
    EXPECT_NEAR(blind[0].seconds, SecondOf(8), 1e-6);
    stage.At(7.9);
    EXPECT_EQ(StateOf(s.blind), "BlindIdle");
    stage.At(8);
    EXPECT_EQ(StateOf(s.blind), "BlindLift");
    EXPECT_EQ(StateOf(s.dim), "DimRemove");
    EXPECT_EQ(s.perch->GetAnimator().Speed(), 1);
    EXPECT_EQ(StateOf(s.canary), "CanaryDimLift");
    stage.At(15.9);
    EXPECT_FALSE(s.lyrics->Enabled());
    stage.At(16);
    EXPECT_TRUE(s.lyrics->Enabled());
    EXPECT_FALSE(s.lyrics2->Enabled());
    // Kept in locals so that the checks below follow the same two objects throughout.
    AnimatorComponent* first = s.ball;
    AnimatorComponent* second = s.ball2;
    // A ball starts half a beat ahead of its cue: 16.5 for the tweet at 17, 20.5 for the one at
    // 21, and 23.5 for the long tweet at 24.
    stage.At(16.5);  // the first tweet's ball
    EXPECT_EQ(StateOf(first), "BallBounce");
    EXPECT_EQ(StateOf(second), "BallIdle");
    stage.At(20.5);  // the balls take turns
    EXPECT_EQ(StateOf(second), "BallBounce");
    stage.At(23.5);
    EXPECT_EQ(StateOf(first), "BallBounceLong");
    EXPECT_FALSE(s.lyrics->Enabled());
    EXPECT_TRUE(s.lyrics2->Enabled());
    stage.At(30);
    EXPECT_EQ(StateOf(s.camera), "CameraPan");
    EXPECT_TRUE(first->Object()->ActiveInHierarchy());
    stage.At(31);
    EXPECT_FALSE(first->Object()->ActiveInHierarchy());
    EXPECT_FALSE(second->Object()->ActiveInHierarchy());
    // The lyrics swap by enabling one component and disabling the other, while their objects stay
    // active. Only beat 32 deactivates the objects, so the two checks look at different switches.
    EXPECT_TRUE(s.lyrics->Object()->ActiveInHierarchy());
    stage.At(32);
    EXPECT_FALSE(s.lyrics->Object()->ActiveInHierarchy());
    EXPECT_FALSE(s.lyrics2->Object()->ActiveInHierarchy());
}

// Starting at 40 must leave the room as if the opening had been played: blind and dim gone, perch
// idle, camera panned, and the earlier answers neither waiting nor counted in the total.
TEST(VezeVovEvodeOpening, ALaterStartSkipsTheOpeningAndItsAnswers) {
    Stage stage(false, 40);
    VezeVovEvodeScript& s = *stage.script;
    EXPECT_FALSE(s.blind->Object()->ActiveInHierarchy());
    EXPECT_FALSE(s.dim->Object()->ActiveInHierarchy());
    EXPECT_EQ(StateOf(s.perch), "PerchIdle");
    EXPECT_EQ(s.perch->GetAnimator().Speed(), 1);
    EXPECT_EQ(StateOf(s.canary), "CanaryDimLift");
    EXPECT_EQ(StateOf(s.camera), "CameraPan");
    // The pan is still played, but so fast that it is over almost at once, which leaves the camera
    // at its end position.
    EXPECT_EQ(s.camera->GetAnimator().Speed(), 10000);
    // The forced switches of 31 and 32 ran at once.
    EXPECT_FALSE(s.ball->Object()->ActiveInHierarchy());
    EXPECT_FALSE(s.lyrics->Object()->ActiveInHierarchy());
    // Six answers before beat 40 are gone; the wren's pictures go on where they would be.
    EXPECT_EQ(s.total, 30);
    // The answers at 19, 23, 27, 30, 35 and 39 are dropped, so 36 - 6 = 30 remain and 43 is next.
    EXPECT_EQ(stage.Head(), 43);
    stage.At(41);
    EXPECT_EQ(PictureOf(s.wrenBubble), "bubble_wren_02");
    stage.Press(43);
    EXPECT_EQ(PictureOf(s.canaryBubble), "bubble_canary_02");
}

// --- Tutorial

struct Tutorial : Stage {
    // Builds the stage waiting, then begins the chosen exercise. The two frames do what the last
    // two of the Stage constructor do for a normal start: begin, then get the clock running.
    explicit Tutorial(int32_t exercise) : Stage(true) {
        script->Begin(exercise);
        t.Frame();
        t.Frame();
    }
};

TEST(VezeVovEvodeTutorial, OnlyCleanExchangesCountAndTheThirdEndsTheAttempt) {
    Tutorial stage(1);
    VezeVovEvodeScript& s = *stage.script;
    EXPECT_FALSE(s.Done());
    EXPECT_EQ(s.Remaining(), 3);
    EXPECT_EQ(s.tutorialNumber->Text(), "3");
    // Half a beat early is about 0.273 s, outside the window, so the answer at 10 stays in the
    // queue for the next press.
    stage.Press(9.5);  // a bad press in the exchange of tweet 8
    stage.Press(10);   // then a clean answer: the exchange does not count
    EXPECT_EQ(stage.Count(Judgement::Perfect), 1);
    EXPECT_EQ(s.Remaining(), 3);
    // The exchanges are four beats apart, and each starts clean: the bad press at 9.5 no longer
    // matters here.
    stage.Press(14);
    EXPECT_EQ(s.Remaining(), 2);
    EXPECT_EQ(StateOf(s.tutorialNumber->Object()->GetComponent<AnimatorComponent>()),
              "TutorialNumberUpdate");
    // A plain hit counts as clean too; an exchange need not be perfect.
    stage.Press(18, 0.05);
    EXPECT_EQ(s.Remaining(), 1);
    EXPECT_FALSE(s.Done());
    stage.Press(22);
    EXPECT_EQ(s.Remaining(), 0);
    EXPECT_EQ(s.tutorialNumber->Text(), "0");
    EXPECT_TRUE(s.Done());
    EXPECT_TRUE(s.Complete());
    EXPECT_TRUE(s.ResponseQueue()->Empty());
    // The attempt ends with the third clean answer at 22, but the canvas fades only once the clock
    // reaches 23.
    EXPECT_NE(StateOf(s.tutorialCanvas), "TutorialCanvasFadeOut");
    stage.At(23);
    EXPECT_EQ(StateOf(s.tutorialCanvas), "TutorialCanvasFadeOut");
}

TEST(VezeVovEvodeTutorial, TheFourthEarlyAnswerEndsExerciseZeroAtItsCheck) {
    Tutorial stage(0);
    VezeVovEvodeScript& s = *stage.script;
    for (float response : {10, 14, 18, 22}) {
        // Runs frame by frame up to the press, so that the answer skipped in the previous exchange
        // runs out first.
        stage.RunTo(response - 1);
        stage.Press(response - 1);  // on the wren's second note
    }
    EXPECT_EQ(s.mistakes, 4);
    EXPECT_TRUE(s.ExcessiveMistakes());
    stage.At(22.9);
    // Too many mistakes do not end the attempt at the press. The end waits for the check three
    // beats after the tweet, 20 + 3 = 23.
    EXPECT_FALSE(s.Done());
    stage.At(23);  // the check of tweet 20
    EXPECT_TRUE(s.Done());
    EXPECT_FALSE(s.Complete());
}

// The same presses as in the test above, with the same four mistakes. Exercise 1 has no mistake
// checks, so the attempt goes on past 23.
TEST(VezeVovEvodeTutorial, EarlyAnswersDoNotEndTheExercisesWithoutChecks) {
    Tutorial stage(1);
    for (float response : {10, 14, 18, 22}) {
        stage.RunTo(response - 1);
        stage.Press(response - 1);
    }
    EXPECT_EQ(stage.script->mistakes, 4);
    stage.At(23);
    EXPECT_FALSE(stage.script->Done());
}

// An attempt ends as soon as too few exchanges are left for the goal of three. The ten cues run
// from 8 to 44, so at 39 two are left: enough after one clean exchange, not after none. At 43 one
// is left, and at 47 the exercise is over.
TEST(VezeVovEvodeTutorial, GoalChecksEndAnAttemptThatIsBehind) {
    struct Case {
        int32_t exercise;
        int clean;    // exchanges answered cleanly from the first
        float check;  // the first check at which the attempt ends
    };
    const Case cases[] = {
        {1, 0, 39}, {1, 1, 43}, {3, 0, 39.333332f}, {3, 1, 43.333332f}, {1, 2, 47},
    };
    for (const Case& c : cases) {
        Tutorial stage(c.exercise);
        const float answer = c.exercise == 1 ? vve::kTweetAnswer : vve::kLongTweetAnswer;
        for (int i = 0; i < c.clean; ++i)
            stage.Press(8 + 4 * i + answer);
        // The clock is set just before and just after the check, so the attempt must end at that
        // check and not at a neighbouring one.
        stage.At(c.check - 0.01);
        EXPECT_FALSE(stage.script->Done()) << c.exercise << " " << c.clean;
        stage.At(c.check + 0.001);
        EXPECT_TRUE(stage.script->Done()) << c.exercise << " " << c.clean;
        EXPECT_FALSE(stage.script->Complete());
    }
}

TEST(VezeVovEvodeTutorial, BallAndLyricsOnlyInTheExercisesWithTheVisualCue) {
    for (int32_t exercise : {0, 1, 2, 3, -1}) {
        Tutorial stage(exercise);
        const bool cue = exercise == 0 || exercise == 2;
        EXPECT_EQ(stage.script->ball->Object()->ActiveInHierarchy(), cue) << exercise;
        EXPECT_EQ(stage.script->lyrics2->Object()->ActiveInHierarchy(), cue) << exercise;
        EXPECT_FALSE(stage.script->wrenBubble->IsVisible());
    }
    // Exercise 2 has only long tweets, so the second lyrics are shown instead of the first.
    Tutorial two(2);
    two.At(6);
    EXPECT_FALSE(two.script->lyrics->Enabled());
    EXPECT_TRUE(two.script->lyrics2->Enabled());
}

TEST(VezeVovEvodeTutorial, FreeChatRaisesTheGoalAtBeatTwelve) {
    Tutorial stage(-1);
    EXPECT_EQ(stage.script->Remaining(), 3);
    // Five tweets and one long tweet make up the free chat's chart.
    EXPECT_EQ(stage.script->total, 6);
    EXPECT_EQ(stage.script->endBeat, 300);
    stage.At(11.9);
    EXPECT_EQ(stage.script->Remaining(), 3);
    // Until beat 12 the goal is the usual three. Raising it to 999 keeps a few clean exchanges
    // from ending the free chat.
    stage.At(12);
    EXPECT_EQ(stage.script->Remaining(), 999);
}

TEST(VezeVovEvodeTutorial, NoBubblesInTheTutorial) {
    Tutorial stage(1);
    // In the stage, bubbles are shown from 33 on, so beat 36 would reveal one that leaked into the
    // tutorial.
    stage.At(36);
    EXPECT_FALSE(stage.script->wrenBubble->IsVisible());
    stage.Press(38);
    EXPECT_EQ(stage.Count(Judgement::Perfect), 1);
    EXPECT_FALSE(stage.script->canaryBubble->IsVisible());
}

}  // namespace
}  // namespace lumo
