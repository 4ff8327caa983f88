#include "platform/threads/threads.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

namespace lumo {
namespace {

TEST(ConcurrentQueueThreaded, FourProducersOneConsumerKeepEachProducersOrder) {
    struct Item {
        int producer = -1;
        int sequence = -1;
    };
    constexpr int kProducers = 4;
    constexpr int kPerProducer = 20000;
    ConcurrentQueue<Item> queue;
    std::vector<std::thread> producers;
    for (int p = 0; p < kProducers; ++p) {
        producers.emplace_back([&queue, p] {
            for (int i = 0; i < kPerProducer; ++i) {
                queue.Push({p, i});
            }
        });
    }
    // Each producer's items must arrive exactly once and in order: the next expected sequence
    // number per producer.
    std::vector<int> expected(kProducers, 0);
    int received = 0;
    bool inOrder = true;
    while (received < kProducers * kPerProducer) {
        Item item;
        if (!queue.TryPop(item)) {
            std::this_thread::yield();
            continue;
        }
        ASSERT_GE(item.producer, 0);
        ASSERT_LT(item.producer, kProducers);
        if (item.sequence != expected[item.producer]) {
            inOrder = false;
        }
        expected[item.producer] = item.sequence + 1;
        ++received;
    }
    for (std::thread& producer : producers) {
        producer.join();
    }
    EXPECT_TRUE(inOrder);
    EXPECT_EQ(expected, std::vector<int>(kProducers, kPerProducer));
    Item extra;
    EXPECT_FALSE(queue.TryPop(extra));
    EXPECT_EQ(queue.SizeApprox(), 0u);
}

TEST(ConcurrentQueueThreaded, MoveOnlyItems) {
    ConcurrentQueue<std::unique_ptr<int>> queue;
    std::thread producer([&] { queue.Push(std::make_unique<int>(42)); });
    producer.join();
    EXPECT_EQ(queue.SizeApprox(), 1u);
    std::unique_ptr<int> item;
    ASSERT_TRUE(queue.TryPop(item));
    EXPECT_EQ(*item, 42);
}

// Two producers take turns, each push finishing before the other thread's next one starts:
// the consumer must see the turns in the order they happened, not grouped by producer.
TEST(ConcurrentQueueThreaded, PushesOrderedAcrossThreadsComeOutInThatOrder) {
    constexpr int kRounds = 200;
    ConcurrentQueue<int> queue;
    std::atomic<int> turn{0};  // the number of the next push; even: thread A, odd: thread B
    auto producer = [&](int parity) {
        for (int n = parity; n < 2 * kRounds; n += 2) {
            while (turn.load(std::memory_order_acquire) != n)
                std::this_thread::yield();
            queue.Push(n);
            turn.store(n + 1, std::memory_order_release);
        }
    };
    std::thread a(producer, 0);
    std::thread b(producer, 1);
    a.join();
    b.join();
    std::vector<int> popped;
    int item = 0;
    while (queue.TryPop(item))
        popped.push_back(item);
    std::vector<int> expected(2 * kRounds);
    for (int n = 0; n < 2 * kRounds; ++n)
        expected[n] = n;
    EXPECT_EQ(popped, expected);
}

}  // namespace
}  // namespace lumo
