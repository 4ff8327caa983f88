/*
 * Exercises a bounded queue first on one thread, then with several producers at once. The
 * single-threaded test repeatedly fills and partly drains a small ring while two running counters
 * track what went in and out. The threaded test retries refused pushes while the main thread pops,
 * and uses each item's producer and value to check order and completeness.
 */
#include "core/command_queue.h"

#include <gtest/gtest.h>

#include <thread>
#include <vector>

namespace lumostudio {
namespace {

struct Item {
    int producer = 0;
    int value = 0;
};

TEST(CommandQueue, KeepsOrderRefusesWhenFullAndWrapsAround) {
    CommandQueue<Item> queue(5);  // rounded up to 8
    ASSERT_EQ(queue.Capacity(), 8u);
    Item out;
    EXPECT_FALSE(queue.Pop(out));
    // Many times round the ring, with the queue filled to the brim each time.
    int next = 0;
    int expected = 0;
    for (int round = 0; round < 50; ++round) {
        while (queue.Push({0, next}))
            ++next;
        // Accepted pushes minus pops is the current fill, so it must be exactly 8 once Push
        // refuses.
        EXPECT_EQ(next - expected, 8) << "round " << round;
        // Takes 3 to 7 of the 8 items, so each refill starts at a shifted slot.
        for (int k = 0; k < 3 + round % 5; ++k) {
            ASSERT_TRUE(queue.Pop(out));
            EXPECT_EQ(out.value, expected++);
        }
    }
    while (queue.Pop(out))
        EXPECT_EQ(out.value, expected++);
    EXPECT_EQ(expected, next);
}

TEST(CommandQueue, ThreadedProducersDeliverEveryItemOnceInTheirOrder) {
    constexpr int kProducers = 4;
    constexpr int kItems = 20000;
    CommandQueue<Item> queue(64);
    std::vector<std::thread> producers;
    for (int p = 0; p < kProducers; ++p) {
        producers.emplace_back([&queue, p] {
            for (int i = 0; i < kItems; ++i) {
                while (!queue.Push({p, i}))
                    std::this_thread::yield();
            }
        });
    }
    std::vector<int> nextOf(kProducers, 0);
    int received = 0;
    Item out;
    while (received < kProducers * kItems) {
        if (!queue.Pop(out)) {
            std::this_thread::yield();
            continue;
        }
        // Producers interleave freely, so order is promised only within one producer; a lost or
        // repeated item breaks that producer's sequence.
        ASSERT_EQ(out.value, nextOf[out.producer]) << "producer " << out.producer;
        ++nextOf[out.producer];
        ++received;
    }
    for (auto& t : producers)
        t.join();
    EXPECT_FALSE(queue.Pop(out));
}

}  // namespace
}  // namespace lumostudio
