// A player's way through the workshop from the stage select, by the real executable: the card
// is confirmed, the title card hands over to the tutorial, the tutorial's first attempt falls
// short and its second reaches the goal, and the stage played on every beat reaches its results.
#include "stages/vezoze_dera/vezoze_dera.h"
#include "stages/vezoze_dera/vezoze_dera_conductor.h"
#include "support/test_support.h"

#include <fmt/format.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace lumo {
namespace {

using C = VezozeDeraConductor;

TEST(StageFlowEndToEnd, StageSelectTitleTutorialStageResults) {
    test::TempDir dir;
    const auto log = dir / "log.jsonl";
    // Each scene block counts from that scene's first frame; the tutorial's times are those of
    // its own end-to-end test.
    std::string script = "scene StageSelect\nat 4.0 tap Return\n";
    script += "scene VezozeDeraTutorial\nat 2.6 tap Space\nat 20.5 tap Space\nat 22.6 tap Space\n";
    for (int target : {4, 5, 6, 12, 13, 14, 20, 21, 22})
        script +=
            fmt::format("at {0:.4f} tap Space\n", 22.6 + 1.0 / 60 + 1.846154 + target * 60.0 / 130);
    script += "at 36.3 tap Space\nscene VezozeDera\n";
    for (float target : vezoze_dera::Targets(vezoze_dera::StageChart()))
        script += fmt::format("beat {0} tap Space\n", target);
    const auto scriptFile = dir.Write("flow.txt", script);
    const test::ProcessResult result =
        test::RunLumo({"--headless", "--virtual-time", "--engine", "portable", "--scene",
                       "StageSelect", "--input-script", scriptFile.string(), "--log-json",
                       log.string(), "--data-dir", (dir / "data").string(), "--seconds", "165"});
    ASSERT_EQ(result.exitCode, 0) << result.output;

    std::vector<std::string> story;
    for (const std::string& m : test::LogMessages(log)) {
        if (m.starts_with("Loading scene: ") || m.starts_with("Dialogue: ") ||
            m.starts_with("Hits: ")) {
            story.push_back(m);
        }
    }
    const std::vector<std::string> expected = {
        "Loading scene: VezozeDeraTitle (async)",
        "Loading scene: VezozeDeraTutorial (async)",
        std::string("Dialogue: ") + C::kIntroduction,
        std::string("Dialogue: ") + C::kAdviceGeneral,
        std::string("Dialogue: ") + C::kBeforeRetry,
        std::string("Dialogue: ") + C::kSuccess,
        "Loading scene: VezozeDera (async)",
        "Hits: 103/103, Misses: 0, Penalties: 0 -> Score: 100",
        "Loading scene: VezozeDeraJudgement (async)",
    };
    EXPECT_EQ(story, expected) << result.output;
}

}  // namespace
}  // namespace lumo
