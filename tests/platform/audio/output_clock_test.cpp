/*
 * Checks a clock that turns rendered blocks into a time that can be read at any moment. OnBlock
 * gives a block's start and end in seconds and the moment it began; Now adds the time passed since
 * then, stops at the block's end and does not fall below an earlier reading. Audible is that time
 * less the latency, with a floor of its own. Made-up time points keep the expected values
 * independent of the machine's speed.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <thread>

#include "platform/audio/audio.h"

namespace lumo::audio {
namespace {

using namespace std::chrono_literals;
using TimePoint = OutputClock::TimePoint;

TEST(OutputClock, InterpolatesWithinTheRenderedBuffer) {
    OutputClock clock;
    const TimePoint t0{1s};
    clock.OnBlock(1.0, 1.01, t0);
    EXPECT_DOUBLE_EQ(clock.Now(t0), 1.0);
    EXPECT_NEAR(clock.Now(t0 + 4ms), 1.004, 1e-12);
    EXPECT_DOUBLE_EQ(clock.Now(t0 + 30ms), 1.01);  // late callback: holds at the buffer's end
    clock.OnBlock(1.01, 1.02, t0 + 31ms);
    EXPECT_NEAR(clock.Now(t0 + 32ms), 1.011, 1e-12);  // follows the frame count, not wall time
}

TEST(OutputClock, NeverRunsBackwards) {
    OutputClock clock;
    const TimePoint t0{1s};
    clock.OnBlock(2.0, 2.01, t0);
    EXPECT_NEAR(clock.Now(t0 + 8ms), 2.008, 1e-12);
    EXPECT_NEAR(clock.Now(t0 + 2ms), 2.008, 1e-12);  // an earlier reading cannot lower it
    clock.SetFixed(1.5);                             // e.g. a reset that rounded down
    EXPECT_NEAR(clock.Now(t0), 2.008, 1e-12);
}

TEST(OutputClock, FixedReadsExactly) {
    OutputClock clock;
    EXPECT_EQ(clock.Now(), 0.0);
    // The fixed values rise from 0, so the rule against running backwards does not interfere, and
    // EXPECT_EQ asks for the exact double.
    clock.SetFixed(1.0 / 60);
    EXPECT_EQ(clock.Now(), 1.0 / 60);
    clock.SetFixed(0.123456789);
    EXPECT_EQ(clock.Now(), 0.123456789);
}

TEST(OutputClock, AudibleLagsByTheLatencyNeverBelowZeroNorBackwards) {
    OutputClock clock;
    const TimePoint t0{1s};
    clock.SetLatency(0.021);
    clock.OnBlock(0.0, 0.01, t0);
    EXPECT_EQ(clock.Audible(t0 + 5ms), 0.0);  // nothing heard yet
    clock.OnBlock(0.03, 0.04, t0 + 30ms);
    EXPECT_NEAR(clock.Audible(t0 + 35ms), 0.035 - 0.021, 1e-12);
    EXPECT_NEAR(clock.Now(t0 + 35ms), 0.035, 1e-12);  // the rendered clock is untouched
    clock.SetLatency(0.03);                           // a re-opened device buffers more
    // 0.036 less 0.03 would be 0.006, below the 0.014 already reported, so the reading holds until
    // a later block overtakes it: 0.05 less 0.03 gives 0.02.
    EXPECT_NEAR(clock.Audible(t0 + 36ms), 0.014, 1e-12);
    clock.OnBlock(0.04, 0.05, t0 + 40ms);
    EXPECT_NEAR(clock.Audible(t0 + 50ms), 0.02, 1e-12);
    for (double bad : {-1.0, std::nan("")}) {
        clock.SetLatency(bad);
        EXPECT_EQ(clock.Latency(), 0.0);
    }
}

TEST(OutputClockThreaded, ReadersSeeAMonotonicClock) {
    OutputClock clock;
    std::atomic<bool> stop{false};
    std::thread writer([&] {
        double t = 0;
        while (!stop.load()) {
            // Each block starts where the last one ended but may follow it after 0.2 ms instead of
            // 5, so readers often meet a change of block.
            clock.OnBlock(t, t + 0.005, std::chrono::steady_clock::now());
            t += 0.005;
            std::this_thread::sleep_for(200us);
        }
    });
    std::vector<std::thread> readers;
    std::atomic<int> backwards{0};
    for (int r = 0; r < 3; ++r) {
        readers.emplace_back([&] {
            double last = 0;
            for (int i = 0; i < 20000; ++i) {
                const double now = clock.Now();
                if (now < last) backwards.fetch_add(1);
                last = now;
            }
        });
    }
    for (auto& r : readers)
        r.join();
    // Stopped only after the readers are done, so that blocks keep changing under their reads.
    stop.store(true);
    writer.join();
    EXPECT_EQ(backwards.load(), 0);
}

}  // namespace
}  // namespace lumo::audio
