// The workshop stage run by the real executable, headless in virtual time, with a tap exactly
// on every target: a perfect score in the log, the results scene, and the verdict in the save.
#include "progress/progress.h"
#include "stages/vezoze_dera/vezoze_dera.h"
#include "support/test_support.h"

#include <fmt/format.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace lumo {
namespace {

const std::string kPerfectRun = std::string(LUMO_TEST_DATA) + "/vezoze_dera/perfect_run.txt";

// The committed input script, made from the stage chart: one tap on each target's beat.
std::string PerfectRunScript() {
    std::string script =
        "# Vezoze Dera: a tap of Space exactly on each of the stage's 103 targets.\n"
        "scene VezozeDera\n";
    for (float target : vezoze_dera::Targets(vezoze_dera::StageChart()))
        script += fmt::format("beat {0} tap Space\n", target);
    return script;
}

std::string ReadText(const std::string& path) {
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

TEST(VezozeDeraEndToEnd, TheCommittedPerfectRunFollowsTheChart) {
    EXPECT_EQ(ReadText(kPerfectRun), PerfectRunScript());
}

TEST(VezozeDeraEndToEnd, APerfectRunScoresPurePerfectAndSavesIt) {
    test::TempDir dir;
    const auto log = dir / "log.jsonl";
    const auto data = dir / "data";
    const test::ProcessResult result =
        test::RunLumo({"--headless", "--virtual-time", "--engine", "portable", "--scene",
                       "VezozeDera", "--input-script", kPerfectRun, "--log-json", log.string(),
                       "--data-dir", data.string(), "--seconds", "115"});
    ASSERT_EQ(result.exitCode, 0) << result.output;
    const std::vector<std::string> messages = test::LogMessages(log);
    auto has = [&](const std::string& m) {
        return std::find(messages.begin(), messages.end(), m) != messages.end();
    };
    EXPECT_TRUE(has("Hits: 103/103, Misses: 0, Penalties: 0 -> Score: 100")) << result.output;
    EXPECT_TRUE(has("Updated results: 103/0/0/0 (stageCompleted=true)"));
    EXPECT_TRUE(has("Loading scene: VezozeDeraJudgement (async)"));
    // The verdict is saved by the results scene when it opens.

    std::string error;
    const auto record = SaveStore::ReadRecord(data / "data" / "save.dat", &error);
    ASSERT_TRUE(record.has_value()) << error;
    EXPECT_EQ(record->highScores.Get(Stage::VezozeDera), Verdict::PurePerfect);
}

// A player whose presses land 120 ms late (0.26 beats at 130 bpm): out of the Hit window as
// they are, every one Perfect once that offset is calibrated and stored.
TEST(VezozeDeraEndToEnd, TheCalibratedInputOffsetIsTakenOffEveryPress) {
    for (const int offsetMs : {0, 120}) {
        test::TempDir dir;
        const auto log = dir / "log.jsonl";
        const auto data = dir / "data";
        std::filesystem::create_directories(data / "config");
        std::ofstream(data / "config" / "prefs.json")
            << fmt::format("{{\"InputOffsetMs\": {0}}}", offsetMs);
        std::string late = "scene VezozeDera\n";
        for (float target : vezoze_dera::Targets(vezoze_dera::StageChart()))
            late += fmt::format("beat {0} tap Space\n", target + 0.26f);
        const auto script = dir / "late.txt";
        std::ofstream(script) << late;
        const test::ProcessResult result =
            test::RunLumo({"--headless", "--virtual-time", "--engine", "portable", "--scene",
                           "VezozeDera", "--input-script", script.string(), "--log-json",
                           log.string(), "--data-dir", data.string(), "--seconds", "112"});
        ASSERT_EQ(result.exitCode, 0) << result.output;
        const std::vector<std::string> messages = test::LogMessages(log);
        const bool perfect =
            std::find(messages.begin(), messages.end(),
                      "Hits: 103/103, Misses: 0, Penalties: 0 -> Score: 100") != messages.end();
        EXPECT_EQ(perfect, offsetMs == 120) << "offset " << offsetMs << " ms";
    }
}

}  // namespace
}  // namespace lumo
