#pragma once
// Small arithmetic helpers shared by every scene: modulo that never goes negative, rounding to
// a multiple with halves to even, swap, and whether the native audio engine may be offered.

#include <cstdint>
#include <utility>

namespace lumo {

struct Utils {
    // In 0..b-1 for b > 0, also for negative a (Mod(-1, 4) = 3).
    static int32_t Mod(int32_t a, int32_t b);
    static float Mod(float a, float b);
    // num / multiple rounded to the nearest whole number (halves to the even neighbour), times
    // multiple; all in single precision.
    static float RoundTo(float num, float multiple);
    template <class T>
    static void Swap(T& a, T& b) {
        std::swap(a, b);
    }
    // The start-up screens may offer the native engine.
    static bool CustomEngineSupported() { return true; }
};

}  // namespace lumo
