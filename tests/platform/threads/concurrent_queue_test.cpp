#include "platform/threads/threads.h"

#include <gtest/gtest.h>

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

}  // namespace
}  // namespace lumo
