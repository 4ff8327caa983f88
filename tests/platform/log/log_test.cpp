/*
 * Writes through the logging functions while a Capture collects the records, then checks message,
 * level and count.
 */
#include "platform/log/log.h"

#include <gtest/gtest.h>

#include <thread>

namespace lumo::log {

TEST(Log, PositionalPlaceholdersAndLevels) {
    Capture capture;
    Error("Invalid implementation: {0}", "Count");
    // Arguments are chosen by index, so {0} can appear twice: 1 and 2 give "1 then 2 then 1".
    Warning("{0} then {1} then {0}", 1, 2);
    Info("plain");
    auto records = capture.Records();
    ASSERT_EQ(records.size(), 3u);
    EXPECT_EQ(records[0].message, "Invalid implementation: Count");
    EXPECT_EQ(records[0].level, Level::Error);
    EXPECT_EQ(records[1].message, "1 then 2 then 1");
    EXPECT_TRUE(capture.Contains(Level::Info, "plain"));
    EXPECT_FALSE(capture.Contains(Level::Error, "plain"));
}

TEST(LogThreaded, ConcurrentWritersAllArrive) {
    Capture capture;
    SetTerminal(false);
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t) {
        threads.emplace_back([] {
            for (int i = 0; i < 200; ++i) Info("tick");
        });
    }
    // Joining first makes the count final: 4 threads times 200 messages is 800, so a single lost
    // record shows.
    for (auto& th : threads) th.join();
    SetTerminal(true);
    EXPECT_EQ(capture.Count("tick"), 800u);
}

}  // namespace lumo::log
