#pragma once
// UTF-8 decoding for the text module (internal).

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace lumo::text_detail {

constexpr char32_t kReplacementCharacter = 0xFFFD;

// Decodes the code point at text[pos] and sets its byte length (at least 1). Malformed,
// overlong and surrogate sequences decode as U+FFFD with length 1.
char32_t DecodeUtf8(std::string_view text, size_t pos, size_t& length);

void AppendUtf8(std::string& out, char32_t cp);

}  // namespace lumo::text_detail
