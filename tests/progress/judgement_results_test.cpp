/*
 * Checks how the results scene turns a finished stage into what the player sees. OpenResults
 * compares JS::verdict with the saved best and updates the record, ChooseBoard picks the panel
 * from the run totals, and FillBoard then writes the board's text and sticker. These steps share
 * the static state of JudgementScript and the record behind SaveDataManager::saveData, so the
 * scene fixture resets both around its tests. ChooseBoard also writes to the record, and
 * FillBoard's layout depends on that, so the tests call them in that order.
 */
#include "progress/judgement_results.h"

#include "platform/log/log.h"
#include "platform/prefs/prefs.h"
#include "progress/judgement_counts.h"
#include "progress/judgement_script.h"
#include "progress/save_data_manager.h"
#include "support/test_support.h"

#include <gtest/gtest.h>

#include <map>

namespace lumo {
namespace {

using JS = JudgementScript;

using progresstest::Counts;

using results::BoardPanel;

// The indices don't run in step: the three best verdicts share outcome 2 and sound 2, Perfect and
// PurePerfect share judgement 3, but the five stickers all differ. Only the sticker therefore
// tells Perfect from PurePerfect.
TEST(ResultsPresentation, Table) {
    struct Case {
        Verdict verdict;
        int judgement, outcome, sticker, sound;
        float delay;
    };
    const Case cases[] = {
        {Verdict::TryAgain, 0, 0, 0, 0, 2.8f},     {Verdict::Cool, 1, 1, 1, 1, 2.33f},
        {Verdict::Amazing, 2, 2, 2, 2, 1.74f},     {Verdict::Perfect, 3, 2, 3, 2, 1.74f},
        {Verdict::PurePerfect, 3, 2, 4, 2, 1.74f},
    };
    for (const Case& c : cases) {
        results::VerdictPresentation p = results::PresentationFor(c.verdict);
        EXPECT_EQ(p.shownAs, c.verdict);
        EXPECT_EQ(p.judgementIndex, c.judgement) << VerdictName(c.verdict);
        EXPECT_EQ(p.outcomeIndex, c.outcome) << VerdictName(c.verdict);
        EXPECT_EQ(p.stickerIndex, c.sticker) << VerdictName(c.verdict);
        EXPECT_EQ(p.soundIndex, c.sound) << VerdictName(c.verdict);
        EXPECT_EQ(p.promptDelay, c.delay) << VerdictName(c.verdict);
    }
}

// An integer cast to Verdict can hold a value with no enumerator. The lookup falls back to the
// whole TryAgain row, with shownAs naming the verdict used instead of the 9 passed in, and logs
// the bad number as an error.
TEST(ResultsPresentation, UnknownVerdictShowsAsTryAgain) {
    log::SetTerminal(false);
    log::Capture capture;
    results::VerdictPresentation p = results::PresentationFor(static_cast<Verdict>(9));
    EXPECT_EQ(p.shownAs, Verdict::TryAgain);
    EXPECT_EQ(p.stickerIndex, 0);
    EXPECT_EQ(p.promptDelay, 2.8f);
    EXPECT_TRUE(capture.Contains(log::Level::Error, "Unknown verdict: 9"));
    log::SetTerminal(true);
}

// The run state and a live save record, as the results scene finds them.
class ResultsSceneTest : public ::testing::Test {
protected:
    void SetUp() override {
        log::SetTerminal(false);
        JS::ResetRunState();
        // TryAgain is the lowest starting best, so a passing verdict in a test counts as a high
        // score unless the test stores a better one first.
        for (const DemoStage& demo : kDemoStages)
            record_.highScores.Set(demo.stage, Verdict::TryAgain);
        SaveDataManager::saveData = &record_;
    }
    // saveData points at a member of this fixture, so it is cleared before record_ is destroyed
    // and the next test can't reach a dead record.
    void TearDown() override {
        SaveDataManager::saveData = nullptr;
        JS::ResetRunState();
        log::SetTerminal(true);
    }
    // A complete run: the three stages in order, each with `verdict` and the given counts.
    void PlayRun(Verdict verdict, int almosts, int misses) {
        // The order matters: the run survives only when each stage follows the one before it.
        // Starting with Dozeder Adadovi also clears the totals, so a second PlayRun in one test
        // doesn't add to the first.
        const SceneKey order[] = {SceneKey::DozederAdadovi, SceneKey::VezozeDera,
                                  SceneKey::VezeVovEvode};
        for (SceneKey key : order) {
            JS::StartStage(key);
            // SetResults expects scored misses with the almosts included and takes them out again.
            // With 1 almost and 2 misses it is passed 3, and the run gains 1 almost and 2 misses.
            JS::SetResults(verdict, Counts(20, 3, almosts), almosts + misses);
        }
    }

