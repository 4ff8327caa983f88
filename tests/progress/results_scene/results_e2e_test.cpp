// The workshop results scene through the real executable: the verdict as the player sees it,
// then the continue press that leads to the stage select.
#include "support/test_support.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

namespace lumo {
namespace {

// Pixels in a box of world units (1920 x 1080: 100 px per unit, origin at the centre) that
// are close to a colour.
int CountNear(const test::Image& image, float x0, float y0, float x1, float y1, int r, int g, int b,
              int tolerance = 40) {
    int n = 0;
    for (int py = static_cast<int>(540 - y1 * 100); py < static_cast<int>(540 - y0 * 100); ++py) {
        for (int px = static_cast<int>(960 + x0 * 100); px < static_cast<int>(960 + x1 * 100);
             ++px) {
            const uint8_t* p = image.At(px, py);
            if (std::abs(p[0] - r) < tolerance && std::abs(p[1] - g) < tolerance &&
                std::abs(p[2] - b) < tolerance)
                ++n;
        }
    }
    return n;
}

TEST(WorkshopResultsEndToEnd, VerdictScreenThenStageSelect) {
    test::TempDir dir;
    const auto verdict = dir / "verdict.png";
    const auto select = dir / "select.png";
    const auto log = dir / "log.jsonl";
    const auto script = dir.Write("input.txt", "scene VezozeDeraJudgement\nat 9.5 tap Space\n");
    auto result = test::RunLumo({"--headless", "--virtual-time", "--scene", "VezozeDeraJudgement",
                                 "--seconds", "13", "--screenshot-at", "9:" + verdict.string(),
                                 "--screenshot-at", "12.5:" + select.string(), "--input-script",
                                 script.string(), "--log-json", log.string(), "--data-dir",
                                 (dir / "data").string()});
    ASSERT_EQ(result.exitCode, 0) << result.output;

    // Every picture, sound and font loaded: nothing worse than information.
    for (const test::LogLine& line : test::LogLines(log)) {
        EXPECT_EQ(line.level, "info") << line.message;
    }
    const auto messages = test::LogMessages(log);
    EXPECT_NE(std::find(messages.begin(), messages.end(), "Loading scene: StageSelect (sync)"),
              messages.end());

    // Without a stage before it the scene shows the Amazing presentation: the orange sticker
    // on the picture's corner, the line on the cream note, the prompt on the bench edge.
    test::Image shot = test::ReadPng(verdict);
    ASSERT_EQ(shot.width, 1920);
    ASSERT_EQ(shot.height, 1080);
    EXPECT_GT(CountNear(shot, -1.5f, 2.5f, -0.3f, 3.6f, 0xE8, 0x83, 0x3A, 50), 2000) << "sticker";
    EXPECT_GT(CountNear(shot, 3.0f, 0.0f, 6.8f, 2.0f, 0xFF, 0xF3, 0xDC, 20), 10000) << "note";
    EXPECT_GT(CountNear(shot, 3.0f, 0.2f, 6.8f, 1.8f, 0x3B, 0x24, 0x16, 60), 800) << "line";
    EXPECT_GT(CountNear(shot, 2.5f, -5.2f, 7.3f, -4.6f, 0xFF, 0xF3, 0xDC, 40), 600) << "prompt";

    // The stage select: its ribbon at the top left and the row of cream cards below it.
    test::Image next = test::ReadPng(select);
    ASSERT_EQ(next.width, 1920);
    EXPECT_GT(CountNear(next, -7.5f, 4.5f, -1.5f, 5.0f, 0xE8, 0x83, 0x3A, 40), 10000) << "ribbon";
    EXPECT_GT(CountNear(next, -8.3f, 1.6f, 5.1f, 3.8f, 0xFF, 0xF3, 0xDC, 20), 8000) << "cards";
}

}  // namespace
}  // namespace lumo
