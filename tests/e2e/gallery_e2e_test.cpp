// The Gallery scene through the real executable: headless, virtual time, a screenshot at 2 s.
#include "support/test_support.h"

#include <gtest/gtest.h>

#include <string>

namespace lumo {
namespace {

struct Rgb {
    int r, g, b;
};

Rgb AtWorld(const test::Image& image, float x, float y) {
    const uint8_t* p = image.At(static_cast<int>(960 + x * 100), static_cast<int>(540 - y * 100));
    return {p[0], p[1], p[2]};
}

int CountPixels(const test::Image& image, int x0, int y0, int x1, int y1, bool dark) {
    int n = 0;
    for (int y = y0; y < y1; ++y) {
        for (int x = x0; x < x1; ++x) {
            const uint8_t* p = image.At(x, y);
            const int sum = p[0] + p[1] + p[2];
            if (dark ? sum < 150 : sum > 600) ++n;
        }
    }
    return n;
}

TEST(GalleryEndToEnd, ScreenshotShowsMasksGroupsTextAndRunsCleanly) {
    test::TempDir dir;
    auto shot = dir / "g.png";
    auto log = dir / "log.jsonl";
    auto result = test::RunLumo({"--headless", "--virtual-time", "--scene", "Gallery", "--seconds",
                                 "2.05", "--screenshot-at", "2:" + shot.string(), "--log-json",
                                 log.string(), "--data-dir", (dir / "data").string()});
    ASSERT_EQ(result.exitCode, 0) << result.output;

    // Every sprite, controller, font and the tune loaded: nothing worse than information.
    for (const test::LogLine& line : test::LogLines(log)) {
        EXPECT_EQ(line.level, "info") << line.message;
    }

    test::Image image = test::ReadPng(shot);
    ASSERT_EQ(image.width, 1920);
    ASSERT_EQ(image.height, 1080);
    // Masks: at 2 s the porthole sits at (-4.81, 1.55) and shows the stripes in full colour;
    // away from it they are tinted down.
    EXPECT_GT(AtWorld(image, -4.81f, 1.55f).r, 200);
    EXPECT_LT(AtWorld(image, -7.9f, 1.3f).r, 150);
    // Sorting groups: where the back card's picture meets the front card's frame, the loose
    // pair shows the picture's sea and the grouped pair the front frame.
    Rgb loose = AtWorld(image, -1.3f, 0.9f);
    Rgb grouped = AtWorld(image, 1.35f, 0.9f);
    EXPECT_LT(loose.r, 100);
    EXPECT_GT(loose.b, 100);
    EXPECT_GT(grouped.r, 230);
    EXPECT_GT(grouped.g, 230);
    // Dark text inside the speech bubble, light text in the title band.
    EXPECT_GT(CountPixels(image, 130, 740, 1100, 880, /*dark=*/true), 2000);
    EXPECT_GT(CountPixels(image, 500, 20, 1420, 110, /*dark=*/false), 2000);
    EXPECT_LT(result.wallSeconds, 10.0);
}

}  // namespace
}  // namespace lumo
