/*
 * Checks a queue of beats whose head is taken only if a caller's condition accepts it. An infinity
 * sentinel stands behind the last beat, so Peek and the conditions get a value even on an empty
 * queue, while iteration and ToArray leave it out.
 */
#include "timing/beat_queue.h"

#include "platform/log/log.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

namespace lumo {
namespace {

constexpr float kInf = std::numeric_limits<float>::infinity();

TEST(BeatQueue, TakesFromTheHeadOnlyWhenTheConditionHolds) {
    BeatQueue queue({1, 2, 3});
    EXPECT_EQ(queue.Peek(), 1);
    float beat = 0;
    // The head 1 fails b > 1, so nothing is taken, even though 2 and 3 behind it would pass.
    EXPECT_FALSE(queue.DequeueIf([](float b) { return b > 1; }, beat));
    EXPECT_EQ(beat, 1) << "the head is reported even when not taken";
    EXPECT_TRUE(queue.DequeueIf([](float b) { return b == 1; }, beat));
    EXPECT_EQ(beat, 1);
    EXPECT_EQ(queue.Peek(), 2);
    EXPECT_EQ(queue.ToArray(), (std::vector<float>{2, 3}));
}

TEST(BeatQueue, DequeueWhileStopsAtTheFirstRefusal) {
    BeatQueue queue({1, 2, 3, 4});
    queue.DequeueWhile([](float b) { return b < 3; });
    EXPECT_EQ(queue.ToArray(), (std::vector<float>{3, 4}));
    std::vector<float> seen;
    for (float b : queue)
        seen.push_back(b);
    EXPECT_EQ(seen, (std::vector<float>{3, 4})) << "enumeration leaves out the sentinel";
}

TEST(BeatQueue, AnEmptyQueueShowsInfinity) {
    BeatQueue queue({5, 6});
    queue.Clear();
    EXPECT_EQ(queue.Peek(), kInf);
    EXPECT_TRUE(queue.ToArray().empty());
    EXPECT_TRUE(queue.Empty());
    EXPECT_EQ(queue.begin(), queue.end());
    BeatQueue none({});
    EXPECT_EQ(none.Peek(), kInf);
}

TEST(BeatQueue, AcceptingInfinityReportsTheEmptyQueueAndTakesNothing) {
    log::Capture capture;
    BeatQueue queue({1});
    // This takes the only beat, leaving the sentinel for the calls below.
    EXPECT_TRUE(queue.DequeueIf([](float) { return true; }));
    float beat = 0;
    EXPECT_FALSE(queue.DequeueIf([](float) { return true; }, beat));
    EXPECT_EQ(beat, kInf);
    EXPECT_TRUE(capture.Contains(log::Level::Error, "The queue is empty"));
    // A condition that rejects infinity is the quiet way to poll a queue that may be empty.
    EXPECT_FALSE(queue.DequeueIf([](float b) { return std::isfinite(b); }));
    EXPECT_EQ(capture.Count("The queue is empty"), 1u) << "refusing infinity is quiet";
}

}  // namespace
}  // namespace lumo
