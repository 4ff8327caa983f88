#include <algorithm>

#include "platform/audio/audio.h"

namespace lumo::audio {

// A sequence lock: one writer at a time (the thread that renders), readers on any thread retry
// while a write is in progress.

void OutputClock::OnBlock(double blockStart, double blockEnd, TimePoint when) {
    const uint32_t s = seq_.load(std::memory_order_relaxed);
    seq_.store(s + 1, std::memory_order_relaxed);
    std::atomic_thread_fence(std::memory_order_release);
    fixed_.store(false, std::memory_order_relaxed);
    base_.store(blockStart, std::memory_order_relaxed);
    end_.store(blockEnd, std::memory_order_relaxed);
    whenNanos_.store(
        std::chrono::duration_cast<std::chrono::nanoseconds>(when.time_since_epoch()).count(),
        std::memory_order_relaxed);
    seq_.store(s + 2, std::memory_order_release);
}

void OutputClock::SetFixed(double seconds) {
    const uint32_t s = seq_.load(std::memory_order_relaxed);
    seq_.store(s + 1, std::memory_order_relaxed);
    std::atomic_thread_fence(std::memory_order_release);
    fixed_.store(true, std::memory_order_relaxed);
    base_.store(seconds, std::memory_order_relaxed);
    end_.store(seconds, std::memory_order_relaxed);
    seq_.store(s + 2, std::memory_order_release);
}

double OutputClock::Now(TimePoint now) const {
    bool fixed = true;
    double base = 0;
    double end = 0;
    int64_t when = 0;
    for (;;) {
        const uint32_t s1 = seq_.load(std::memory_order_acquire);
        fixed = fixed_.load(std::memory_order_relaxed);
        base = base_.load(std::memory_order_relaxed);
        end = end_.load(std::memory_order_relaxed);
        when = whenNanos_.load(std::memory_order_relaxed);
        std::atomic_thread_fence(std::memory_order_acquire);
        const uint32_t s2 = seq_.load(std::memory_order_relaxed);
        if (s1 == s2 && (s1 & 1) == 0)
            break;
    }
    double value = base;
    if (!fixed) {
        const int64_t nowNanos =
            std::chrono::duration_cast<std::chrono::nanoseconds>(now.time_since_epoch()).count();
        const double elapsed = std::max<int64_t>(0, nowNanos - when) * 1e-9;
        value = std::min(base + elapsed, end);
    }
    // Readers on several threads never see it go back, even across a reset of the output.
    double last = last_.load(std::memory_order_relaxed);
    while (value > last && !last_.compare_exchange_weak(last, value, std::memory_order_relaxed)) {
    }
    return std::max(value, last);
}

}  // namespace lumo::audio
