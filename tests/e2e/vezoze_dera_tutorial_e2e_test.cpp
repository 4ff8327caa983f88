// The workshop tutorial run by the real executable: a first attempt without a press falls
// short and gets the general advice, the retry is hammered on every beat up to the goal, and
// the closing line leads into the stage.
#include "stages/vezoze_dera/vezoze_dera_conductor.h"
#include "support/test_support.h"

#include <fmt/format.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <string>
#include <vector>

namespace lumo {
namespace {

using C = VezozeDeraConductor;

TEST(VezozeDeraTutorialEndToEnd, AFailedAttemptThenAPassingOneLeadIntoTheStage) {
    test::TempDir dir;
    const auto log = dir / "log.jsonl";
    // Times in virtual seconds from the scene's first frame: the introduction opens at 2 s,
    // the first attempt's nails pass unhit, the advice and the encouragement are read, and the
    // second attempt (from 22.6 s) is hit on its first nine targets, a frame after each beat.
    std::string script =
        "scene VezozeDeraTutorial\n"
        "at 2.6 tap Space\n"
        "at 20.5 tap Space\n"
        "at 22.6 tap Space\n";
    constexpr double kSecondAttempt = 22.6 + 1.0 / 60;
    for (int target : {4, 5, 6, 12, 13, 14, 20, 21, 22})
        script +=
            fmt::format("at {0:.4f} tap Space\n", kSecondAttempt + 1.846154 + target * 60.0 / 130);
    script += "at 36.3 tap Space\n";
    const auto scriptFile = dir.Write("tutorial.txt", script);
    const test::ProcessResult result =
        test::RunLumo({"--headless", "--virtual-time", "--engine", "portable", "--scene",
                       "VezozeDeraTutorial", "--input-script", scriptFile.string(), "--log-json",
                       log.string(), "--data-dir", (dir / "data").string(), "--seconds", "41"});
    ASSERT_EQ(result.exitCode, 0) << result.output;

    std::vector<std::string> story;
    for (const std::string& m : test::LogMessages(log)) {
        if (m.starts_with("Dialogue: ") || m.starts_with("Tutorial attempt") ||
            m.starts_with("Loading scene: VezozeDera") || m == "原生调用成功") {
            story.push_back(m);
        }
    }
    const std::vector<std::string> expected = {
        std::string("Dialogue: ") + C::kIntroduction,
        "Tutorial attempt 1",
        "Tutorial attempt 1 fell short (early 0, late 0)",
        std::string("Dialogue: ") + C::kAdviceGeneral,
        std::string("Dialogue: ") + C::kBeforeRetry,
        "Tutorial attempt 2",
        "Tutorial attempt 2 reached the goal (early 0, late 0)",
        std::string("Dialogue: ") + C::kSuccess,
        "原生调用成功",
        "Loading scene: VezozeDera (async)",
    };
    EXPECT_EQ(story, expected) << result.output;
}

}  // namespace
}  // namespace lumo
