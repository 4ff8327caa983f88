// The sea stage run by the real executable, headless in virtual time, with a tap exactly on
// every target: a perfect score in the log, the results scene, and the verdict in the save.
#include "progress/progress.h"
#include "stages/dozeder_adadovi/dozeder_adadovi.h"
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

namespace da = dozeder_adadovi;

const std::string kPerfectRun = std::string(LUMO_TEST_DATA) + "/dozeder_adadovi/perfect_run.txt";

// The committed input script, made from the stage chart: one tap on each target's beat.
std::string PerfectRunScript() {
    std::string script =
        "# Dozeder Adadovi: a tap of Space exactly on each of the stage's 64 targets.\n"
        "scene DozederAdadovi\n";
    const da::Chart& chart = da::StageChart();
    for (const da::Target& target : da::Targets(chart.singles, chart.triples))
        script += fmt::format("beat {0} tap Space\n", target.beat);
    return script;
}

std::string ReadText(const std::string& path) {
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

TEST(DozederAdadoviEndToEnd, TheCommittedPerfectRunFollowsTheChart) {
    EXPECT_EQ(ReadText(kPerfectRun), PerfectRunScript());
}

TEST(DozederAdadoviEndToEnd, APerfectRunScoresPurePerfectAndSavesIt) {
    test::TempDir dir;
    const auto log = dir / "log.jsonl";
    const auto data = dir / "data";
    const test::ProcessResult result =
        test::RunLumo({"--headless", "--virtual-time", "--engine", "portable", "--scene",
                       "DozederAdadovi", "--input-script", kPerfectRun, "--log-json", log.string(),
                       "--data-dir", data.string(), "--seconds", "115"});
    ASSERT_EQ(result.exitCode, 0) << result.output;
    const std::vector<std::string> messages = test::LogMessages(log);
    auto has = [&](const std::string& m) {
        return std::find(messages.begin(), messages.end(), m) != messages.end();
    };
    EXPECT_TRUE(has("Hits: 64/64, Misses: 0, Penalties: 0 -> Score: 100")) << result.output;
    EXPECT_TRUE(has("Updated results: 64/0/0/0 (stageCompleted=true)"));
    EXPECT_TRUE(has("Loading scene: DozederAdadoviJudgement (async)"));
    for (const std::string& m : messages) {
        EXPECT_EQ(m.find("Coroutine"), std::string::npos) << m;
        EXPECT_EQ(m.find("Splash count"), std::string::npos) << m;
    }

    std::string error;
    const auto record = SaveStore::ReadRecord(data / "data" / "save.dat", &error);
    ASSERT_TRUE(record.has_value()) << error;
    EXPECT_EQ(record->highScores.Get(Stage::DozederAdadovi), Verdict::PurePerfect);
}

}  // namespace
}  // namespace lumo
