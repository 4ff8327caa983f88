/*
 * Feeds the limiter and the ducker one frame at a time and checks the gain they reach. The limiter
 * scales the two channel values in place, while the ducker takes a flag and returns a gain. Time
 * passes only through Process calls, so each loop's count sets how many milliseconds of attack,
 * hold or release have gone by.
 */
#include "core/dynamics.h"

#include <gtest/gtest.h>

#include <cmath>

namespace lumostudio {
namespace {

constexpr int kRate = 48000;

TEST(Limiter, LeavesQuietFramesAloneAndHoldsPeaksAtTheThreshold) {
    Limiter limiter;
    limiter.Configure(-6.0f, 50.0f, kRate);
    // About 0.501, so the 0.4 peak passes untouched and the 1.6 peak is scaled by about 0.31.
    const float threshold = static_cast<float>(DecibelsToLinear(-6.0));
    float l = 0.3f, r = -0.4f;
    EXPECT_FLOAT_EQ(limiter.Process(l, r), 1.0f);
    EXPECT_FLOAT_EQ(l, 0.3f);
    EXPECT_FLOAT_EQ(r, -0.4f);

    // A peak is caught on its own frame (no look-ahead), whichever channel carries it.
    l = 0.1f;
    r = -1.6f;
    limiter.Process(l, r);
    EXPECT_NEAR(std::fabs(r), threshold, 1e-6);

    // Release: after one time constant the gain has regained 1 - 1/e of its distance to 1.
    const float held = limiter.Scale();
    // 50 ms is 2400 frames, one release time constant; they are silent so that no new peak pulls
    // the gain down again.
    for (int i = 0; i < kRate * 50 / 1000; ++i) {
        l = r = 0;
        limiter.Process(l, r);
    }
    EXPECT_NEAR(1.0f - limiter.Scale(), (1.0f - held) * std::exp(-1.0f), 2e-3);
}

TEST(Limiter, ThresholdAboveFullScaleStopsAtFullScale) {
    Limiter limiter;
    limiter.Configure(6.0f, 10.0f, kRate);
    float l = 1.5f, r = 0.5f;
    limiter.Process(l, r);
    EXPECT_NEAR(l, 1.0f, 1e-6);
    // One gain serves both channels: the 1.5 peak sets it to 2/3, so 0.5 becomes 0.333 and the
    // stereo balance is kept.
    EXPECT_NEAR(r, 0.5f / 1.5f, 1e-6);
}

TEST(Ducker, DucksWithinTheAttackHoldsThenReleasesEvenlyInDecibels) {
    Ducker ducker;
    const float holdMs = 100, releaseMs = 200;
    ducker.Configure(-12.0f, holdMs, releaseMs, kRate);
    EXPECT_EQ(ducker.Process(false), 1.0f);

    const int attack = static_cast<int>(Ducker::kAttackMs * kRate / 1000);
    float g = 1;
    for (int i = 0; i < attack; ++i)
        g = ducker.Process(true);
    EXPECT_NEAR(ducker.CurrentDb(), -12.0f, 1e-3);
    EXPECT_NEAR(g, DecibelsToLinear(-12.0), 1e-5);

    const int hold = static_cast<int>(holdMs * kRate / 1000);
    for (int i = 0; i < hold; ++i)
        ducker.Process(false);
    EXPECT_NEAR(ducker.CurrentDb(), -12.0f, 1e-3) << "still held";

    const int release = static_cast<int>(releaseMs * kRate / 1000);
    // 12 dB over 200 ms is even in decibels, so 100 ms (4800 frames) regains 6 dB.
    for (int i = 0; i < release / 2; ++i)
        ducker.Process(false);
    EXPECT_NEAR(ducker.CurrentDb(), -6.0f, 0.01f) << "half way up in dB";
    // The extra frame leaves room for rounding, as the next two checks want exact values.
    for (int i = 0; i < release / 2 + 1; ++i)
        g = ducker.Process(false);
    EXPECT_EQ(g, 1.0f);
    EXPECT_EQ(ducker.CurrentDb(), 0.0f);
}

TEST(Ducker, ANewDuckDuringTheReleaseGoesDownAgainAndRestartsTheHold) {
    Ducker ducker;
    ducker.Configure(-10.0f, 20.0f, 100.0f, kRate);
    for (int i = 0; i < kRate / 100; ++i)
        ducker.Process(true);
    // 70 ms is the 20 ms hold plus 50 of the 100 ms release, so the level is near -5 dB when
    // ducking resumes.
    for (int i = 0; i < kRate * 70 / 1000; ++i)
        ducker.Process(false);  // hold + half release
    EXPECT_GT(ducker.CurrentDb(), -10.0f);
    for (int i = 0; i < kRate / 100; ++i)
        ducker.Process(true);
    EXPECT_NEAR(ducker.CurrentDb(), -10.0f, 1e-3);
    // One millisecond short of the hold: the level stays down only if the second duck started a
    // full new hold.
    for (int i = 0; i < kRate * 19 / 1000; ++i)
        ducker.Process(false);
    EXPECT_NEAR(ducker.CurrentDb(), -10.0f, 1e-3);
}

}  // namespace
}  // namespace lumostudio
