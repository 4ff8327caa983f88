#pragma once
// Colours shared by the framework's interface pieces (dialogue box, tutorial overlay) and the
// screens drawn in the same style.

#include "platform/math/math.h"

#include <cstdint>

namespace lumo::ui {

// 0xRRGGBB, opaque.
constexpr Color Rgb(uint32_t hex, float alpha = 1) {
    return {static_cast<float>((hex >> 16) & 0xFF) / 255.0f,
            static_cast<float>((hex >> 8) & 0xFF) / 255.0f, static_cast<float>(hex & 0xFF) / 255.0f,
            alpha};
}

inline constexpr Color kInk = Rgb(0x3B2416);    // outlines and text on paper
inline constexpr Color kCream = Rgb(0xFFF3DC);  // text on dark wood or ribbon
inline constexpr Color kAccent = Rgb(0xE8833A);

}  // namespace lumo::ui
