#pragma once
// UTF-16 for strings that cross a C interface (the native audio library's names and messages).

#include <string>
#include <string_view>

namespace lumo {

// Malformed input (a broken UTF-8 sequence, an unpaired surrogate) becomes U+FFFD.
std::u16string Utf8ToUtf16(std::string_view text);
std::string Utf16ToUtf8(const char16_t* text);  // null gives ""

}  // namespace lumo
