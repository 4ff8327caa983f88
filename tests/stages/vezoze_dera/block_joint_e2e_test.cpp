// Where a block's end caps meet its stretched body, the picture blends the two woods and
// nothing else: no line of what lies behind the block shows through the joint.
#include "support/test_support.h"

#include <fmt/format.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace lumo {
namespace {

struct Rgb {
    int r = 0, g = 0, b = 0;
};

// The front faces as block_body, block_nose and block_tail paint them (the tail's wood under
// its 8 % shade of #2A170D).
constexpr Rgb kBody{0xE6, 0xAE, 0x6A};
constexpr Rgb kNose{0xD9, 0x9A, 0x5A};
constexpr Rgb kTail{215, 162, 99};

Rgb At(const test::Image& image, int x, int y) {
    const uint8_t* p = image.At(x, y);
    return {p[0], p[1], p[2]};
}

bool Near(Rgb p, Rgb c, int tolerance = 2) {
    return std::abs(p.r - c.r) <= tolerance && std::abs(p.g - c.g) <= tolerance &&
           std::abs(p.b - c.b) <= tolerance;
}

// Channel by channel between the two woods, give or take rounding.
bool Between(Rgb p, Rgb a, Rgb b, int tolerance = 4) {
    auto in = [&](int v, int x, int y) {
        return v >= std::min(x, y) - tolerance && v <= std::max(x, y) + tolerance;
    };
    return in(p.r, a.r, b.r) && in(p.g, a.g, b.g) && in(p.b, a.b, b.b);
}

int Brightness(Rgb p) {
    return p.r + p.g + p.b;
}

struct Joints {
    int found = 0;
    std::vector<std::string> seams;
};

// Around a joint, in the rows of the outlines and lines as well: a pixel between two runs of
// even colour that is lighter than both.
void ScanForLightLines(const test::Image& image, const std::string& name, int jointX, int jointY,
                       std::set<std::pair<int, int>>* seen, Joints* joints) {
    for (int y = std::max(0, jointY - 80); y < std::min(image.height, jointY + 80); ++y) {
        for (int x = std::max(3, jointX - 2); x <= std::min(image.width - 6, jointX + 2); ++x) {
            const Rgb before = At(image, x - 1, y);
            if (!Near(At(image, x - 2, y), before, 2) || !Near(At(image, x - 3, y), before, 2) ||
                Near(At(image, x, y), before, 2))
                continue;
            for (int gap = 1; gap <= 2; ++gap) {
                const Rgb after = At(image, x + gap, y);
                if (!Near(At(image, x + gap + 1, y), after, 2) ||
                    !Near(At(image, x + gap + 2, y), after, 2))
                    continue;
                for (int i = 0; i < gap; ++i) {
                    const Rgb p = At(image, x + i, y);
                    if (Brightness(p) > std::max(Brightness(before), Brightness(after)) + 12 &&
                        seen->insert({x + i, y}).second) {
                        joints->seams.push_back(fmt::format("{0} ({1}, {2}): rgb({3}, {4}, {5})",
                                                            name, x + i, y, p.r, p.g, p.b));
                    }
                }
                break;
            }
        }
    }
}

// Scans every row for three pixels of one wood followed, within three pixels, by three of the
// other, and checks the pixels between them and the lines above and below.
void ScanJoints(const test::Image& image, const std::string& name, Joints* joints) {
    const Rgb caps[] = {kNose, kTail};
    std::set<std::pair<int, int>> seen;
    std::set<int> lineChecked;
    for (int y = 0; y < image.height; ++y) {
        for (int x = 3; x + 6 < image.width; ++x) {
            for (const Rgb& cap : caps) {
                for (const auto& [from, to] : {std::pair{kBody, cap}, std::pair{cap, kBody}}) {
                    if (!Near(At(image, x - 1, y), from) || !Near(At(image, x - 2, y), from) ||
                        !Near(At(image, x - 3, y), from) || Near(At(image, x, y), from))
                        continue;
                    for (int gap = 0; gap <= 3 && x + gap + 3 <= image.width; ++gap) {
                        if (!Near(At(image, x + gap, y), to) ||
                            !Near(At(image, x + gap + 1, y), to) ||
                            !Near(At(image, x + gap + 2, y), to))
                            continue;
                        ++joints->found;
                        for (int i = 0; i < gap; ++i) {
                            const Rgb p = At(image, x + i, y);
                            if (!Between(p, from, to) && seen.insert({x + i, y}).second) {
                                joints->seams.push_back(
                                    fmt::format("{0} ({1}, {2}): rgb({3}, {4}, {5})", name, x + i,
                                                y, p.r, p.g, p.b));
                            }
                        }
                        if (lineChecked.insert(x).second)
                            ScanForLightLines(image, name, x, y, &seen, joints);
                        break;
                    }
                }
            }
        }
    }
}

TEST(VezozeDeraBlockJoint, CapsMeetTheBodyWithoutASeam) {
    test::TempDir dir;
    // The opening picture close up, blocks under way in the plain and the wide shots, the
    // upside-down shot, the close shot of the hammer.
    const std::vector<std::string> times = {"3", "20.2", "30.3", "35.1", "60.5", "75.74", "91.9"};
    std::vector<std::string> arguments = {
        "--headless",     "--virtual-time",
        "--engine",       "portable",
        "--scene",        "VezozeDera",
        "--input-script", std::string(LUMO_TEST_DATA) + "/vezoze_dera/perfect_run.txt",
        "--data-dir",     (dir / "data").string()};
    for (const std::string& t : times) {
        arguments.push_back("--screenshot-at");
        arguments.push_back(t + ":" + (dir / (t + ".png")).string());
    }
    const test::ProcessResult result = test::RunLumo(arguments);
    ASSERT_EQ(result.exitCode, 0) << result.output;

    Joints joints;
    for (const std::string& t : times) {
        const test::Image image = test::ReadPng(dir / (t + ".png"));
        ASSERT_EQ(image.width, 1920) << t;
        ScanJoints(image, t + " s", &joints);
    }
    // Enough joint rows across the shots that the check means something.
    EXPECT_GT(joints.found, 200);
    EXPECT_TRUE(joints.seams.empty())
        << joints.seams.size() << " seam pixels, first " << joints.seams.front();
}

}  // namespace
}  // namespace lumo
