#pragma once
// The library's strings cross its C interface as null-terminated UTF-16.

#include <string>
#include <string_view>

namespace lumostudio {

// Malformed input (a broken UTF-8 sequence, an unpaired surrogate) becomes U+FFFD.
std::u16string Utf8ToUtf16(std::string_view text);
std::string Utf16ToUtf8(const char16_t* text);  // null gives ""

}  // namespace lumostudio
