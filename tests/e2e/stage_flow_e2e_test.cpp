// A player's way through each stage from the stage select, by the real executable: the card
// is confirmed, the title card hands over to the tutorial, the tutorial's first attempt falls
// short and its retry passes, its other exercises pass, and the stage played on every target
// reaches its results. The input scripts are tests/data/<stage>/stage_flow.txt.
#include "stages/dozeder_adadovi/dozeder_adadovi_conductor.h"
#include "stages/veze_vov_evode/veze_vov_evode_tutorial.h"
#include "stages/vezoze_dera/vezoze_dera_conductor.h"
#include "support/test_support.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace lumo {
namespace {

struct Flow {
    std::string stage;   // scene name of the stage
    std::string folder;  // under tests/data
    std::string seconds;
    std::vector<std::string> lines;  // the tutorial's dialogue, in order
    std::string hits;
};

std::vector<Flow> Flows() {
    using VD = VezozeDeraConductor;
    using DA = DozederAdadoviConductor;
    using VVE = VezeVovEvodeConductor;
    return {
        {"VezozeDera",
         "vezoze_dera",
         "165",
         {VD::kIntroduction, VD::kAdviceGeneral, VD::kBeforeRetry, VD::kSuccess},
         "Hits: 103/103, Misses: 0, Penalties: 0 -> Score: 100"},
        {"DozederAdadovi",
         "dozeder_adadovi",
         "176",
         {DA::kIntroduction, DA::kSinglesFailed, DA::kSinglesPassed, DA::kTriplesPassed},
         "Hits: 64/64, Misses: 0, Penalties: 0 -> Score: 100"},
        {"VezeVovEvode",
         "veze_vov_evode",
         "186",
         {VVE::kOpening, VVE::kFailed0, VVE::kPassed0, VVE::kPassed1, VVE::kPassed2, VVE::kEnd},
         "Hits: 36/36, Misses: 0, Penalties: 0 -> Score: 100"},
    };
}

TEST(StageFlowEndToEnd, StageSelectTitleTutorialStageResults) {
    for (const Flow& f : Flows()) {
        test::TempDir dir;
        const auto log = dir / "log.jsonl";
        const std::string script = std::string(LUMO_TEST_DATA) + "/" + f.folder + "/stage_flow.txt";
        const test::ProcessResult result =
            test::RunLumo({"--headless", "--virtual-time", "--engine", "portable", "--scene",
                           "StageSelect", "--input-script", script, "--log-json", log.string(),
                           "--data-dir", (dir / "data").string(), "--seconds", f.seconds});
        ASSERT_EQ(result.exitCode, 0) << f.stage << "\n" << result.output;

        std::vector<std::string> story;
        for (const std::string& m : test::LogMessages(log)) {
            if (m.starts_with("Loading scene: ") || m.starts_with("Dialogue: ") ||
                m.starts_with("Hits: ")) {
                story.push_back(m);
            }
        }
        std::vector<std::string> expected = {
            "Loading scene: " + f.stage + "Title (async)",
            "Loading scene: " + f.stage + "Tutorial (async)",
        };
        for (const std::string& line : f.lines)
            expected.push_back("Dialogue: " + line);
        expected.push_back("Loading scene: " + f.stage + " (async)");
        expected.push_back(f.hits);
        expected.push_back("Loading scene: " + f.stage + "Judgement (async)");
        EXPECT_EQ(story, expected) << f.stage << "\n" << result.output;
    }
}

}  // namespace
}  // namespace lumo
