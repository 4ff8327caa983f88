#pragma once
// BeatQueue: the target beats of a pattern, taken from the head by presses (input thread),
// misses (timer thread) and the main thread at once. Each take is one atomic compare-and-
// exchange of the head index, so a target goes to exactly one taker.

#include <atomic>
#include <cstdint>
#include <functional>
#include <limits>
#include <vector>

namespace lumo {

class BeatQueue {
public:
    using Condition = std::function<bool(float beat)>;
    static constexpr float kEmpty = std::numeric_limits<float>::infinity();

    // Beats ascending; a sentinel slot holding infinity follows them.
    explicit BeatQueue(std::vector<float> beats);
    BeatQueue(const BeatQueue&) = delete;
    BeatQueue& operator=(const BeatQueue&) = delete;

    // The head beat; infinity when empty.
    float Peek() const { return beats_[static_cast<size_t>(index_.load())]; }

    // Takes the head when `condition(head)` holds. The condition always sees the current head
    // (infinity when empty) and is asked again when another thread took the head first.
    // Accepting infinity is a caller's fault: "The queue is empty" is logged and nothing taken.
    template <class Condition>
    bool DequeueIf(Condition&& condition, float& beat) {
        for (;;) {
            int32_t i = index_.load();
            beat = beats_[static_cast<size_t>(i)];
            if (!condition(beat)) return false;
            if (i == Sentinel()) {
                ReportEmpty();
                return false;
            }
            if (index_.compare_exchange_strong(i, i + 1)) return true;
        }
    }
    template <class Condition>
    bool DequeueIf(Condition&& condition) {
        float beat = 0;
        return DequeueIf(std::forward<Condition>(condition), beat);
    }
    template <class Condition>
    void DequeueWhile(Condition&& condition) {
        while (DequeueIf(condition)) {
        }
    }

    // The remaining beats, head first, as of one reading of the head.
    const float* begin() const { return beats_.data() + index_.load(); }
    const float* end() const { return beats_.data() + Sentinel(); }

    // Empties the queue.
    void Clear() { index_.store(Sentinel()); }
    std::vector<float> ToArray() const;
    bool Empty() const { return index_.load() == Sentinel(); }

private:
    int32_t Sentinel() const { return static_cast<int32_t>(beats_.size()) - 1; }
    static void ReportEmpty();

    std::vector<float> beats_;  // fixed after construction
    std::atomic<int32_t> index_{0};
};

}  // namespace lumo
