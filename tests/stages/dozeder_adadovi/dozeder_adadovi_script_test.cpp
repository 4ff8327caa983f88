// The sea stage script in the scene the game builds: presses and their photos, the triple,
// unphotographed bounces, the photo ring, a start part-way, and the score at the end.
#include "stages/dozeder_adadovi/dozeder_adadovi.h"

#include "stage_test_util.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace lumo {
namespace {

namespace da = dozeder_adadovi;
using datest::Stage;
using datest::StateOf;

// Singles and triples merged into one list, which the tests walk by index to press the first n
// targets of the chart.
std::vector<da::Target> StageTargets() {
    const da::Chart& chart = da::StageChart();
    return da::Targets(chart.singles, chart.triples);
}

// Input opens somewhere between beats 7.4 and 7.6. Before that a press leaves no trace: no
// judgement, photo or sound. After it, a press with no target near is a Miss.
TEST(DozederAdadoviStage, APressBeforeTheInputStartIsIgnored) {
    Stage stage;
    stage.RunTo(7);
    // Clears the record of played sounds, so that Played answers for what follows and not for the
    // run up to here.
    stage.ForgetPlays();
    stage.Press(7.4);
    EXPECT_EQ(stage.Counted(), 0);
    EXPECT_EQ(stage.ShownPhotos(), 0);
    EXPECT_FALSE(stage.Played(stage.script->cat->cameraFailSound));
    stage.Press(7.6);
    EXPECT_EQ(stage.Count(Judgement::Miss), 1);
}

TEST(DozederAdadoviStage, APerfectShotShowsItsPhotoWithTheCameraSound) {
    Stage stage;
    stage.RunTo(11.9);
    EXPECT_TRUE(stage.script->cat->IsReady());
    stage.ForgetPlays();
    stage.Press(12);
    EXPECT_EQ(stage.Count(Judgement::Perfect), 1);
    EXPECT_TRUE(stage.Played(stage.script->cat->cameraPerfectSound));
    PhotoScript* photo = stage.script->photos[0];
    EXPECT_EQ(StateOf(photo->animator), "PhotoShow");
    EXPECT_EQ(StateOf(photo->content, 0), "ContentPerfect");
    EXPECT_EQ(StateOf(stage.script->cat->animator), "CatTake");
    // A single shot takes slot 0 of the board; the frames of a triple take slots 1 to 3.
    EXPECT_EQ(photo->Board().photos[0], photo);
    // The hit target is used up, so the next one, at beat 19, heads the queue.
    EXPECT_EQ(stage.script->TargetHead().beat, 19);
    EXPECT_EQ(stage.script->PendingSecondSteps(), 0u) << "every second step ran in the frame";
    // A single shot leaves one beat after its target.
    stage.RunTo(13.1);
    EXPECT_EQ(StateOf(photo->animator), "PhotoLeave");
    EXPECT_EQ(photo->Board().photos[0], nullptr);
}

TEST(DozederAdadoviStage, APressAtNothingWithTheCatUnreadyPhotographsItsFeet) {
    Stage stage;
    stage.RunTo(12);
    stage.Press(12);
    // Beat 15 is three beats after the target at 12 and four before the one at 19, so the press
    // below belongs to neither.
    stage.RunTo(15);
    ASSERT_FALSE(stage.script->cat->IsReady());
    stage.ForgetPlays();
    stage.Press(15);
    EXPECT_EQ(stage.Count(Judgement::Miss), 1);
    EXPECT_TRUE(stage.Played(stage.script->cat->cameraFailSound));
    // The shot at 12 used frame 0, so this one is the next in the ring.
    PhotoScript* photo = stage.script->photos[1];
    EXPECT_EQ(StateOf(photo->animator), "PhotoShowFeet");
    EXPECT_EQ(StateOf(photo->content, 0), "ContentMiss");
    EXPECT_EQ(StateOf(photo->content, 1), "ContentFeet");
    EXPECT_EQ(StateOf(stage.script->cat->animator), "CatTakeMiss");
    // Layer 1 carries the judgement stamp. It is still empty at the press and is due at 15.5,
    // hence the look at 15.6.
    EXPECT_EQ(StateOf(photo->animator, 1), "PhotoNull");
    stage.RunTo(15.6);
    EXPECT_EQ(StateOf(photo->animator, 1), "PhotoJudgeBad") << "stamped half a beat later";
}

TEST(DozederAdadoviStage, ABadPressDuringATripleMakesNoPhotoButSoundsTheCamera) {
    Stage stage;
    stage.RunTo(29.9);
    stage.Press(30);
    stage.RunTo(30.9);
    stage.Press(31);
    EXPECT_TRUE(stage.script->tripleOkay);
    ASSERT_TRUE(stage.script->cat->IsReadyFor(32));
    const int shown = stage.ShownPhotos();
    stage.ForgetPlays();
    // At 0.5 s a beat this is 0.2 s early. The press is judged Bad and spoils the triple, but does
    // not use up the target at 32.
    stage.Press(31.6);  // early for 32, out of reach
    EXPECT_EQ(stage.Count(Judgement::Bad), 1);
    EXPECT_TRUE(stage.Played(stage.script->cat->cameraFailSound));
    EXPECT_FALSE(stage.script->tripleOkay);
    EXPECT_EQ(stage.ShownPhotos(), shown) << "no photo";
    EXPECT_EQ(stage.script->TargetHead().beat, 32);
    // The third beat is still there to take, and with the triple spoilt no final sound plays.
    stage.RunTo(31.95);
    stage.ForgetPlays();
    stage.Press(32);
    // The presses at 30, 31 and 32 all count as Perfect; a spoilt triple loses its final sound,
    // not its judgements.
    EXPECT_EQ(stage.Count(Judgement::Perfect), 3);
    EXPECT_FALSE(stage.Played(stage.script->photos[0]->finalSound));
}

TEST(DozederAdadoviStage, ACleanTripleEndsOnTheFinalSoundAndItsFramesLeaveTogether) {
    Stage stage;
    for (double beat : {30.0, 31.0, 32.0}) {
        stage.RunTo(beat - 0.05);
        // Cleared before each press, so the final sound found after the loop must come from the
        // third one.
        stage.ForgetPlays();
        stage.Press(beat);
    }
    EXPECT_TRUE(stage.Played(stage.script->photos[0]->finalSound));
    const PhotoBoard& board = stage.script->photos[0]->Board();
    std::vector<PhotoScript*> frames;
    for (int slot = 1; slot <= 3; ++slot) {
        PhotoScript* frame = board.photos[static_cast<size_t>(slot)];
        ASSERT_NE(frame, nullptr) << slot;
        EXPECT_EQ(StateOf(frame->animator), "PhotoShow" + std::to_string(slot));
        // The pointers are kept because a leaving photo can give up its board slot, as the single
        // shot does with slot 0.
        frames.push_back(frame);
    }
    // The frames leave at beat 33, one beat after the last target. The first has then been up for
    // three beats, so it does not follow the single shot's rule of one beat after its own target.
    stage.RunTo(32.9);
    for (PhotoScript* frame : frames)
        EXPECT_NE(StateOf(frame->animator), "PhotoLeave");
    stage.RunTo(33.05);
    for (PhotoScript* frame : frames)
        EXPECT_EQ(StateOf(frame->animator), "PhotoLeave");
}

// A target counts as unpressed somewhere between 0.15 and 0.2 s after its beat. The empty frame is
// only shown: it adds no judgement, so Counted stays 0.
TEST(DozederAdadoviStage, AnUnpressedTargetShowsAnEmptyFrameAndIsNotCounted) {
    Stage stage;
    stage.RunTo(12.3);  // 0.15 s past 12
    EXPECT_EQ(stage.ShownPhotos(), 0);
    stage.RunTo(12.4);  // 0.2 s past
    stage.t.Frame();    // the empty frame's second step
    EXPECT_EQ(stage.ShownPhotos(), 1);
    PhotoScript* photo = stage.script->photos[0];
    EXPECT_EQ(StateOf(photo->animator, 3), "PhotoMissing");
    EXPECT_EQ(photo->Board().lastMiss, photo);
    EXPECT_EQ(stage.Counted(), 0);
    // The queue of unpressed targets has moved past 12 to the next target.
    EXPECT_EQ(stage.script->AlmostHead().beat, 19);

    // A triple's unpressed beat spoils it.
    stage.RunTo(30);
    // At beat 30 itself the first target can still be pressed; by 30.4, 0.2 s later, it is given
    // up and the triple is spoilt.
    EXPECT_TRUE(stage.script->tripleOkay);
    stage.RunTo(30.4);
    EXPECT_FALSE(stage.script->tripleOkay);
    EXPECT_EQ(stage.Counted(), 0);
}

TEST(DozederAdadoviStage, ABadPressTakesOverTheEmptyFramesSlot) {
    Stage stage;
    stage.RunTo(12.4);
    stage.t.Frame();
    PhotoScript* empty = stage.script->photos[0];
    ASSERT_EQ(empty->Board().lastMiss, empty);
    // The press is 0.25 s late. It is judged Bad, not Miss, and its own photo goes into the next
    // frame of the ring while the empty one returns to idle.
    stage.Press(12.5);  // half a beat after the unpressed 12
    EXPECT_EQ(stage.Count(Judgement::Bad), 1);
    EXPECT_EQ(empty->Board().lastMiss, nullptr);
    EXPECT_EQ(StateOf(empty->animator), "PhotoIdle");
    EXPECT_EQ(StateOf(stage.script->photos[1]->content, 0), "ContentBad");
}

TEST(DozederAdadoviStage, ThePhotoRingWrapsAround) {
    // Cut to four frames, the ring wraps within five shots, which keeps the run short.
    Stage stage([](DozederAdadoviScript& s) { s.photos.resize(4); });
    const std::vector<da::Target> targets = StageTargets();
    for (size_t i = 0; i < 5; ++i) {
        stage.RunTo(targets[i].beat - 0.05);
        stage.Press(targets[i].beat);
    }
    // Each frame shown takes the next drawing order: the fifth shot is the first frame again.
    EXPECT_EQ(stage.script->photos[0]->sortingGroup->SortingOrder(), 1008);
    EXPECT_EQ(stage.script->photos[1]->sortingGroup->SortingOrder(), 1002);
}

TEST(DozederAdadoviStage, MusicStartedAtBeat100DropsWhatCameBefore) {
    Stage stage([](DozederAdadoviScript& s) { s.jukebox->startBeat = 100; });
    // The full chart has 64 targets, as the ending table shows, so 28 of them lie before the start
    // beat. The total must shrink with them, or a start part-way could not reach a full score.
    EXPECT_EQ(stage.script->total, 36);
    EXPECT_EQ(stage.script->TargetHead().beat, 102);
    EXPECT_TRUE(stage.script->cat->hidden) << "the cat starts off deck";
    stage.At(100.2);
    EXPECT_EQ(StateOf(stage.script->canoe), "CanoeFloat");
}

TEST(DozederAdadoviStage, TheCueSoundsAreScheduledForTheWholeChart) {
    Stage stage;
    const auto& lib = *stage.t.lib;
    const DozederAdadoviScript& s = *stage.script;
    EXPECT_EQ(lib.SchedulesOf(s.bubbleSound->id).size(), 49u);
    EXPECT_EQ(lib.SchedulesOf(s.bounceSound->id).size(), 48u + 15u) << "not at 190";
    EXPECT_EQ(lib.SchedulesOf(s.doubleBellSound->id).size(), 5u);
    ASSERT_EQ(lib.SchedulesOf(s.kissSound->id).size(), 1u);
    EXPECT_EQ(lib.SchedulesOf(s.duplicateBounceSound->id).size(), 1u);
    // The kiss is scheduled but set to volume 0, while the duplicate bounce is set to 1, so of
    // these two only the bounce can be heard.
    EXPECT_EQ(lib.volumes.at(s.kissSound->id), 0);
    EXPECT_EQ(lib.volumes.at(s.duplicateBounceSound->id), 1);
}

// The co_return makes this a coroutine even though it never suspends, so its whole body is over in
// the first step.
StepRoutine NoYield(int& steps) {
    ++steps;
    co_return;
}

// The counter tells how far it got: 1 after the first step, 2 after the second, and 3 only if it
// were resumed once too often.
StepRoutine YieldTwice(int& steps) {
    ++steps;
    co_await NextFrame{};
    ++steps;
    co_await NextFrame{};
    ++steps;
}

// A split routine runs its first step at once and its second in a later frame, so it should yield
// exactly once. Both ways of breaking that are reported, and neither leaves anything in the queue.
TEST(DozederAdadoviStage, TwoStepRoutinesThatBreakTheSchemeAreReported) {
    Stage stage;
    log::Capture capture;
    int once = 0;
    stage.script->RunSplitRoutine(NoYield(once));
    EXPECT_EQ(once, 1);
    EXPECT_EQ(stage.script->PendingSecondSteps(), 1u) << "queued all the same";
    int twice = 0;
    stage.script->RunSplitRoutine(YieldTwice(twice));
    stage.t.Frame();
    // The second frame gives the routine a chance to be resumed again; the count staying at 2
    // shows that it was dropped.
    stage.t.Frame();
    EXPECT_EQ(twice, 2) << "not advanced after its second yield";
    EXPECT_EQ(stage.script->PendingSecondSteps(), 0u);
    const std::vector<std::string> messages = capture.Messages();
    auto count = [&](const char* m) { return std::count(messages.begin(), messages.end(), m); };
    EXPECT_EQ(count("Coroutine did not yield"), 1);
    EXPECT_EQ(count("Coroutine yielded a second time"), 1);
}

TEST(DozederAdadoviStage, TheRisingWaterLiftsDeckSkyAndSunAtTheirOwnRates) {
    Stage stage;
    SceneObject* water = stage.script->water;
    SceneObject* deck = stage.script->deck;
    Scene& scene = stage.t.Active();
    SceneObject* clouds = scene.Find("Clouds");
    SceneObject* sun = scene.Find("Sun");
    ASSERT_NE(clouds, nullptr);
    ASSERT_NE(sun, nullptr);
    // Clouds and sun are checked by how far they move, so their heights are taken before the water
    // starts to rise.
    const float cloudsStart = clouds->Position().y;
    const float sunStart = sun->Position().y;
    stage.At(7);
    EXPECT_FLOAT_EQ(water->LocalPosition().y, -2);
    EXPECT_FLOAT_EQ(deck->LocalPosition().y, -4.35f);
    // Beat 9.75 is the middle of 7 to 12.5, so a linear rise has water and deck at half their
    // starting depths: -2 / 2 = -1 and -4.35 / 2 = -2.175.
    stage.At(9.75);  // halfway
    EXPECT_NEAR(water->LocalPosition().y, -1, 1e-5);
    EXPECT_NEAR(deck->LocalPosition().y, -2.175f, 1e-5);
    stage.At(12.5);
    stage.t.Frame();
    EXPECT_FLOAT_EQ(water->LocalPosition().y, 0);
    EXPECT_FLOAT_EQ(deck->LocalPosition().y, 0);
    // While the water rises by 2, the clouds rise by 0.6 and the sun by 0.3, so the sun moves at
    // half the clouds' rate.
    EXPECT_NEAR(clouds->Position().y - cloudsStart, 0.6f, 1e-4);
    EXPECT_NEAR(sun->Position().y - sunStart, 0.3f, 1e-4);
}

TEST(DozederAdadoviStage, TheSeaLionsPictureReplacesThePhotographersAfterAnimation) {
    Stage stage;
    CatScript* cat = stage.script->cat;
    cat->useAlternate = true;
    // The name is read after a whole frame, since the animation also sets the picture and the
    // replacement has to win over it.
    stage.t.Frame();
    ASSERT_NE(cat->spriteRenderer->GetSprite(), nullptr);
    EXPECT_EQ(BaseSpriteName(cat->spriteRenderer->GetSprite()->Name()), "sealion_camera");
}

// --- The end of the stage

struct EndCase {
    const char* name;
    int perfects;  // the first targets pressed exactly
    int hits;      // the next ones pressed 50 ms late
    int strays;    // presses at nothing, two beats from any target
    const char* log;
    Verdict verdict;
    bool remark;
};

class DozederAdadoviEnding : public ::testing::TestWithParam<EndCase> {};

// The strays come first, then the exact presses, then the late ones, so the beats pressed never go
// backwards. Targets beyond perfects + hits are left unpressed, and that sum must not exceed the
// number of targets, because the list is indexed unchecked.
TEST_P(DozederAdadoviEnding, PressesGiveTheScoreLineVerdictAndRemark) {
    const EndCase& c = GetParam();
    Stage stage;
    log::Capture capture;
    for (int i = 0; i < c.strays; ++i)
        stage.Press(9 + 0.01 * i);
    const std::vector<da::Target> targets = StageTargets();
    for (int i = 0; i < c.perfects + c.hits; ++i)
        stage.Press(targets[static_cast<size_t>(i)].beat, i < c.perfects ? 0 : 0.05);
    stage.EndMusic();
    std::vector<std::string> lines;
    for (const std::string& m : capture.Messages()) {
        // Other messages may be captured too, so only score lines are kept; exactly one proves
        // that the ending did not run twice.
        if (m.rfind("Hits: ", 0) == 0) lines.push_back(m);
    }
    ASSERT_EQ(lines.size(), 1u) << "the ending runs once";
    EXPECT_EQ(lines[0], c.log);
    EXPECT_EQ(JudgementScript::verdict, c.verdict);
    // Compared as booleans, so a film remark that appears where none is expected fails as well as
    // one that is absent.
    EXPECT_EQ(JudgementScript::snark == da::ShotJudge::kFilmRemark, c.remark);
    EXPECT_TRUE(stage.script->quitting);
}

// The score is (hits - penalties) / total * 100: 60 hits with 2 penalties give 58 / 64 = 90.625.
// Penalties do not grow in proportion to misses, as 6 cost 2 and 32 cost 32. The 41 and 42 rows
// sit on either side of the border between TryAgain and Cool, and a single plain hit keeps the
// score at 100 but loses PurePerfect.
INSTANTIATE_TEST_SUITE_P(
    Table, DozederAdadoviEnding,
    ::testing::Values(
        EndCase{"AllPerfect", 64, 0, 0, "Hits: 64/64, Misses: 0, Penalties: 0 -> Score: 100",
                Verdict::PurePerfect, false},
        EndCase{"OnePlainHit", 63, 1, 0, "Hits: 64/64, Misses: 0, Penalties: 0 -> Score: 100",
                Verdict::Perfect, false},
        EndCase{"FourUnpressed", 60, 0, 0, "Hits: 60/64, Misses: 0, Penalties: 0 -> Score: 93.75",
                Verdict::Amazing, false},
        EndCase{"FourUnpressedSixStrays", 60, 0, 6,
                "Hits: 60/64, Misses: 6, Penalties: 2 -> Score: 90.625", Verdict::Amazing, false},
        EndCase{"FortyOne", 41, 0, 0, "Hits: 41/64, Misses: 0, Penalties: 0 -> Score: 64.0625",
                Verdict::TryAgain, false},
        EndCase{"FortyTwo", 42, 0, 0, "Hits: 42/64, Misses: 0, Penalties: 0 -> Score: 65.625",
                Verdict::Cool, false},
        EndCase{"AllThatFilm", 64, 0, 32, "Hits: 64/64, Misses: 32, Penalties: 32 -> Score: 50",
                Verdict::TryAgain, true}),
    [](const ::testing::TestParamInfo<EndCase>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace lumo
