/*
 * Converts between UTF-8 bytes and code points, one at a time. Decoding has no failure result: a
 * bad sequence yields U+FFFD and uses up one byte, so a loop that steps by the returned length
 * keeps moving.
 */
#include "platform/text/utf8.h"

namespace lumo::text_detail {

// The caller must pass pos < text.size(), since the first byte is read unchecked.
char32_t DecodeUtf8(std::string_view text, size_t pos, size_t& length) {
    length = 1;
    auto byte = [&](size_t i) { return static_cast<uint8_t>(text[pos + i]); };
    uint8_t b0 = byte(0);
    if (b0 < 0x80) {
        return b0;
    }
    size_t need;
    char32_t cp;
    char32_t minimum;
    if ((b0 & 0xE0) == 0xC0) {
        need = 1, cp = b0 & 0x1F, minimum = 0x80;
    } else if ((b0 & 0xF0) == 0xE0) {
        need = 2, cp = b0 & 0x0F, minimum = 0x800;
    } else if ((b0 & 0xF8) == 0xF0) {
        need = 3, cp = b0 & 0x07, minimum = 0x10000;
    } else {
        return kReplacementCharacter;
    }
    // pos + need is the index of the last byte: a two-byte lead alone in a one-byte text gives 0 +
    // 1 >= 1.
    if (pos + need >= text.size()) {
        return kReplacementCharacter;  // cut short
    }
    for (size_t i = 1; i <= need; ++i) {
        uint8_t b = byte(i);
        if ((b & 0xC0) != 0x80) {
            return kReplacementCharacter;
        }
        cp = (cp << 6) | (b & 0x3F);
    }
    // C0 80 decodes to 0, below its minimum of 0x80, so it is refused as overlong.
    if (cp < minimum || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) {
        return kReplacementCharacter;
    }
    length = need + 1;
    return cp;
}

void AppendUtf8(std::string& out, char32_t cp) {
    if (cp < 0x80) {
        out += static_cast<char>(cp);
    } else if (cp < 0x800) {
        // U+00E9 becomes C3 A9: 0xE9 >> 6 is 3, and its low six bits are 0x29.
        out += static_cast<char>(0xC0 | (cp >> 6));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
        out += static_cast<char>(0xE0 | (cp >> 12));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (cp >> 18));
        out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    }
}

}  // namespace lumo::text_detail
