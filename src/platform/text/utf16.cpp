/*
 * Converts between UTF-8 and UTF-16 one code point at a time. The first direction goes by the
 * view's length, the other stops at the first zero unit.
 */
#include "platform/text/utf16.h"

#include "platform/text/utf8.h"

namespace lumo {

std::u16string Utf8ToUtf16(std::string_view text) {
    std::u16string out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size();) {
        size_t length = 1;
        char32_t cp = text_detail::DecodeUtf8(text, i, length);
        if (cp >= 0x10000) {
            // U+1F600 leaves 0xF600, whose upper bits 0x3D and lower ten bits 0x200 give the pair
            // D83D DE00.
            cp -= 0x10000;
            out.push_back(static_cast<char16_t>(0xD800 + (cp >> 10)));
            out.push_back(static_cast<char16_t>(0xDC00 + (cp & 0x3FF)));
        } else {
            out.push_back(static_cast<char16_t>(cp));
        }
        i += length;
    }
    return out;
}

std::string Utf16ToUtf8(const char16_t* text) {
    std::string out;
    if (!text) return out;
    for (size_t i = 0; text[i] != 0; ++i) {
        char32_t cp = text[i];
        // Looking one unit ahead stays within the string, as text[i] is not the terminator.
        // Unpaired surrogates fall to the next branch.
        if (cp >= 0xD800 && cp < 0xDC00 && text[i + 1] >= 0xDC00 && text[i + 1] < 0xE000) {
            cp = 0x10000 + ((cp - 0xD800) << 10) + (text[i + 1] - 0xDC00);
            ++i;
        } else if (cp >= 0xD800 && cp < 0xE000) {
            cp = text_detail::kReplacementCharacter;
        }
        text_detail::AppendUtf8(out, cp);
    }
    return out;
}

}  // namespace lumo
