// Escape at the very end of the workshop stage, through the real executable in headless
// virtual time with the committed perfect run: whichever of Quit and the stage's ending comes
// first decides where the player goes, and the other is dropped.
#include "progress/progress.h"
#include "support/test_support.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

namespace lumo {
namespace {

const std::string kPerfectRun = std::string(LUMO_TEST_DATA) + "/vezoze_dera/perfect_run.txt";

struct Played {
    std::vector<std::string> messages;
    std::optional<SaveData> saved;
    size_t Count(const std::string& prefix) const {
        return static_cast<size_t>(std::count_if(messages.begin(), messages.end(),
                                                 [&](auto& m) { return m.rfind(prefix, 0) == 0; }));
    }
};

// The perfect run with one more line, `escape`, played to the end of `seconds`.
Played PlayWithEscape(const test::TempDir& dir, const std::string& escape, double seconds) {
    std::ifstream in(kPerfectRun);
    std::stringstream script;
    script << in.rdbuf() << escape << "\n";
    const auto scriptFile = dir.Write("input.txt", script.str());
    const auto log = dir / "log.jsonl";
    const auto data = dir / "data";
    const test::ProcessResult result = test::RunLumo(
        {"--headless", "--virtual-time", "--engine", "portable", "--scene", "VezozeDera",
         "--input-script", scriptFile.string(), "--log-json", log.string(), "--data-dir",
         data.string(), "--seconds", std::to_string(seconds)});
    EXPECT_EQ(result.exitCode, 0) << result.output;
    Played run;
    run.messages = test::LogMessages(log);
    run.saved = SaveStore::ReadRecord(data / "data" / "save.dat");
    return run;
}

TEST(VezozeDeraLeavingEndToEnd, EscapeJustBeforeTheMusicEndsLeavesWithoutAVerdict) {
    test::TempDir dir;
    // Half a second before the last beat of the music: the stage select's load is still held
    // for its minimum wait when the music ends.
    const Played run = PlayWithEscape(dir, "beat 235.3 tap Escape", 115);
    EXPECT_EQ(run.Count("Loading scene: StageSelect (async)"), 1u);
    EXPECT_EQ(run.Count("Hits: "), 0u) << "the ending did not start";
    EXPECT_EQ(run.Count("Updated results"), 0u);
    EXPECT_EQ(run.Count("Loading scene: VezozeDeraJudgement"), 0u);
    ASSERT_TRUE(run.saved.has_value());
    EXPECT_EQ(run.saved->highScores.Get(Stage::VezozeDera), Verdict::TryAgain);
}

TEST(VezozeDeraLeavingEndToEnd, EscapeAfterTheMusicEndedKeepsThePurePerfect) {
    test::TempDir dir;
    // The music ends about 108.9 s into the scene; this Escape comes while the stage fades out.
    const Played run = PlayWithEscape(dir, "at 109.6 tap Escape", 115);
    EXPECT_EQ(run.Count("Hits: 103/103, Misses: 0, Penalties: 0 -> Score: 100"), 1u);
    EXPECT_EQ(run.Count("Loading scene: VezozeDeraJudgement (async)"), 1u);
    EXPECT_EQ(run.Count("Loading scene: StageSelect"), 0u);
    ASSERT_TRUE(run.saved.has_value());
    EXPECT_EQ(run.saved->highScores.Get(Stage::VezozeDera), Verdict::PurePerfect);
}

}  // namespace
}  // namespace lumo
