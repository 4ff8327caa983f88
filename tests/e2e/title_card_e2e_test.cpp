// A stage's title card run by the real executable: on the first visit the skip hint is not
// offered and Cancel does nothing, so the tutorial follows once the title music has ended; on
// the next visit the hint shows and Cancel leads to the stage instead.
#include "progress/progress.h"
#include "support/test_support.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace lumo {
namespace {

struct Visit {
    std::vector<std::string> messages;
    double loadAt = -1;  // frame time of the hand-over
};

Visit RunCard(const test::TempDir& dir, const std::string& scene, const std::string& next) {
    const auto log = dir / (scene + "-log.jsonl");
    std::filesystem::remove(log);
    const auto script = dir.Write("card.txt", "scene " + scene + "\nat 1.0 tap Escape\n");
    const test::ProcessResult result =
        test::RunLumo({"--headless", "--virtual-time", "--engine", "portable", "--scene", scene,
                       "--input-script", script.string(), "--log-json", log.string(), "--data-dir",
                       (dir / "data").string(), "--seconds", "9"});
    EXPECT_EQ(result.exitCode, 0) << result.output;
    Visit v;
    for (const test::LogLine& line : test::LogLines(log)) {
        v.messages.push_back(line.message);
        if (line.message.starts_with("Loading scene: " + next + " ") && v.loadAt < 0) {
            v.loadAt = line.frameTime;
        }
    }
    return v;
}

TEST(TitleCardEndToEnd, TheSkipIsOfferedOnlyOnceTheCardWasPassed) {
    struct Card {
        std::string scene, tutorial, stage;
        double musicSeconds;
    };
    for (const Card& c :
         {Card{"VezozeDeraTitle", "VezozeDeraTutorial", "VezozeDera", 5.8},
          Card{"VezeVovEvodeTitle", "VezeVovEvodeTutorial", "VezeVovEvode", 6.4},
          Card{"DozederAdadoviTitle", "DozederAdadoviTutorial", "DozederAdadovi", 5.0}}) {
        test::TempDir dir;
        const Visit first = RunCard(dir, c.scene, c.tutorial);
        EXPECT_GE(first.loadAt, c.musicSeconds) << c.scene << ": waits for the music";
        const Visit second = RunCard(dir, c.scene, c.stage);
        EXPECT_GE(second.loadAt, c.musicSeconds) << c.scene << ": skipping still waits";
        const bool tutorialSecondTime = std::any_of(
            second.messages.begin(), second.messages.end(),
            [&](const auto& m) { return m.starts_with("Loading scene: " + c.tutorial + " "); });
        EXPECT_FALSE(tutorialSecondTime) << c.scene;
    }
}

}  // namespace
}  // namespace lumo
