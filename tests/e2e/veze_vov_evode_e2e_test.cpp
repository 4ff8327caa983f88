// The birdhouse stage run by the real executable, headless in virtual time, with a tap exactly
// on every answer: a perfect score in the log, the results scene, the verdict in the save, and
// the stage select after the results.
#include "progress/progress.h"
#include "stages/veze_vov_evode/veze_vov_evode.h"
#include "support/test_support.h"

#include <fmt/format.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace lumo {
namespace {

const std::string kPerfectRun = std::string(LUMO_TEST_DATA) + "/veze_vov_evode/perfect_run.txt";

// The committed input script, made from the stage chart: one tap on each answer's beat.
std::string PerfectRunScript() {
    std::string script =
        "# Veze vov Evode: a tap of Space exactly on each of the stage's 36 answers.\n"
        "scene VezeVovEvode\n";
    for (float response : veze_vov_evode::ResponseBeats(veze_vov_evode::StageChart()))
        script += fmt::format("beat {0} tap Space\n", response);
    return script;
}

std::string ReadText(const std::string& path) {
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

TEST(VezeVovEvodeEndToEnd, TheCommittedPerfectRunFollowsTheChart) {
    EXPECT_EQ(ReadText(kPerfectRun), PerfectRunScript());
}

TEST(VezeVovEvodeEndToEnd, APerfectRunScoresPurePerfectSavesItAndReturnsToTheStageSelect) {
    test::TempDir dir;
    const auto log = dir / "log.jsonl";
    const auto data = dir / "data";
    // The music ends at beat 160 (87.3 s); the results take over about 3 s later and hand
    // over to the stage select some 12 s after that.
    std::string script = ReadText(kPerfectRun);
    script += "scene VezeVovEvodeJudgement\nat 8 tap Return\nat 11 tap Return\n";
    const auto input = dir.Write("run.txt", script);
    const test::ProcessResult result =
        test::RunLumo({"--headless", "--virtual-time", "--engine", "portable", "--scene",
                       "VezeVovEvode", "--input-script", input.string(), "--log-json", log.string(),
                       "--data-dir", data.string(), "--seconds", "112"});
    ASSERT_EQ(result.exitCode, 0) << result.output;
    const std::vector<std::string> messages = test::LogMessages(log);
    auto has = [&](const std::string& m) {
        return std::find(messages.begin(), messages.end(), m) != messages.end();
    };
    EXPECT_TRUE(has("Hits: 36/36, Misses: 0, Penalties: 0 -> Score: 100")) << result.output;
    EXPECT_TRUE(has("Updated results: 36/0/0/0 (stageCompleted=true)"));
    EXPECT_TRUE(has("Loading scene: VezeVovEvodeJudgement (async)"));
    EXPECT_TRUE(std::any_of(messages.begin(), messages.end(), [](const std::string& m) {
        return m.rfind("Loading scene: StageSelect", 0) == 0;
    })) << result.output;

    std::string error;
    const auto record = SaveStore::ReadRecord(data / "data" / "save.dat", &error);
    ASSERT_TRUE(record.has_value()) << error;
    EXPECT_EQ(record->highScores.Get(Stage::VezeVovEvode), Verdict::PurePerfect);
}

TEST(VezeVovEvodeEndToEnd, QuitLeavesForTheStageSelectWithoutAScore) {
    test::TempDir dir;
    const auto log = dir / "log.jsonl";
    const auto input = dir.Write("quit.txt", "scene VezeVovEvode\nat 3 tap Escape\n");
    const test::ProcessResult result =
        test::RunLumo({"--headless", "--virtual-time", "--engine", "portable", "--scene",
                       "VezeVovEvode", "--input-script", input.string(), "--log-json", log.string(),
                       "--data-dir", (dir / "data").string(), "--seconds", "6"});
    ASSERT_EQ(result.exitCode, 0) << result.output;
    const std::vector<std::string> messages = test::LogMessages(log);
    EXPECT_NE(std::find(messages.begin(), messages.end(), "Loading scene: StageSelect (sync)"),
              messages.end())
        << result.output;
    EXPECT_TRUE(std::none_of(messages.begin(), messages.end(),
                             [](const std::string& m) { return m.rfind("Hits: ", 0) == 0; }));
}

}  // namespace
}  // namespace lumo