    test::TempDir dir_;
    // Built from dir_, so it must stay declared after it.
    Prefs prefs_{dir_ / "prefs.json"};
    SaveData record_;
    log::Capture capture_;
};

// Taking the line empties JS::snark, so the second call falls back to the caller's default.
TEST_F(ResultsSceneTest, SnarkShowsOnce) {
    JS::snark = "We didn't need a jackhammer.";
    EXPECT_EQ(results::TakeFlavourLine("Good."), "We didn't need a jackhammer.");
    EXPECT_TRUE(JS::snark.empty());
    EXPECT_EQ(results::TakeFlavourLine("Good."), "Good.");
}

TEST_F(ResultsSceneTest, BetterVerdictIsSavedAndFlagged) {
    record_.highScores.Set(Stage::VezozeDera, Verdict::Cool);
    JS::verdict = Verdict::Perfect;
    results::ResultsOpening opening = results::OpenResults(prefs_, Stage::VezozeDera);
    // best is the verdict saved before this opening, although the same call has already put
    // Perfect into the record.
    EXPECT_EQ(opening.best, Verdict::Cool);
    EXPECT_TRUE(opening.highScore);
    EXPECT_TRUE(JS::highScore);
    EXPECT_EQ(record_.highScores.Get(Stage::VezozeDera), Verdict::Perfect);

    // The same or worse keeps the best.
    for (Verdict v : {Verdict::Perfect, Verdict::TryAgain}) {
        // Perfect ties with the saved best and TryAgain is below it. Only a strictly better
        // verdict counts, and JS::highScore must drop back to false after the earlier success.
        JS::verdict = v;
        opening = results::OpenResults(prefs_, Stage::VezozeDera);
        EXPECT_FALSE(opening.highScore);
        EXPECT_FALSE(JS::highScore);
        EXPECT_EQ(record_.highScores.Get(Stage::VezozeDera), Verdict::Perfect);
    }
}

// The reset run state leaves JS::verdict at Amazing, which beats the TryAgain stored by SetUp and
// so is flagged as a high score.
TEST_F(ResultsSceneTest, OpenedWithoutAStageShowsAmazing) {
    results::ResultsOpening opening = results::OpenResults(prefs_, Stage::VezozeDera);
    EXPECT_EQ(results::PresentationFor(JS::verdict).shownAs, Verdict::Amazing);
    EXPECT_TRUE(opening.highScore);
}

TEST_F(ResultsSceneTest, DemoEndOnceWhenAllThreePassOutsideARun) {
    record_.highScores.Set(Stage::DozederAdadovi, Verdict::Cool);
    record_.highScores.Set(Stage::VezeVovEvode, Verdict::Amazing);
    JS::StartStage(SceneKey::VezozeDera);  // no run
    JS::verdict = Verdict::TryAgain;
    JS::SetResults(JS::verdict, Counts(1, 1, 1), 50);
    results::ResultsOpening opening = results::OpenResults(prefs_, Stage::VezozeDera);
    EXPECT_FALSE(opening.showDemoEnd);  // Vezoze Dera has not passed yet
    EXPECT_EQ(results::ChooseBoard(opening.showDemoEnd), BoardPanel::None);

    // Vezoze Dera opened without Dozeder Adadovi before it leaves no streak, so the board that
    // appears below can't be the run's totals.
    JS::StartStage(SceneKey::VezozeDera);
    JS::verdict = Verdict::Cool;
    JS::SetResults(JS::verdict, Counts(80, 0, 0), 23);
    opening = results::OpenResults(prefs_, Stage::VezozeDera);
    EXPECT_TRUE(opening.showDemoEnd);
    EXPECT_TRUE(record_.demoComplete);
    EXPECT_EQ(results::ChooseBoard(opening.showDemoEnd), BoardPanel::Message);
    EXPECT_FALSE(record_.fullResults);

    // The verdicts are unchanged, but demoComplete is already set in the record, and the message
    // doesn't come a second time.
    opening = results::OpenResults(prefs_, Stage::VezozeDera);
    EXPECT_FALSE(opening.showDemoEnd);
    EXPECT_EQ(results::ChooseBoard(opening.showDemoEnd), BoardPanel::None);
}

TEST_F(ResultsSceneTest, CompleteRunShowsTheTotals) {
    PlayRun(Verdict::Amazing, 1, 2);
    JS::verdict = Verdict::Amazing;
    results::ResultsOpening opening = results::OpenResults(prefs_, Stage::VezeVovEvode);
    EXPECT_EQ(results::ChooseBoard(opening.showDemoEnd), BoardPanel::Results);
    EXPECT_FALSE(record_.fullResults);
    EXPECT_EQ(record_.demoBest, Verdict::Amazing);

    // Three lines: perfects and hits as one sum, the first label line dropped.
    results::BoardContents board = results::FillBoard("Perfect\nHit\nAlmost\nMiss");
    EXPECT_EQ(board.judgementsText, "Hit\nAlmost\nMiss");
    // Three stages of 20 perfects and 3 hits give 60 + 9 = 69. Almosts are 3 x 1 = 3, and misses
    // are 3 x (3 - 1) = 6.
    EXPECT_EQ(board.resultsText, "69\n3\n6");
    EXPECT_EQ(board.overallSticker, 2);
}

TEST_F(ResultsSceneTest, CleanRunShowsFourLinesFromThenOn) {
    PlayRun(Verdict::Perfect, 0, 0);
    // No OpenResults call comes first here, so it is ChooseBoard itself that sets fullResults and
    // demoBest.
    EXPECT_EQ(results::ChooseBoard(false), BoardPanel::Results);
    EXPECT_TRUE(record_.fullResults);
    EXPECT_EQ(record_.demoBest, Verdict::Perfect);
    results::BoardContents board = results::FillBoard("Perfect\nHit\nAlmost\nMiss");
    EXPECT_EQ(board.judgementsText, "Perfect\nHit\nAlmost\nMiss");
    EXPECT_EQ(board.resultsText, "60\n9\n0\n0");
    EXPECT_EQ(board.overallSticker, 3);

    // A weaker later run neither clears fullResults nor lowers demoBest.
    PlayRun(Verdict::Cool, 4, 4);
    EXPECT_EQ(results::ChooseBoard(false), BoardPanel::Results);
    EXPECT_TRUE(record_.fullResults);
    EXPECT_EQ(record_.demoBest, Verdict::Perfect);
    // The layout follows the saved fullResults and not this run's quality, so four lines remain.
    // Each stage passes 8 scored misses, 4 of them almosts, which makes 12 and 12 over three
    // stages. The sticker is still this run's own: 1 for Cool.
    board = results::FillBoard("Perfect\nHit\nAlmost\nMiss");
    EXPECT_EQ(board.resultsText, "60\n9\n12\n12");
    EXPECT_EQ(board.overallSticker, 1);
}

TEST_F(ResultsSceneTest, RunEndingInTryAgainHasNoBoard) {
    PlayRun(Verdict::Cool, 0, 0);
    // The streak still stands at the last stage, so reaching the end isn't enough for a board: the
    // final result must be a pass too.
    JS::SetResults(Verdict::TryAgain, Counts(0, 0, 0), 0);  // as if the birds had failed
    EXPECT_EQ(results::ChooseBoard(false), BoardPanel::None);
}

// TryAgain is a real verdict but not a valid minimum for a finished run, so it is logged as an
// error like the out-of-range -3. The message uses the name when there is one and the number
// otherwise.
TEST_F(ResultsSceneTest, InvalidMinVerdictUsesStickerZero) {
    JS::minVerdict = Verdict::TryAgain;
    EXPECT_EQ(results::FillBoard("a\nb").overallSticker, 0);
    EXPECT_TRUE(capture_.Contains(log::Level::Error, "Invalid minVerdict: TryAgain"));
    JS::minVerdict = static_cast<Verdict>(-3);
    EXPECT_EQ(results::FillBoard("a\nb").overallSticker, 0);
    EXPECT_TRUE(capture_.Contains(log::Level::Error, "Invalid minVerdict: -3"));
    // Without a line break nothing is dropped.
    EXPECT_EQ(results::FillBoard("labels").judgementsText, "labels");
}

TEST(ResultsMusicFades, ClampedRatios) {
    EXPECT_EQ(results::MusicFadeInVolume(0, 1), 0.0f);
    EXPECT_FLOAT_EQ(results::MusicFadeInVolume(0.25, 1), 0.25f);
    EXPECT_EQ(results::MusicFadeInVolume(1.5, 1), 1.0f);
    // A zero length gives full volume at once instead of dividing by zero.
    EXPECT_EQ(results::MusicFadeInVolume(0.1, 0), 1.0f);
    // The fade-out takes only the elapsed time and runs over one second: 1 - 0.75 = 0.25, held at
    // 0 after that.
    EXPECT_FLOAT_EQ(results::MusicFadeOutVolume(0.75), 0.25f);
    EXPECT_EQ(results::MusicFadeOutVolume(2), 0.0f);
}

}  // namespace
}  // namespace lumo
