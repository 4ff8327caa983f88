// The real executable, headless in virtual time, driven by an input script.
#include "support/test_support.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace lumo {
namespace {

// Starts the game as a separate process and judges it from outside, by its exit code, printed
// output, log and screenshot. One test scripts two key presses and looks for them in the log and
// for known colours in the picture; the other checks the command line's help and scene list. Files
// go into a temporary directory that lasts as long as the test.
TEST(DemoEndToEnd, ScriptedRunWritesLogAndScreenshot) {
    test::TempDir dir;
    auto script = dir.Write("s.txt", "scene Demo\nat 1 tap Space\nat 2.5 tap Space\n");
    auto shot = dir / "shot.png";
    auto log = dir / "log.jsonl";
    auto result =
        test::RunLumo({"--headless", "--virtual-time", "--scene", "Demo", "--seconds", "10",
                       "--screenshot-at", "5:" + shot.string(), "--log-json", log.string(),
                       "--input-script", script.string(), "--data-dir", (dir / "data").string()});
    ASSERT_EQ(result.exitCode, 0) << result.output;
    auto messages = test::LogMessages(log);
    // The log gives the time to three decimals, so a tap scripted at 2.5 must appear as exactly
    // 2.500.
    EXPECT_NE(std::find(messages.begin(), messages.end(), "Demo: Space pressed at 1.000"),
              messages.end());
    EXPECT_NE(std::find(messages.begin(), messages.end(), "Demo: Space pressed at 2.500"),
              messages.end());
    // A 1920x1080 picture: the demo's background in a corner, the orange logo somewhere.
    test::Image image = test::ReadPng(shot);
    // The size is asserted first because the pixel reads below use fixed positions, up to row 540.
    ASSERT_EQ(image.width, 1920);
    ASSERT_EQ(image.height, 1080);
    EXPECT_EQ(image.At(5, 5)[0], 23);
    EXPECT_EQ(image.At(5, 5)[2], 46);
    bool logo = false;
    // Every fourth pixel of the middle row is enough to meet the ring, and the search stops at the
    // first orange one.
    for (int x = 0; x < image.width && !logo; x += 4) {
        const uint8_t* p = image.At(x, 540);
        logo = p[0] > 240 && p[1] > 150 && p[1] < 220 && p[2] < 100;
    }
    EXPECT_TRUE(logo) << "the logo's orange ring crosses the middle row";
    EXPECT_LT(result.wallSeconds, 5.0) << "virtual time runs far faster than real time";
}

TEST(DemoEndToEnd, HelpAndListScenes) {
    auto help = test::RunLumo({"--help"});
    EXPECT_EQ(help.exitCode, 0);
    for (const char* option :
         {"--headless", "--virtual-time", "--scene", "--list-scenes", "--seconds",
          "--screenshot-at", "--data-dir", "--log-json", "--input-script"}) {
        EXPECT_NE(help.output.find(option), std::string::npos) << option;
    }
    auto list = test::RunLumo({"--list-scenes"});
    EXPECT_EQ(list.exitCode, 0);
    EXPECT_NE(list.output.find("Demo"), std::string::npos);
}

}  // namespace
}  // namespace lumo
