/*
 * Checks the bookkeeping that JudgementScript keeps between stages and the way it finds saved
 * verdicts. StartStage decides whether the three-stage streak goes on or is reset, and SetResults
 * adds a stage's counts to the run and lowers minVerdict. LoadVerdict looks in the save record,
 * then under the current preference key, then under the legacy keys, moving what it finds there to
 * the current key. The run state is static, so the first fixture resets it before and after each
 * test. Many expectations read the log, since the reasons for a reset appear only there.
 */
#include "progress/judgement_script.h"

#include "platform/log/log.h"
#include "platform/prefs/prefs.h"
#include "progress/judgement_counts.h"
#include "progress/save_data_manager.h"
#include "support/test_support.h"

#include <gtest/gtest.h>

#include <map>

#include <variant>
#include <vector>

namespace lumo {
namespace {

using JS = JudgementScript;

using progresstest::Counts;

// JudgementScript's run state is static and outlives a test, so it is reset on both sides: before,
// against leftovers from other suites, and after, to leave none behind.
class RunBookkeepingTest : public ::testing::Test {
protected:
    void SetUp() override {
        log::SetTerminal(false);
        JS::ResetRunState();
    }
    void TearDown() override {
        JS::ResetRunState();
        log::SetTerminal(true);
    }
    log::Capture capture_;
};

TEST_F(RunBookkeepingTest, ProgramStartValues) {
    EXPECT_EQ(JS::verdict, Verdict::Amazing);
    EXPECT_TRUE(JS::snark.empty());
    EXPECT_FALSE(JS::highScore);
    EXPECT_EQ(JS::streakStage, SceneKey::Invalid);
    EXPECT_FALSE(JS::stageCompleted);
    EXPECT_EQ(JS::perfects + JS::hits + JS::almosts + JS::misses, 0);
    // The highest verdict is the neutral start for a running minimum: the first result can only
    // equal or lower it.
    EXPECT_EQ(JS::minVerdict, Verdict::PurePerfect);
}

TEST_F(RunBookkeepingTest, SetResultsSumsAndLogs) {
    // Almosts are part of the stage's scored misses: the run counts them once.
    JS::SetResults(Verdict::Cool, Counts(60, 10, 5), 33);
    EXPECT_EQ(JS::perfects, 60);
    EXPECT_EQ(JS::hits, 10);
    EXPECT_EQ(JS::almosts, 5);
    // 33 scored misses less the 5 almosts among them leave 28.
    EXPECT_EQ(JS::misses, 28);
    EXPECT_EQ(JS::minVerdict, Verdict::Cool);
    EXPECT_TRUE(JS::stageCompleted);
    EXPECT_TRUE(
        capture_.Contains(log::Level::Info, "Updated results: 60/10/5/28 (stageCompleted=true)"));

    JS::SetResults(Verdict::PurePerfect, Counts(36, 0, 0), 0);
    EXPECT_EQ(JS::perfects, 96);
    EXPECT_EQ(JS::minVerdict, Verdict::Cool);  // the lowest verdict stays

    // A failed stage still adds its counts: 96 + 1 perfects, 10 + 1 hits, 5 + 1 almosts and 28 +
    // (50 - 1) = 77 misses. Only stageCompleted turns false.
    JS::SetResults(Verdict::TryAgain, Counts(1, 1, 1), 50);
    EXPECT_FALSE(JS::stageCompleted);
    EXPECT_EQ(JS::minVerdict, Verdict::TryAgain);
    EXPECT_TRUE(capture_.Contains("Updated results: 97/11/6/77 (stageCompleted=false)"));
}

// One step of a player's session: a title card opens, or a stage ends with a verdict.
struct Card {
    SceneKey stage;
};
// Replayed as SetResults with ten perfects and no misses, so only the verdict varies between
// results.
struct Result {
    Verdict verdict;
};
using Step = std::variant<Card, Result>;

// One scripted session and the state expected after its last step. The name becomes part of the
// test's name, so GoogleTest needs it to be unique and made of letters and digits.
struct RunCase {
    const char* name;
    std::vector<Step> steps;
    SceneKey streakStage;
    // Reset reasons logged, in order.
    std::vector<std::string> resets;
    int perfects;  // run total at the end (each result adds 10 perfects)
    Verdict minVerdict;
};

// Each list of resets begins with "未完成" (not finished), because the program starts with
// stageCompleted false and the first card finds no finished stage. A card can then cause a second
// reset: Dozeder Adadovi starts a new challenge whatever came before, Vezoze Dera needs the streak
// to be at Dozeder Adadovi, and Veze Vov Evode needs it at Vezoze Dera. A stage opened out of
// order leaves the streak Invalid, yet its own result is still added, as the 10 perfects of
// VezozeDeraFirstKeepsItsResults show.
const RunCase kRunCases[] = {
    {"CompleteRunAdvances",
     {Card{SceneKey::DozederAdadovi}, Result{Verdict::Cool}, Card{SceneKey::VezozeDera},
      Result{Verdict::PurePerfect}, Card{SceneKey::VezeVovEvode}, Result{Verdict::Amazing}},
     SceneKey::VezeVovEvode,
     {"未完成", "开始新的挑战"},
     30,
     Verdict::Cool},
    {"VezozeDeraFirstThenBirdsResetsTwice",
     {Card{SceneKey::VezozeDera}, Result{Verdict::Perfect}, Card{SceneKey::VezeVovEvode}},
     SceneKey::Invalid,
     {"未完成", "玩家选择了锤子时间", "玩家选择了和小鸟交流"},
     0,
     Verdict::PurePerfect},
    {"VezozeDeraFirstKeepsItsResults",
     {Card{SceneKey::VezozeDera}, Result{Verdict::Perfect}},
     SceneKey::Invalid,
     {"未完成", "玩家选择了锤子时间"},
     10,
     Verdict::Perfect},
    {"TryAgainBreaksTheRun",
     {Card{SceneKey::DozederAdadovi}, Result{Verdict::Cool}, Card{SceneKey::VezozeDera},
      Result{Verdict::TryAgain}, Card{SceneKey::VezeVovEvode}},
     SceneKey::Invalid,
     {"未完成", "开始新的挑战", "未完成", "玩家选择了和小鸟交流"},
     0,
     Verdict::PurePerfect},
    {"LeavingWithoutAResultBreaksTheRun",
     {Card{SceneKey::DozederAdadovi}, Result{Verdict::Amazing}, Card{SceneKey::VezozeDera},
      Card{SceneKey::VezozeDera}},
     SceneKey::Invalid,
     {"未完成", "开始新的挑战", "未完成", "玩家选择了锤子时间"},
     0,
     Verdict::PurePerfect},
    {"DozederAdadoviAlwaysStartsAfresh",
     {Card{SceneKey::DozederAdadovi}, Result{Verdict::Cool}, Card{SceneKey::DozederAdadovi},
      Result{Verdict::Amazing}},
     SceneKey::DozederAdadovi,
     {"未完成", "开始新的挑战", "开始新的挑战"},
     10,
     Verdict::Amazing},
    {"OutOfOrderBirdsAfterDozederAdadovi",
     {Card{SceneKey::DozederAdadovi}, Result{Verdict::Cool}, Card{SceneKey::VezeVovEvode}},
     SceneKey::Invalid,
     {"未完成", "开始新的挑战", "玩家选择了和小鸟交流"},
     0,
     Verdict::PurePerfect},
    {"OtherKeysOnlyCheckCompletion",
     {Card{SceneKey::DozederAdadovi}, Result{Verdict::Cool}, Card{SceneKey::TitleScreen}},
     SceneKey::DozederAdadovi,
     {"未完成", "开始新的挑战"},
     10,
     Verdict::Cool},
    {"RunAfterCompleteRunRestarts",
     {Card{SceneKey::DozederAdadovi}, Result{Verdict::Cool}, Card{SceneKey::VezozeDera},
      Result{Verdict::Cool}, Card{SceneKey::VezeVovEvode}, Result{Verdict::Cool},
      Card{SceneKey::VezeVovEvode}},
     SceneKey::Invalid,
     {"未完成", "开始新的挑战", "玩家选择了和小鸟交流"},
     0,
     Verdict::PurePerfect},
};

// RunBookkeepingTest already derives from testing::Test, so only the parameter interface is added;
// TestWithParam would bring in a second Test base.
class RunCaseTest : public RunBookkeepingTest, public ::testing::WithParamInterface<RunCase> {};

// Replays the steps, then compares the end state and the reset reasons recovered from the log. The
// whole list is compared, so an extra, missing or reordered reset fails even when the final totals
// agree.
TEST_P(RunCaseTest, StreakAndTotals) {
    const RunCase& c = GetParam();
    for (const Step& step : c.steps) {
        if (auto* card = std::get_if<Card>(&step)) {
            JS::StartStage(card->stage);
        } else {
            JS::SetResults(std::get<Result>(step).verdict, Counts(10, 0, 0), 0);
        }
    }
    EXPECT_EQ(JS::streakStage, c.streakStage);
    EXPECT_EQ(JS::perfects, c.perfects);
    EXPECT_EQ(JS::minVerdict, c.minVerdict);
    std::vector<std::string> resets;
    const std::string prefix = "Resetting streak because ";
    for (const std::string& message : capture_.Messages()) {
        if (message.starts_with(prefix)) {
            // Cuts the reason out from between the prefix and the stage suffix. The position found
            // counts from the start of the message, so the prefix length is taken off to get a
            // length. If the suffix were absent, substr would keep the rest of the message and the
            // comparison would fail.
            resets.push_back(
                message.substr(prefix.size(), message.find(" (streakStage=") - prefix.size()));
        }
    }
    EXPECT_EQ(resets, c.resets);
}

INSTANTIATE_TEST_SUITE_P(Runs, RunCaseTest, ::testing::ValuesIn(kRunCases),
                         [](const auto& info) { return std::string(info.param.name); });

// The message must name the stage the streak was at, so ResetStreak has to log before it sets
// streakStage to Invalid. The counts 5, 6, 7 and 20 - 7 = 13 are all nonzero beforehand, so the
// reset has something to clear in each total.
TEST_F(RunBookkeepingTest, ResetStreakNamesTheStageItLeaves) {
    JS::StartStage(SceneKey::DozederAdadovi);
    JS::SetResults(Verdict::Cool, Counts(5, 6, 7), 20);
    JS::StartStage(SceneKey::VezozeDera);
    // Drops the messages from the two StartStage calls, which log resets of their own.
    capture_.Clear();
    JS::ResetStreak("test");
    EXPECT_EQ(capture_.Messages(),
              std::vector<std::string>{"Resetting streak because test (streakStage=VezozeDera)"});
    EXPECT_EQ(JS::perfects + JS::hits + JS::almosts + JS::misses, 0);
    EXPECT_EQ(JS::minVerdict, Verdict::PurePerfect);
    EXPECT_EQ(JS::streakStage, SceneKey::Invalid);
}

// --- Verdicts in the save record and the preferences

class LoadVerdictTest : public ::testing::Test {
protected:
    void SetUp() override { log::SetTerminal(false); }
    void TearDown() override { log::SetTerminal(true); }

