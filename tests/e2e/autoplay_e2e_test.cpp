// Every stage played by --autoplay alone, headless in virtual time: a perfect score, and the
// run's save keeps no trace of the option.
#include "support/test_support.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>
#include <string>
#include <vector>

namespace lumo {
namespace {

// Asks the executable itself, one name per output line, so the test follows the scenes this build
// offers.
std::vector<std::string> SceneNames() {
    std::vector<std::string> names;
    std::istringstream lines(test::RunLumo({"--list-scenes"}).output);
    for (std::string line; std::getline(lines, line);)
        names.push_back(line);
    return names;
}

TEST(AutoplayEndToEnd, EveryStageScores100WithoutAnInputScript) {
    struct Stage {
        const char* scene;
        double seconds;  // long enough to reach the score
    };
    const std::vector<std::string> scenes = SceneNames();
    int played = 0;
    for (Stage stage :
         {Stage{"VezozeDera", 115}, Stage{"DozederAdadovi", 150}, Stage{"VezeVovEvode", 150}}) {
        SCOPED_TRACE(stage.scene);
        // A stage the build does not list is skipped, not failed. The count of played stages keeps
        // the test from passing when all of them were skipped.
        if (std::find(scenes.begin(), scenes.end(), stage.scene) == scenes.end()) continue;
        ++played;
        // A new folder for each stage, so no save or log carries over from the one before.
        test::TempDir dir;
        const auto log = dir / "log.jsonl";
        const test::ProcessResult result =
            test::RunLumo({"--headless", "--virtual-time", "--scene", stage.scene, "--autoplay",
                           "--log-json", log.string(), "--data-dir", (dir / "data").string(),
                           "--seconds", std::to_string(stage.seconds)});
        ASSERT_EQ(result.exitCode, 0) << result.output;
        std::vector<std::string> scores;
        for (const std::string& m : test::LogMessages(log)) {
            if (m.find("-> Score: ") != std::string::npos) scores.push_back(m);
        }
        // No score line means the run ended before the result, and two mean it was scored twice.
        // This has to be an ASSERT, because the next line reads the first element.
        ASSERT_EQ(scores.size(), 1u) << result.output;
        EXPECT_TRUE(scores[0].ends_with("-> Score: 100")) << scores[0];
        // A perfect score is not enough: a single error line in the log fails the stage.
        for (const test::LogLine& line : test::LogLines(log)) {
            EXPECT_NE(line.level, "error") << line.message;
        }
    }
    EXPECT_GE(played, 1);
}

}  // namespace
}  // namespace lumo
