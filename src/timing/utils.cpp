#include "timing/utils.h"

#include <cmath>

namespace lumo {

int32_t Utils::Mod(int32_t a, int32_t b) {
    return ((a % b) + b) % b;
}

float Utils::Mod(float a, float b) {
    return std::fmod(std::fmod(a, b) + b, b);
}

float Utils::RoundTo(float num, float multiple) {
    // nearbyint rounds in the default mode, to nearest with ties to even.
    return std::nearbyint(num / multiple) * multiple;
}

}  // namespace lumo