    test::TempDir dir_;
    // Initialised from dir_, so it must be declared after it. Each test gets its own preferences
    // file.
    Prefs prefs_{dir_ / "prefs.json"};
    log::Capture capture_;
};

TEST_F(LoadVerdictTest, VerdictKeyUsesTheStageName) {
    EXPECT_EQ(JS::VerdictKey(Stage::VezeVovEvode), "Verdict.VezeVovEvode");
    EXPECT_EQ(JS::VerdictKey(Stage::DozederAdadovi), "Verdict.DozederAdadovi");
}

// Three sources hold three different verdicts, so the answer shows which one was used. When the
// record has the stage, neither preference is changed and the legacy key isn't migrated.
TEST_F(LoadVerdictTest, RecordAnswersFirst) {
    SaveData record;
    record.highScores.Set(Stage::VezozeDera, Verdict::Cool);
    prefs_.SetInt("Verdict.VezozeDera", 4);
    prefs_.SetInt("VezozeDera", 3);
    EXPECT_EQ(JS::LoadVerdict(prefs_, &record, Stage::VezozeDera, SceneKey::VezozeDeraTitle),
              Verdict::Cool);
    EXPECT_EQ(prefs_.GetInt("Verdict.VezozeDera"), 4);
    EXPECT_TRUE(prefs_.HasKey("VezozeDera"));
    // A record without the stage falls through to the preferences.
    EXPECT_EQ(JS::LoadVerdict(prefs_, &record, Stage::DozederAdadovi), Verdict::TryAgain);
}

TEST_F(LoadVerdictTest, CurrentKeyBeforeLegacyKeys) {
    prefs_.SetInt("Verdict.VezozeDera", 3);
    prefs_.SetInt("VezozeDera", 1);
    EXPECT_EQ(JS::LoadVerdict(prefs_, nullptr, Stage::VezozeDera, SceneKey::VezozeDeraTitle),
              Verdict::Perfect);
    EXPECT_TRUE(prefs_.HasKey("VezozeDera"));  // not reached, so not migrated
    EXPECT_EQ(capture_.Count("Loaded legacy verdict for VezozeDera"), 0u);
}

// Migration writes the value under the current key, removes the old key and logs at error level.
// The default of -1 in GetInt tells a stored value from a missing key.
TEST_F(LoadVerdictTest, BareStageNameIsMigrated) {
    prefs_.SetInt("VezozeDera", 2);
    EXPECT_EQ(JS::LoadVerdict(prefs_, nullptr, Stage::VezozeDera, SceneKey::VezozeDeraTitle),
              Verdict::Amazing);
    EXPECT_TRUE(capture_.Contains(log::Level::Error, "Loaded legacy verdict for VezozeDera"));
    EXPECT_FALSE(prefs_.HasKey("VezozeDera"));
    EXPECT_EQ(prefs_.GetInt("Verdict.VezozeDera", -1), 2);
    // Read once: the next call finds the new key.
    capture_.Clear();
    EXPECT_EQ(JS::LoadVerdict(prefs_, nullptr, Stage::VezozeDera), Verdict::Amazing);
    EXPECT_TRUE(capture_.Messages().empty());
}

// A zero under the bare stage name is migrated but doesn't end the search. The scene key's 4 is
// read next and replaces the 0 under the current key, so both old keys go and both are logged.
TEST_F(LoadVerdictTest, SceneKeyNameIsMigratedAfterAZeroStageName) {
    prefs_.SetInt("VezeVovEvode", 0);
    prefs_.SetInt("VezeVovEvodeTitle", 4);
    EXPECT_EQ(JS::LoadVerdict(prefs_, nullptr, Stage::VezeVovEvode, SceneKey::VezeVovEvodeTitle),
              Verdict::PurePerfect);
    EXPECT_TRUE(capture_.Contains(log::Level::Error, "Loaded legacy verdict for VezeVovEvode"));
    EXPECT_TRUE(
        capture_.Contains(log::Level::Error, "Loaded legacy verdict for VezeVovEvodeTitle"));
    EXPECT_FALSE(prefs_.HasKey("VezeVovEvode"));
    EXPECT_FALSE(prefs_.HasKey("VezeVovEvodeTitle"));
    EXPECT_EQ(prefs_.GetInt("Verdict.VezeVovEvode", -1), 4);
}

// The scene key's name is looked up only when the caller passes that key. The first call therefore
// returns TryAgain and leaves the old entry, which the second call can still migrate.
TEST_F(LoadVerdictTest, SceneKeyOnlyWhenGiven) {
    prefs_.SetInt("DozederAdadoviTitle", 3);
    EXPECT_EQ(JS::LoadVerdict(prefs_, nullptr, Stage::DozederAdadovi), Verdict::TryAgain);
    EXPECT_TRUE(prefs_.HasKey("DozederAdadoviTitle"));
    EXPECT_EQ(
        JS::LoadVerdict(prefs_, nullptr, Stage::DozederAdadovi, SceneKey::DozederAdadoviTitle),
        Verdict::Perfect);
    EXPECT_FALSE(prefs_.HasKey("DozederAdadoviTitle"));
}

TEST_F(LoadVerdictTest, ZeroSceneKeyValueIsMigratedToo) {
    prefs_.SetInt("VezozeDeraTitle", 0);
    EXPECT_EQ(JS::LoadVerdict(prefs_, nullptr, Stage::VezozeDera, SceneKey::VezozeDeraTitle),
              Verdict::TryAgain);
    EXPECT_FALSE(prefs_.HasKey("VezozeDeraTitle"));
    // The stored 0 must be told from an absent key, which would give the default of -1.
    EXPECT_EQ(prefs_.GetInt("Verdict.VezozeDera", -1), 0);
}

// A bad value under the current key doesn't stop the search: 9 is reported and skipped, then the
// legacy -7 likewise. The result is TryAgain, and the current key ends at 0, so the 9 is gone from
// the preferences.
TEST_F(LoadVerdictTest, ValuesOutsideTheEnumerationAreIgnored) {
    // Such a value would make the save file unreadable once it reached the record.
    prefs_.SetInt("Verdict.VezozeDera", 9);
    prefs_.SetInt("VezozeDera", -7);
    EXPECT_EQ(JS::LoadVerdict(prefs_, nullptr, Stage::VezozeDera), Verdict::TryAgain);
    EXPECT_TRUE(capture_.Contains(log::Level::Warning,
                                  "Ignoring the verdict 9 stored under Verdict.VezozeDera"));
    EXPECT_TRUE(
        capture_.Contains(log::Level::Warning, "Ignoring the verdict -7 stored under VezozeDera"));
    EXPECT_EQ(prefs_.GetInt("Verdict.VezozeDera", -1), 0);
}

TEST_F(LoadVerdictTest, SaveAndDeleteVerdictChangeTheLiveRecord) {
    SaveData record;
    SaveDataManager::saveData = &record;
    JS::SaveVerdict(Stage::VezozeDera, Verdict::Perfect);
    // This overload takes no record and reads the live one through SaveDataManager::saveData. The
    // preferences are empty here, so Perfect can only have come from the record.
    EXPECT_EQ(JS::LoadVerdict(prefs_, Stage::VezozeDera), Verdict::Perfect);
    JS::DeleteVerdict(Stage::VezozeDera);
    EXPECT_FALSE(record.highScores.Contains(Stage::VezozeDera));
    // The record is a local variable, so the static pointer must not outlast this test. Clearing
    // it also sets up the check below.
    SaveDataManager::saveData = nullptr;

    // Without a record there is nowhere to keep it: said, not crashed.
    JS::SaveVerdict(Stage::VezozeDera, Verdict::Perfect);
    EXPECT_TRUE(capture_.Contains(log::Level::Warning,
                                  "No save data to keep the verdict of VezozeDera in"));
}

// The legacy entry stays, so a later LoadVerdict without a record would find it and migrate it
// again.
TEST_F(LoadVerdictTest, DeleteVerdictKeyOnlyTheCurrentKey) {
    prefs_.SetInt("Verdict.VezozeDera", 2);
    prefs_.SetInt("VezozeDera", 2);
    JS::DeleteVerdictKey(prefs_, Stage::VezozeDera);
    EXPECT_FALSE(prefs_.HasKey("Verdict.VezozeDera"));
    EXPECT_TRUE(prefs_.HasKey("VezozeDera"));
}

}  // namespace
}  // namespace lumo
