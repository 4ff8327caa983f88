/*
 * Passes values between threads in the order their positions were claimed. A thread claims a
 * position by advancing tail_ or head_, copies the value in or out of the matching cell, then
 * stores the cell's sequence number to hand it to the other side. The two counters only count up;
 * masking them picks the cell.
 */
#pragma once
// A bounded lock-free queue for any number of producers and consumers (a ring of cells, each
// with a sequence number). Push and Pop never allocate, lock or wait; a full queue refuses.

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <type_traits>

namespace lumostudio {

template <class T>
class CommandQueue {
    static_assert(std::is_trivially_copyable_v<T>, "commands are copied by value");

public:
    // `capacity` is rounded up to a power of two (at least 2).
    explicit CommandQueue(size_t capacity) {
        size_t size = 2;
        while (size < capacity)
            size *= 2;
        // A capacity of 5 gives 8 cells and mask 7, so position 9 lands in cell 1.
        mask_ = size - 1;
        cells_ = std::make_unique<Cell[]>(size);
        for (size_t i = 0; i < size; ++i)
            cells_[i].seq.store(i, std::memory_order_relaxed);
    }
    CommandQueue(const CommandQueue&) = delete;
    CommandQueue& operator=(const CommandQueue&) = delete;

    size_t Capacity() const { return mask_ + 1; }

    bool Push(const T& value) {
        size_t pos = tail_.load(std::memory_order_relaxed);
        for (;;) {
            Cell& cell = cells_[pos & mask_];
            const size_t seq = cell.seq.load(std::memory_order_acquire);
            // Zero means free for this position, negative still occupied from the lap before,
            // positive already claimed by another producer. With 4 cells, position 4 finds 1 in
            // cell 0 until position 0 is popped, then 4.
            const auto diff = static_cast<intptr_t>(seq) - static_cast<intptr_t>(pos);
            if (diff == 0) {
                if (tail_.compare_exchange_weak(pos, pos + 1, std::memory_order_relaxed)) {
                    cell.value = value;
                    // Pairs with the acquire load in Pop: a consumer that sees pos + 1 also sees
                    // the value.
                    cell.seq.store(pos + 1, std::memory_order_release);
                    return true;
                }
            } else if (diff < 0) {
                return false;  // full
            } else {
                pos = tail_.load(std::memory_order_relaxed);
            }
        }
    }

    bool Pop(T& out) {
        size_t pos = head_.load(std::memory_order_relaxed);
        for (;;) {
            Cell& cell = cells_[pos & mask_];
            const size_t seq = cell.seq.load(std::memory_order_acquire);
            const auto diff = static_cast<intptr_t>(seq) - static_cast<intptr_t>(pos + 1);
            if (diff == 0) {
                if (head_.compare_exchange_weak(pos, pos + 1, std::memory_order_relaxed)) {
                    out = cell.value;
                    cell.seq.store(pos + mask_ + 1, std::memory_order_release);
                    return true;
                }
            } else if (diff < 0) {
                // Also returned when a producer has claimed this position but not yet published
                // its value.
                return false;  // empty
            } else {
                pos = head_.load(std::memory_order_relaxed);
            }
        }
    }

private:
    struct Cell {
        std::atomic<size_t> seq{0};
        T value{};
    };
    size_t mask_ = 1;
    std::unique_ptr<Cell[]> cells_;
    // Separate cache lines keep producers and consumers from slowing each other down.
    alignas(64) std::atomic<size_t> tail_{0};
    alignas(64) std::atomic<size_t> head_{0};
};

}  // namespace lumostudio
