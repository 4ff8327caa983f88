// What taking a target from a BeatQueue costs, alone and under contention: 1 to 4 threads
// take from one queue until it is empty. A lost race re-reads the head and asks the condition
// again, so condition calls per take measure the contention.

#include "timing/beat_queue.h"

#include <fmt/format.h>

#include <atomic>
#include <chrono>
#include <cmath>
#include <thread>
#include <vector>

namespace {

struct Result {
    double nanosPerTake = 0;
    // 1.0 when no take had to ask twice; 5,000,004 calls by 4 threads over 4,000,000 takes give
    // 1.25.
    double conditionsPerTake = 0;
    double peekNanos = 0;
};

// Builds a new queue per call because the workers drain it; targets must be above zero, as the
// takes are the divisor.
Result Measure(int threads, int targets) {
    std::vector<float> beats(static_cast<size_t>(targets));
    for (int i = 0; i < targets; ++i)
        beats[static_cast<size_t>(i)] = static_cast<float>(i) * 0.25f;
    lumo::BeatQueue queue(std::move(beats));
    std::atomic<int64_t> conditions{0};
    std::atomic<int64_t> taken{0};
    std::atomic<bool> go{false};
    std::vector<std::thread> workers;
    for (int t = 0; t < threads; ++t) {
        workers.emplace_back([&] {
            // Holds the workers back until the clock has been read, which keeps creating the
            // threads out of the time.
            while (!go.load()) {
            }
            // Counted per thread and added to the shared totals once after the loop, so the
            // counters add no contention of their own.
            int64_t asked = 0;
            int64_t mine = 0;
            auto accept = [&](float b) {
                ++asked;
                return std::isfinite(b);
            };
            while (queue.DequeueIf(accept))
                ++mine;
            conditions += asked;
            taken += mine;
        });
    }
    const auto start = std::chrono::steady_clock::now();
    go = true;
    // The workers use this function's locals by reference, and the totals are complete only after
    // the last join.
    for (auto& w : workers)
        w.join();
    const double nanos =
        std::chrono::duration<double, std::nano>(std::chrono::steady_clock::now() - start).count();
    Result r;
    // Wall time over the takes of all threads together: 0.2 s for 4,000,000 takes is 50 ns,
    // whatever the thread count.
    r.nanosPerTake = nanos / static_cast<double>(taken.load());
    // Each thread's last, refused call is not a take.
    r.conditionsPerTake =
        static_cast<double>(conditions.load() - threads) / static_cast<double>(taken.load());
    return r;
}

double PeekNanos(int reads) {
    lumo::BeatQueue queue({1, 2, 3});
    // Volatile, so the compiler cannot drop the reads; its own load and store count in the result.
    volatile float sink = 0;
    const auto start = std::chrono::steady_clock::now();
    for (int i = 0; i < reads; ++i)
        sink = sink + queue.Peek();
    return std::chrono::duration<double, std::nano>(std::chrono::steady_clock::now() - start)
               .count() /
           reads;
}

}  // namespace

int main() {
    constexpr int kTargets = 4'000'000;
    fmt::print("BeatQueue take, {} targets per run (wall time / targets taken)\n", kTargets);
    for (int threads = 1; threads <= 4; ++threads) {
        Result best;
        best.nanosPerTake = 1e30;
        // The fastest of three runs is kept whole, so both printed figures come from the same run.
        for (int run = 0; run < 3; ++run) {
            Result r = Measure(threads, kTargets);
            if (r.nanosPerTake < best.nanosPerTake) best = r;
        }
        fmt::print("  {} thread{}   {:7.1f} ns per take   {:5.2f} condition calls per take\n",
                   threads, threads == 1 ? " " : "s", best.nanosPerTake, best.conditionsPerTake);
    }
    fmt::print("  Peek                {:7.2f} ns\n", PeekNanos(50'000'000));
    return 0;
}
