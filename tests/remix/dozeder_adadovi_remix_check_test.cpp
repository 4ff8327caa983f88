// `lumo check` over sea remixes: the example counted, a bad parameter and an empty chart.
#include "remix/remix_check.h"
#include "remix/remix_fixtures.h"
#include "support/test_support.h"

#include <gtest/gtest.h>

#include <string>

namespace lumo::remix {
namespace {

// The assets directory is a macro set by the build, so the example has to be in the build's assets
// before these tests run.
const std::filesystem::path kExample =
    std::filesystem::path(LUMO_BUILD_ASSETS) / "remixes" / "dozeder_adadovi_example.riq";

// The same file goes through the library call and through the command, so the printed stage and
// target count must agree with the report.
TEST(DozederAdadoviRemixCheck, TheExampleIsPlayableWithItsTargetsCounted) {
    ASSERT_TRUE(std::filesystem::exists(kExample)) << kExample;
    const CheckReport report = CheckRemix(kExample);
    // The message guards against an empty list, since a report could be unplayable without giving
    // a problem.
    EXPECT_TRUE(report.playable) << (report.problems.empty() ? "" : report.problems[0]);
    EXPECT_EQ(report.stage, "Dozeder Adadovi");
    EXPECT_EQ(report.targets, 18u);
    EXPECT_TRUE(report.warnings.empty());
    const test::ProcessResult run = test::RunLumo({"check", kExample.string()});
    EXPECT_EQ(run.exitCode, 0) << run.output;
    EXPECT_NE(run.output.find("stage: Dozeder Adadovi"), std::string::npos) << run.output;
    EXPECT_NE(run.output.find("targets: 18"), std::string::npos) << run.output;
}

// Each chart holds one entity with one fault and a song that decodes, so exactly one line is
// expected. A number for "text1" is refused like a missing value, while a lone pan is playable and
// only draws a warning.
TEST(DozederAdadoviRemixCheck, ProblemsAndWarningsOfTheChart) {
    if (!std::filesystem::exists(test::ThemeSong())) GTEST_SKIP() << "no sound theme";
    const std::string song = test::ReadBytes(test::ThemeSong());
    test::TempDir dir;
    struct Case {
        const char* entities;
        bool playable;
        const char* says;  // in a problem when not playable, else in a warning
    };
    const Case cases[] = {
        {R"({"beat": 2, "dataModel": "dozederAdadovi/set character", "dynamicData": {"text1": 3}})",
         false, "\"dozederAdadovi/set character\" at beat 2 needs a \"text1\" parameter"},
        {R"({"beat": 2, "dataModel": "dozederAdadovi/triple bop"})", false,
         "\"dozederAdadovi/triple bop\" at beat 2 needs a \"toggle\" parameter"},
        {R"({"beat": 0, "length": 4, "dataModel": "dozederAdadovi/pan down"})", true,
         "nothing to photograph"},
    };
    int n = 0;
    for (const Case& c : cases) {
        const auto path = dir / ("sea" + std::to_string(++n) + ".riq");
        ASSERT_TRUE(test::LibzipArchive(
            path, {{"remix.json", std::string(R"({"bpm": 120, "entities": [)") + c.entities + "]}"},
                   {"song.ogg", song}}));
        const CheckReport report = CheckRemix(path);
        EXPECT_EQ(report.playable, c.playable) << c.entities;
        // The list is picked by the expected outcome, not the reported one.
        const auto& lines = c.playable ? report.warnings : report.problems;
        // Stops the test here if the list is empty, before lines[0] is read below.
        ASSERT_EQ(lines.size(), 1u) << c.entities;
        EXPECT_NE(lines[0].find(c.says), std::string::npos) << lines[0];
    }
}

}  // namespace
}  // namespace lumo::remix
