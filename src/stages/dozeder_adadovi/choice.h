#pragma once
// ChoiceNoRepeat: a random element of a list, never the one chosen last time.

#include <cstdint>
#include <limits>
#include <random>
#include <vector>

namespace lumo::dozeder_adadovi {

// The engine of the sea stages' picks; one per thread, so presses on another thread never
// share it with the frame loop.
std::mt19937& PickEngine();

// Draws a from 0 to n - 2, steps over `last`, remembers it. The first pick (last = the
// largest int) therefore comes from the first n - 1 elements only. `last` may be shared by
// the callers that must not repeat each other.
template <class T>
const T* ChoiceNoRepeat(const std::vector<T>& array, int32_t& last) {
    if (array.empty()) return nullptr;
    if (array.size() == 1) {
        last = 0;
        return &array[0];
    }
    std::uniform_int_distribution<int32_t> pick(0, static_cast<int32_t>(array.size()) - 2);
    int32_t a = pick(PickEngine());
    if (a >= last) ++a;
    last = a;
    return &array[static_cast<size_t>(a)];
}

}  // namespace lumo::dozeder_adadovi
