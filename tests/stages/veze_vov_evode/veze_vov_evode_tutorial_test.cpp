/*
 * Checks which line the tutorial's conductor picks after an attempt, and that quitting leads on to
 * the stage. The first test calls the line functions directly with an exercise and a mistake
 * count. The second runs the whole program headless with a scripted key press and judges it by its
 * log alone.
 */
#include "stages/veze_vov_evode/veze_vov_evode_tutorial.h"

#include "support/test_support.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

namespace lumo {
namespace {

using C = VezeVovEvodeConductor;

// `count` as the routine holds it after a failure: the exercise lowered by one.
TEST(VezeVovEvodeConductor, TheLineAfterAnAttempt) {
    struct Case {
        int count;
        int mistakes;
        std::string failed;
    };
    // Four mistakes bring the special line where exercises 0 and 2 have one; three do not.
    // Exercise 1 keeps its single line even with nine. Counts outside the exercises give an empty
    // line.
    const Case failed[] = {
        {-1, 3, C::kFailed0},
        {-1, 4, C::kFailed0Mistakes},
        {0, 9, C::kFailed1},
        {1, 0, C::kFailed2},
        {1, 5, C::kFailed2Mistakes},
        {2, 4, C::kFailed3},
        {3, 0, ""},
        {-2, 0, ""},
    };
    for (const Case& c : failed)
        EXPECT_EQ(C::FailedLine(c.count, c.mistakes), c.failed) << c.count << "/" << c.mistakes;
    // Unlike FailedLine, this takes the exercise number itself, not lowered by one.
    EXPECT_EQ(C::PassedLine(0), C::kPassed0);
    EXPECT_EQ(C::PassedLine(1), C::kPassed1);
    EXPECT_EQ(C::PassedLine(2), C::kPassed2);
    EXPECT_EQ(std::string(C::kPassed2).front(), ' ')
        << "the line after exercise 2 opens on a space";
    EXPECT_EQ(C::PassedLine(3), "");
}

TEST(VezeVovEvodeTutorialEndToEnd, QuitDuringADialogueGoesToTheStage) {
    test::TempDir dir;
    const auto log = dir / "log.jsonl";
    // Escape is tapped at 2.5 s, while the opening dialogue is still running.
    const auto script = dir.Write("quit.txt", "scene VezeVovEvodeTutorial\nat 2.5 tap Escape\n");
    const test::ProcessResult result =
        test::RunLumo({"--headless", "--virtual-time", "--engine", "portable", "--scene",
                       "VezeVovEvodeTutorial", "--input-script", script.string(), "--log-json",
                       log.string(), "--data-dir", (dir / "data").string(), "--seconds", "6"});
    ASSERT_EQ(result.exitCode, 0) << result.output;
    const auto messages = test::LogMessages(log);
    auto has = [&](const std::string& m) {
        return std::find(messages.begin(), messages.end(), m) != messages.end();
    };
    EXPECT_TRUE(has(std::string("Dialogue: ") + C::kOpening));
    EXPECT_TRUE(has("Loading scene: VezeVovEvode (async)")) << result.output;
    EXPECT_FALSE(has("Tutorial exercise 0")) << "no attempt after leaving";
}

}  // namespace
}  // namespace lumo
