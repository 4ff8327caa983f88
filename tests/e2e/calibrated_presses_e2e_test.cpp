// The sea and bird stages judge a press by the press second, as the workshop does: a player whose
// presses land 120 ms late plays them perfectly once that offset is calibrated.
#include "support/test_support.h"

#include <gtest/gtest.h>

#include <fmt/format.h>

#include <algorithm>
#include <fstream>
#include <string>
#include <vector>

namespace lumo {
namespace {

// The last field is compared with a whole log message, so hits, misses, penalties and score must
// all agree.
struct Stage {
    const char* scene;
    const char* perfectRun;  // under tests/data
    const char* perfectLine;
};

// The committed perfect run with every tap moved `lateSeconds` after its beat.
std::string LateRun(const std::string& file, double lateSeconds) {
    std::ifstream in(file);
    std::string out;
    for (std::string line; std::getline(in, line);) {
        // Comments and other lines pass through unchanged.
        if (line.starts_with("beat ")) {
            // With 0.12, "beat 12 tap Space" becomes "beat 12 +0.120 tap Space". A beat line must
            // contain " tap ", because taking the rest of the line from a position that was not
            // found throws.
            const size_t tap = line.find(" tap ");
            line = line.substr(0, tap) + fmt::format(" {:+.3f}", lateSeconds) + line.substr(tap);
        }
        out += line + "\n";
    }
    return out;
}

TEST(CalibratedPressesEndToEnd, TheSeaAndBirdStagesTakeTheOffsetOffEveryPress) {
    const Stage stages[] = {
        {"DozederAdadovi", "/dozeder_adadovi/perfect_run.txt",
         "Hits: 64/64, Misses: 0, Penalties: 0 -> Score: 100"},
        {"VezeVovEvode", "/veze_vov_evode/perfect_run.txt",
         "Hits: 36/36, Misses: 0, Penalties: 0 -> Score: 100"},
    };
    for (const Stage& stage : stages) {
        const std::string late = LateRun(std::string(LUMO_TEST_DATA) + stage.perfectRun, 0.12);
        // Shows that the shift reached the script. A run file that cannot be opened gives empty
        // text and stops here, before the game is started.
        ASSERT_NE(late.find(" +0.120 tap Space"), std::string::npos) << late;
        // The same late presses are played with and without the calibration, so the offset is the
        // only difference between the two runs.
        for (const int offsetMs : {0, 120}) {
            test::TempDir dir;
            const auto log = dir / "log.jsonl";
            const auto data = dir / "data";
            std::filesystem::create_directories(data / "config");
            // The doubled braces print as single ones, giving {"InputOffsetMs": 120}. The stream
            // is a temporary, so the file is complete before the game starts and reads it.
            std::ofstream(data / "config" / "prefs.json")
                << fmt::format("{{\"InputOffsetMs\": {0}}}", offsetMs);
            const auto script = dir.Write("late.txt", late);
            const test::ProcessResult result =
                test::RunLumo({"--headless", "--virtual-time", "--engine", "portable", "--scene",
                               stage.scene, "--input-script", script.string(), "--log-json",
                               log.string(), "--data-dir", data.string(), "--seconds", "115"});
            ASSERT_EQ(result.exitCode, 0) << result.output;
            const std::vector<std::string> messages = test::LogMessages(log);
            const bool perfect =
                std::find(messages.begin(), messages.end(), stage.perfectLine) != messages.end();
            // Checks both directions: 120 ms must give the perfect line, and 0 must not. Without
            // the second half, a game that ignored lateness altogether would pass.
            EXPECT_EQ(perfect, offsetMs == 120) << stage.scene << ", offset " << offsetMs << " ms";
        }
    }
}

}  // namespace
}  // namespace lumo
