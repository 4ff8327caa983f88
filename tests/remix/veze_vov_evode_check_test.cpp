// The remix checker on birdhouse remixes: the answers it counts, what it refuses and warns of,
// and `lumo check` on the packed example.
#include "remix/remix_check.h"

#include "remix/remix_fixtures.h"
#include "support/test_support.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace lumo::remix {
namespace {

// Looks for the text anywhere inside a line, so tests need not repeat whole messages. An empty
// list gives false.
bool Mentions(const std::vector<std::string>& lines, const std::string& text) {
    return std::any_of(lines.begin(), lines.end(),
                       [&](const std::string& l) { return l.find(text) != std::string::npos; });
}

// Packs lists of entities into real archives, so the checker is tested from the file on and not
// from a parsed remix.
class VezeVovEvodeCheckTest : public ::testing::Test {
protected:
    void SetUp() override {
        if (!std::filesystem::exists(test::ThemeSong()))
            GTEST_SKIP() << "the freedesktop sound theme is not installed (install-deps.sh)";
        song = test::ReadBytes(test::ThemeSong("complete.oga"));
    }
    // Wraps the entities, given as the inside of a JSON array, in a document at 120 bpm and checks
    // the resulting archive. Each call replaces birds.riq. EXPECT is used since gtest's ASSERT
    // macros cannot stand in a function that returns a value.
    CheckReport Check(const std::string& entities) {
        const auto path = dir / "birds.riq";
        const std::string document =
            R"({"bpm": 120, "musicVolume": 100, "entities": [)" + entities + "]}";
        EXPECT_TRUE(test::LibzipArchive(path, {{"remix.json", document}, {"song.ogg", song}}));
        return CheckRemix(path);
    }
    test::TempDir dir;
    std::string song;
};

// Each cue asks for one answer, the long tweet too, hence two targets. A missing end pose only
// warns, so the remix stays playable.
TEST_F(VezeVovEvodeCheckTest, CountsTheAnswersAndWarnsOfAMissingEndPose) {
    const char* cues =
        R"({"beat": 2, "dataModel": "vezeVovEvode/tweet", "dynamicData": {"text1": "", "toggle": false}},
           {"beat": 6, "dataModel": "vezeVovEvode/long tweet", "dynamicData": {"text1": "food_1", "toggle": true}})";
    CheckReport report = Check(cues);
    EXPECT_TRUE(report.playable) << (report.problems.empty() ? "" : report.problems[0]);
    EXPECT_EQ(report.stage, "Veze vov Evode");
    EXPECT_EQ(report.targets, 2u);
    EXPECT_TRUE(Mentions(report.warnings, "end pose"));

    // Adding the pose empties the list of warnings, so the missing pose was the only cause of one.
    report = Check(std::string(cues) + R"(, {"beat": 12, "dataModel": "vezeVovEvode/end pose"})");
    EXPECT_TRUE(report.playable);
    EXPECT_TRUE(report.warnings.empty());
}

TEST_F(VezeVovEvodeCheckTest, ReportsWhatWouldStopTheRemix) {
    struct Case {
        const char* name;
        const char* entities;
        const char* problem;
    };
    // The second case leaves out dynamicData altogether, and the problem names the parameter that
    // is needed, "toggle".
    const Case cases[] = {
        {"two end poses",
         R"({"beat": 2, "dataModel": "vezeVovEvode/end pose"},
            {"beat": 3, "dataModel": "vezeVovEvode/end pose"})",
         "Can only handle one end pose"},
        {"a tweet without its parameters", R"({"beat": 2, "dataModel": "vezeVovEvode/tweet"})",
         "\"toggle\""},
    };
    for (const Case& c : cases) {
        const CheckReport report = Check(c.entities);
        // Unlike a warning, a problem makes the remix unplayable.
        EXPECT_FALSE(report.playable) << c.name;
        EXPECT_TRUE(Mentions(report.problems, c.problem)) << c.name;
    }
}

// Runs the real program on the packed example, so the build has to have placed that archive among
// its assets. It needs no theme sounds and so uses no fixture. The count of 12 has to change along
// with the example's cues.
TEST(VezeVovEvodeCheck, TheExampleIsPlayable) {
    const auto example =
        std::filesystem::path(LUMO_BUILD_ASSETS) / "remixes" / "veze_vov_evode_example.riq";
    ASSERT_TRUE(std::filesystem::exists(example)) << example;
    const test::ProcessResult run = test::RunLumo({"check", example.string()});
    EXPECT_EQ(run.exitCode, 0) << run.output;
    EXPECT_NE(run.output.find("stage: Veze vov Evode"), std::string::npos) << run.output;
    EXPECT_NE(run.output.find("targets: 12"), std::string::npos) << run.output;
}

}  // namespace
}  // namespace lumo::remix
