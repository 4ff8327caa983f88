/*
 * Parses hex colour text two digits at a time, giving up at the first bad digit.
 */
#include "platform/math/math.h"

namespace lumo {

namespace {

int HexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

}  // namespace

std::optional<Color> ParseHexColor(std::string_view hex) {
    if ((hex.size() != 7 && hex.size() != 9) || hex[0] != '#') return std::nullopt;
    float c[4] = {0, 0, 0, 1};
    for (size_t i = 1; i < hex.size(); i += 2) {
        const int hi = HexDigit(hex[i]);
        const int lo = HexDigit(hex[i + 1]);
        if (hi < 0 || lo < 0) return std::nullopt;
        // i = 1, 3, 5, 7 gives slots 0 to 3; "80" becomes 128 / 255, about 0.502. Without alpha
        // digits, slot 3 stays 1.
        c[i / 2] = static_cast<float>(hi * 16 + lo) / 255.0f;
    }
    return Color{c[0], c[1], c[2], c[3]};
}

}  // namespace lumo
