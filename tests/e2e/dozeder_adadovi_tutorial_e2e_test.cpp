// The sea tutorial run by the real executable: a single-bounce attempt without a press fails
// at its check, the retry gets its three shots, a triple attempt pressed between the bounces
// fails with the advice about pressing too fast, the retry is clean, and the closing line
// leads into the stage.
#include "stages/dozeder_adadovi/dozeder_adadovi_conductor.h"
#include "support/test_support.h"

#include <fmt/format.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace lumo {
namespace {

using C = DozederAdadoviConductor;

// Taps at beats of an attempt whose Begin ran in the frame at `start` (the music starts in
// the next frame, 120 bpm).
std::string Taps(double start, const std::vector<double>& beats) {
    std::string s;
    for (double b : beats)
        s += fmt::format("at {0:.4f} tap Space\n", start + 1.0 / 60 + b * 0.5 + 0.005);
    return s;
}

TEST(DozederAdadoviTutorialEndToEnd, FailedAttemptsAreRepeatedUntilEachExerciseIsPassed) {
    test::TempDir dir;
    const auto log = dir / "log.jsonl";
    // Seconds from the scene's first frame: the introduction opens at 2 s; the first attempt
    // fails at its check on beat 39 (22.1 s) and its advice is read at 24 s; the retry's goal
    // comes on beat 18 and the next line is read at 35 s; the first triple attempt fails at
    // beat 29 (49.5 s), read at 51.5 s; the second is passed on beat 28 and the closing line
    // is read at 67.5 s.
    std::string script = "scene DozederAdadoviTutorial\nat 2.6 tap Space\nat 24.0 tap Space\n";
    script += Taps(24.0, {10, 14, 18});
    script += "at 35.0 tap Space\n";
    script += Taps(35.0, {10.5, 11.5, 18.5});  // between the bounces of two triples
    script += "at 51.5 tap Space\n";
    script += Taps(51.5, {10, 11, 12, 18, 19, 20, 26, 27, 28});
    script += "at 67.5 tap Space\n";
    const auto scriptFile = dir.Write("tutorial.txt", script);
    const test::ProcessResult result = test::RunLumo(
        {"--headless", "--virtual-time", "--engine", "portable", "--scene",
         "DozederAdadoviTutorial", "--input-script", scriptFile.string(), "--log-json",
         log.string(), "--data-dir", (dir / "data").string(), "--seconds", "72"});
    ASSERT_EQ(result.exitCode, 0) << result.output;

    std::vector<std::string> story;
    for (const std::string& m : test::LogMessages(log)) {
        if (m.starts_with("Dialogue: ") || m.starts_with("Tutorial exercise") ||
            m.starts_with("Loading scene: ") || m == "原生调用成功") {
            story.push_back(m);
        }
    }
    const std::string say = "Dialogue: ";
    const std::vector<std::string> expected = {
        say + C::kIntroduction,
        "Tutorial exercise 0",
        "Tutorial exercise 0 not passed (0 wrong presses)",
        say + C::kSinglesFailed,
        "Tutorial exercise 0",
        "Tutorial exercise 0 passed (0 wrong presses)",
        say + C::kSinglesPassed,
        "Tutorial exercise 1",
        "Tutorial exercise 1 not passed (3 wrong presses)",
        say + C::kTriplesTooFast,
        "Tutorial exercise 1",
        "Tutorial exercise 1 passed (0 wrong presses)",
        say + C::kTriplesPassed,
        "原生调用成功",
        "Loading scene: DozederAdadovi (async)",
    };
    EXPECT_EQ(story, expected) << result.output;
}

TEST(DozederAdadoviTutorialEndToEnd, QuitLeavesForTheStage) {
    struct Case {
        const char* name;
        const char* script;
        const char* load;
    };
    // During the introduction the way out fades (async); during an attempt it is at once.
    const Case cases[] = {
        {"in a dialogue", "scene DozederAdadoviTutorial\nat 2.5 tap Escape\n",
         "Loading scene: DozederAdadovi (async)"},
        {"in an attempt", "scene DozederAdadoviTutorial\nat 2.6 tap Space\nat 6.0 tap Escape\n",
         "Loading scene: DozederAdadovi (sync)"},
    };
    for (const Case& c : cases) {
        test::TempDir dir;
        const auto log = dir / "log.jsonl";
        const auto script = dir.Write("quit.txt", c.script);
        const test::ProcessResult result = test::RunLumo(
            {"--headless", "--virtual-time", "--engine", "portable", "--scene",
             "DozederAdadoviTutorial", "--input-script", script.string(), "--log-json",
             log.string(), "--data-dir", (dir / "data").string(), "--seconds", "6.5"});
        ASSERT_EQ(result.exitCode, 0) << result.output;
        const auto messages = test::LogMessages(log);
        EXPECT_NE(std::find(messages.begin(), messages.end(), c.load), messages.end())
            << c.name << "\n"
            << result.output;
    }
}

}  // namespace
}  // namespace lumo
