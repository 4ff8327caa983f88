// What a hand-over to the main thread costs: ExecutorScript::Run of a two-phase routine from
// press and timer threads while the main thread runs the executor's frame step, and the
// engine's button-event queue on its own. Prints nanoseconds per hand-over.

#include "platform/threads/threads.h"
#include "timing/executor_script.h"

#include <fmt/format.h>

#include <atomic>
#include <chrono>
#include <thread>
#include <utility>
#include <vector>

namespace {

using SteadyClock = std::chrono::steady_clock;

lumo::StepRoutine TwoPhase(std::atomic<int>& first, int& second) {
    first.fetch_add(1, std::memory_order_relaxed);
    co_await lumo::NextFrame{};
    ++second;
}

// `producers` threads hand over `each` routines; the main thread steps the executor until it
// has run every second phase.
double RunHandOvers(int producers, int each) {
    lumo::ExecutorScript executor;
    std::atomic<int> first{0};
    int second = 0;
    const int total = producers * each;
    const auto begun = SteadyClock::now();
    std::vector<std::thread> threads;
    for (int p = 0; p < producers; ++p) {
        threads.emplace_back([&] {
            for (int i = 0; i < each; ++i)
                executor.Run(TwoPhase(first, second));
        });
    }
    while (second < total)
        executor.Update();
    for (std::thread& t : threads)
        t.join();
    const double ns = std::chrono::duration<double, std::nano>(SteadyClock::now() - begun).count();
    return ns / total;
}

double RunKeyEvents(int producers, int each) {
    lumo::ConcurrentQueue<std::pair<uint32_t, bool>> queue;
    const int total = producers * each;
    const auto begun = SteadyClock::now();
    std::vector<std::thread> threads;
    for (int p = 0; p < producers; ++p) {
        threads.emplace_back([&] {
            for (int i = 0; i < each; ++i)
                queue.Push({32u, (i & 1) == 0});
        });
    }
    int taken = 0;
    std::pair<uint32_t, bool> event;
    while (taken < total) {
        if (queue.TryPop(event)) ++taken;
    }
    for (std::thread& t : threads)
        t.join();
    const double ns = std::chrono::duration<double, std::nano>(SteadyClock::now() - begun).count();
    return ns / total;
}

}  // namespace

int main() {
    constexpr int kEach = 200000;
    fmt::print("hand-overs to the main thread, {} per producing thread (wall time / item)\n",
               kEach);
    for (int producers : {1, 2}) {
        fmt::print("  executor, {} thread(s)     {:7.1f} ns per two-phase routine\n", producers,
                   RunHandOvers(producers, kEach));
        fmt::print("  key events, {} thread(s)   {:7.1f} ns per event\n", producers,
                   RunKeyEvents(producers, kEach));
    }
    return 0;
}
