// The calibration screen run by the real executable: taps 50 ms after every click store an
// input offset of +50 ms, which the next run reads back.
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

// Runs the game twice, with the taps 50 ms late and then 30 ms early, so a lost sign would show.
// The taps are scripted as fractional beats; afterwards the log must name the offset and
// prefs.json must hold it. Each pass has its own data directory, so the second does not start from
// the first one's offset.
TEST(CalibrationEndToEnd, TapsAlongTheClickStoreTheirMedianOffset) {
    for (const int lateMs : {50, -30}) {
        test::TempDir dir;
        const auto log = dir / "log.jsonl";
        const auto data = dir / "data";
        std::string script = "scene OffsetCalibration\n";
        // At 100 beats a minute 50 ms is 0.05 * 100 / 60 = 0.083 beats, so the first tap falls at
        // beat 2.083. The 32 taps leave a margin over the 24 that the log line counts.
        for (int beat = 2; beat < 34; ++beat)
            script += fmt::format("beat {0} tap Space\n", beat + lateMs / 1000.0 * 100 / 60);
        const auto scriptFile = dir / "taps.txt";
        // The unnamed stream is closed at the end of this statement, so the whole script is on
        // disk before the game starts.
        std::ofstream(scriptFile) << script;
        const test::ProcessResult result =
            test::RunLumo({"--headless", "--virtual-time", "--engine", "portable", "--scene",
                           "OffsetCalibration", "--input-script", scriptFile.string(), "--log-json",
                           log.string(), "--data-dir", data.string(), "--seconds", "25"});
        ASSERT_EQ(result.exitCode, 0) << result.output;
        const std::vector<std::string> messages = test::LogMessages(log);
        const std::string line =
            fmt::format("Input offset calibrated: {0:+d} ms from 24 taps (was +0 ms)", lateMs);
        EXPECT_NE(std::find(messages.begin(), messages.end(), line), messages.end())
            << result.output;
        std::ifstream prefs(data / "config" / "prefs.json");
        std::stringstream text;
        text << prefs.rdbuf();
        EXPECT_NE(text.str().find(fmt::format("\"InputOffsetMs\": {0}", lateMs)), std::string::npos)
            << text.str();
    }
}

}  // namespace
}  // namespace lumo
