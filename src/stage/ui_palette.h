#pragma once
// Colours shared by the framework's interface pieces (dialogue box, tutorial overlay) and the
// screens drawn in the same style.

#include "platform/math/math.h"

namespace lumo::ui {

inline constexpr Color kInk = Color::Hex(0x3B2416);    // outlines and text on paper
inline constexpr Color kCream = Color::Hex(0xFFF3DC);  // text on dark wood or ribbon
inline constexpr Color kAccent = Color::Hex(0xE8833A);

}  // namespace lumo::ui
