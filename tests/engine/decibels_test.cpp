/*
 * Checks the conversion between linear amplitude and decibels in both directions, against known
 * values and by round trip.
 */
#include "engine/decibels.h"

#include <gtest/gtest.h>

#include <cmath>

namespace lumo {
namespace {

TEST(Decibels, ConversionsAndRoundTrips) {
    EXPECT_EQ(Decibels::LinearToDecibels(1), 0.0);
    EXPECT_EQ(Decibels::DecibelsToLinear(0), 1.0);
    EXPECT_NEAR(Decibels::LinearToDecibels(32767), 90.3087, 1e-4);
    EXPECT_NEAR(Decibels::LinearToDecibels(0.5), -6.0206, 1e-4);
    EXPECT_NEAR(Decibels::DecibelsToLinear(-20), 0.1, 1e-12);
    for (double x : {1e-6, 0.001, 0.25, 1.0, 3.5, 32767.0})
        EXPECT_NEAR(Decibels::DecibelsToLinear(Decibels::LinearToDecibels(x)), x, x * 1e-12);
    // The logarithm of zero is infinite, so silence has no finite level in decibels.
    EXPECT_TRUE(std::isinf(Decibels::LinearToDecibels(0)));
}

}  // namespace
}  // namespace lumo
