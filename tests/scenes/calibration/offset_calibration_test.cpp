#include "scenes/calibration/offset_calibration.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace lumo {
namespace {

constexpr double kBeat = 0.6;  // 100 bpm

struct Case {
    const char* name;
    std::vector<double> offsets;  // seconds from each tap's click, in tap order
    std::optional<double> expected;
};

// Tap i falls on click i + 2 plus its offset.
std::optional<double> Calibrate(const std::vector<double>& offsets) {
    OffsetCalibration c(kBeat);
    for (size_t i = 0; i < offsets.size(); ++i)
        c.Tap((static_cast<double>(i) + 2) * kBeat + offsets[i]);
    return c.Offset();
}

TEST(OffsetCalibration, TheMedianOfTheCountedTaps) {
    const std::vector<Case> cases = {
        {"too few counted taps", {0, 0, 0, 0, 0.03, 0.03, 0.03, 0.03, 0.03, 0.03, 0.03}, {}},
        {"steady late", {0.2, -0.2, 0.1, 0, 0.03, 0.03, 0.03, 0.03, 0.03, 0.03, 0.03, 0.03}, 0.03},
        {"steady early",
         {0, 0, 0, 0, -0.04, -0.04, -0.04, -0.04, -0.04, -0.04, -0.04, -0.04},
         -0.04},
        // Two wild taps (one snapping to the neighbouring click) barely move a median.
        {"strays", {0, 0, 0, 0, 0.02, 0.02, 0.25, 0.02, 0.02, -0.29, 0.02, 0.02, 0.02}, 0.02},
        // Even count: halfway between the middle two.
        {"even", {0, 0, 0, 0, 0.01, 0.01, 0.01, 0.01, 0.03, 0.03, 0.03, 0.03}, 0.02},
    };
    for (const Case& c : cases) {
        const auto got = Calibrate(c.offsets);
        ASSERT_EQ(got.has_value(), c.expected.has_value()) << c.name;
        if (got) {
            EXPECT_NEAR(*got, *c.expected, 1e-9) << c.name;
        }
    }
}

TEST(OffsetCalibration, TapsBeforeTheClickOrNotANumberAreIgnored) {
    OffsetCalibration c(kBeat);
    c.Tap(-1.0);
    c.Tap(NAN);
    c.Tap(INFINITY);
    EXPECT_EQ(c.Taps(), 0);
    c.Tap(-0.05);  // just before the first click: 50 ms early
    EXPECT_EQ(c.Taps(), 1);
    c.Clear();
    EXPECT_EQ(c.Taps(), 0);
}

}  // namespace
}  // namespace lumo
