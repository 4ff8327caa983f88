#include <algorithm>
#include <cmath>

#include "platform/audio/audio.h"

namespace lumo::audio {

// A sequence lock: one writer at a time (the thread that renders), readers on any thread retry
// while a write is in progress. Every access is sequentially consistent, which makes the lock
// correct without fences (a handful of stores per device callback).

void OutputClock::OnBlock(double blockStart, double blockEnd, TimePoint when) {
    const uint32_t s = seq_.load(std::memory_order_relaxed);
    seq_.store(s + 1);
    fixed_.store(false);
    base_.store(blockStart);
    end_.store(blockEnd);
    whenNanos_.store(
        std::chrono::duration_cast<std::chrono::nanoseconds>(when.time_since_epoch()).count());
    seq_.store(s + 2);
}

void OutputClock::SetFixed(double seconds) {
    const uint32_t s = seq_.load(std::memory_order_relaxed);
    seq_.store(s + 1);
    fixed_.store(true);
    base_.store(seconds);
    end_.store(seconds);
    seq_.store(s + 2);
}

double OutputClock::Now(TimePoint now) const {
    bool fixed = true;
    double base = 0;
    double end = 0;
    int64_t when = 0;
    for (;;) {
        const uint32_t s1 = seq_.load();
        fixed = fixed_.load();
        base = base_.load();
        end = end_.load();
        when = whenNanos_.load();
        const uint32_t s2 = seq_.load();
        if (s1 == s2 && (s1 & 1) == 0) break;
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
    while (value > last && !last_.compare_exchange_weak(last, value)) {
    }
    return std::max(value, last);
}

void OutputClock::SetLatency(double seconds) {
    latency_.store(std::isfinite(seconds) && seconds > 0 ? seconds : 0.0);
}

double OutputClock::Audible(TimePoint now) const {
    const double value = std::max(0.0, Now(now) - latency_.load());
    double last = lastAudible_.load(std::memory_order_relaxed);
    while (value > last && !lastAudible_.compare_exchange_weak(last, value)) {
    }
    return std::max(value, last);
}

}  // namespace lumo::audio
