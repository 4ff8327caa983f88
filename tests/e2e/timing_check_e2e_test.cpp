// The TimingCheck scene run by the real executable, headless in virtual time, with beat-timed
// presses: the log holds exactly the judgements the script implies, the same on every run.
#include "support/test_support.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace lumo {
namespace {

std::vector<std::string> TimingLines(const std::vector<std::string>& messages) {
    std::vector<std::string> lines;
    for (const std::string& m : messages) {
        if (m.rfind("press ", 0) == 0 || m.rfind("miss ", 0) == 0 ||
            m.rfind("timing check:", 0) == 0) {
            lines.push_back(m);
        }
    }
    return lines;
}

std::vector<std::string> RunTimingCheck(const test::TempDir& dir, const std::string& name) {
    const std::string script =
        "scene TimingCheck\n"
        "beat 4 tap Space\n"          // on the beat
        "beat 5 +0.05 tap Space\n"    // late by 50 ms
        "beat 6 -0.1 tap Return\n"    // early by 100 ms
        "beat 8 +0.2 tap Space\n"     // too late: 8 is already gone, 9 is too far
        "beat 9 -0.03 tap Space\n"    //
        "beat 10 +0.17 tap Period\n"  //
        "beat 11 +0.075 tap Space\n"  // exactly the hit window
        "beat 12 tap Space\n";        // nothing left
    auto log = dir / (name + ".jsonl");
    auto result = test::RunLumo({"--headless", "--virtual-time", "--engine", "portable", "--scene",
                                 "TimingCheck", "--seconds", "9", "--log-json", log.string(),
                                 "--input-script", dir.Write(name + ".txt", script).string(),
                                 "--data-dir", (dir / "data").string()});
    EXPECT_EQ(result.exitCode, 0) << result.output;
    return TimingLines(test::LogMessages(log));
}

TEST(TimingCheckEndToEnd, ScriptedPressesAreJudgedExactly) {
    test::TempDir dir;
    const std::vector<std::string> expected = {
        "press target=4 judgement=Perfect delta=0",
        "press target=5 judgement=Hit delta=0.05",
        "press target=6 judgement=Almost delta=-0.1",
        "miss target=7",
        "miss target=8",
        "press target=9 judgement=Miss delta=-0.3",
        "press target=9 judgement=Perfect delta=-0.03",
        "press target=10 judgement=Almost delta=0.17",
        "press target=11 judgement=Hit delta=0.075",
        "press target=inf judgement=Miss delta=-inf",
        "timing check: hits=4 misses=6",
    };
    EXPECT_EQ(RunTimingCheck(dir, "first"), expected);
    EXPECT_EQ(RunTimingCheck(dir, "second"), expected) << "a second run judges the same";
}

}  // namespace
}  // namespace lumo
