// Starting the real executable where the game cannot draw, and headless pictures of screens
// that are not 16:9.
#include "support/test_support.h"

#include <gtest/gtest.h>

#include <sys/wait.h>
#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <string>

namespace lumo {
namespace {

struct Outcome {
    int exitCode = -1;
    std::string output;
};

// Runs the executable with no display to connect to. `timeout` ends a run that does not stop
// by itself (exit code 124).
Outcome RunWithoutDisplay(const std::string& dataDir) {
    const std::string command =
        std::string("env -u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER timeout -s KILL 60 '") +
        LUMO_EXE + "' --engine portable --data-dir '" + dataDir + "' 2>&1";
    Outcome out;
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe) return out;
    std::array<char, 4096> buffer;
    size_t n;
    while ((n = fread(buffer.data(), 1, buffer.size(), pipe)) > 0)
        out.output.append(buffer.data(), n);
    const int status = pclose(pipe);
    out.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return out;
}

TEST(StartupEndToEnd, WithoutADisplayItSaysSoAndExitsNonZero) {
    test::TempDir dir;
    const Outcome run = RunWithoutDisplay((dir / "data").string());
    EXPECT_NE(run.output.find("No display found. Set DISPLAY, or use --headless to run without "
                              "one."),
              std::string::npos)
        << run.output;
    // 1: the start failed; a run the timeout had to end would give 124 or 137.
    EXPECT_EQ(run.exitCode, 1) << run.output;
    // A start that never began leaves no save behind.
    EXPECT_FALSE(std::filesystem::exists(dir / "data" / "data" / "save.dat"));
}

// The stage select at 2 s on a headless screen of the given size.
test::Image StageSelectShot(const test::TempDir& dir, const std::string& resolution) {
    const auto shot = dir / ("stage_select_" + resolution + ".png");
    auto run = test::RunLumo({"--headless", "--virtual-time", "--scene", "StageSelect",
                              "--resolution", resolution, "--screenshot-at", "2:" + shot.string(),
                              "--data-dir", (dir / ("data_" + resolution)).string()});
    EXPECT_EQ(run.exitCode, 0) << run.output;
    return test::ReadPng(shot);
}

// Mean colour of a rectangle of the picture.
std::array<double, 3> Mean(const test::Image& image, double x0, double y0, double x1, double y1) {
    std::array<double, 3> sum{};
    int n = 0;
    for (int y = static_cast<int>(y0); y < static_cast<int>(y1); ++y) {
        for (int x = static_cast<int>(x0); x < static_cast<int>(x1); ++x) {
            const uint8_t* p = image.At(x, y);
            for (int c = 0; c < 3; ++c)
                sum[c] += p[c];
            ++n;
        }
    }
    for (double& v : sum)
        v /= std::max(n, 1);
    return sum;
}

TEST(StartupEndToEnd, ScreensThatAreNotSixteenByNineShowTheWholePictureBetweenBlackBars) {
    test::TempDir dir;
    const test::Image full = StageSelectShot(dir, "1920x1080");
    ASSERT_EQ(full.width, 1920);
    struct Row {
        const char* resolution;
        int width, height;
        int bandTop, bandHeight;  // the 16:9 picture, full width
    };
    for (const Row& r :
         {Row{"1024x768", 1024, 768, 96, 576}, Row{"1920x1200", 1920, 1200, 60, 1080}}) {
        SCOPED_TRACE(r.resolution);
        const test::Image image = StageSelectShot(dir, r.resolution);
        ASSERT_EQ(image.width, r.width);
        ASSERT_EQ(image.height, r.height);
        // Black bars above and below, across the whole width.
        for (int y : {0, r.bandTop - 1, r.bandTop + r.bandHeight, r.height - 1}) {
            for (int x = 0; x < r.width; x += 37) {
                const uint8_t* p = image.At(x, y);
                ASSERT_TRUE(p[0] == 0 && p[1] == 0 && p[2] == 0) << "bar pixel " << x << "," << y;
            }
        }
        // Between them the same picture as on a 16:9 screen, scaled: compare cell by cell.
        const int cols = 16, rows = 9;
        double total = 0, worst = 0;
        for (int j = 0; j < rows; ++j) {
            for (int i = 0; i < cols; ++i) {
                const double fx0 = 1920.0 * i / cols, fx1 = 1920.0 * (i + 1) / cols;
                const double fy0 = 1080.0 * j / rows, fy1 = 1080.0 * (j + 1) / rows;
                const double s = r.width / 1920.0;
                auto a = Mean(full, fx0, fy0, fx1, fy1);
                auto b = Mean(image, fx0 * s, r.bandTop + fy0 * s, fx1 * s, r.bandTop + fy1 * s);
                double d = 0;
                for (int c = 0; c < 3; ++c)
                    d += std::abs(a[c] - b[c]) / 3;
                total += d;
                worst = std::max(worst, d);
            }
        }
        EXPECT_LT(total / (cols * rows), 6.0) << "mean difference per cell";
        EXPECT_LT(worst, 30.0) << "largest difference of a cell";
    }
}

}  // namespace
}  // namespace lumo
