#pragma once
// Reading JSON for game code (saves, remix documents): a plain tree of values, so the game
// never touches the JSON library itself.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace lumo {

struct JsonMember;

struct JsonValue {
    enum class Kind : int32_t { Null = 0, Bool = 1, Number = 2, String = 3, Array = 4, Object = 5 };

    Kind kind = Kind::Null;
    bool boolean = false;
    // Numbers: integers without fraction or exponent that fit in 64 bits are kept exactly.
    bool isInteger = false;
    int64_t integer = 0;
    double number = 0;
    std::string text;
    std::vector<JsonValue> items;     // arrays
    std::vector<JsonMember> members;  // objects, in file order

    // The last member of that name (a later duplicate wins), or null.
    const JsonValue* Find(std::string_view name) const;
};

// A named struct rather than a pair: a pair of an incomplete type inside JsonValue is refused
// by some compilers (clang with libstdc++ in C++20).
struct JsonMember {
    std::string first;
    JsonValue second;
};

// One JSON text (RFC 8259): whitespace around it is allowed, anything after it is not.
// Strings must be valid UTF-8; nesting deeper than 64 levels is refused (outside input must
// not be able to exhaust the stack). On failure, nullopt and a reason with the byte offset.
std::optional<JsonValue> ParseJson(std::string_view text, std::string* error = nullptr);

}  // namespace lumo
