/*
 * Parses a JSON text into a tree of JsonValue by recursive descent. Document reads one value and
 * accepts only whitespace around it; Value looks at the next byte and hands over to the matching
 * method, and Object and Array call Value again for their contents. The methods share one cursor,
 * pos_, which each moves past what it has accepted. A failure is recorded once by Problem and
 * passed up as false, until Document turns it into a message with a byte offset.
 */
#include "progress/json_reader.h"

#include <fmt/format.h>

#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <limits>

namespace lumo::progress_detail {
namespace {

// Bounds the recursion, and so the stack a hostile or damaged text can use. The outermost value
// has depth 0: a number inside 64 arrays is at depth 64 and passes, inside 65 it fails.
constexpr int kMaxDepth = 64;

class Reader {
public:
    explicit Reader(std::string_view text) : text_(text) {}

    std::optional<JsonValue> Document(std::string* error) {
        JsonValue value;
        SkipSpace();
        if (!Value(value, 0)) return Fail(error);
        SkipSpace();
        // A value that ends early is caught here: for 01, Number takes the 0 and the 1 is left
        // over.
        if (pos_ != text_.size()) {
            Problem("unexpected text after the value");
            return Fail(error);
        }
        return value;
    }

private:
    // The caller may pass a null error when it only needs to know that parsing failed.
    std::nullopt_t Fail(std::string* error) const {
        if (error) *error = fmt::format("{} at byte {}", problem_, problemPos_);
        return std::nullopt;
    }

    // Keeps the first problem only, with the cursor position at that moment. It returns false so
    // that a parsing method can report and fail in one statement.
    bool Problem(std::string_view what) {
        if (problem_.empty()) {
            problem_ = what;
            problemPos_ = pos_;
        }
        return false;
    }

    bool AtEnd() const { return pos_ >= text_.size(); }
    // The '\0' at the end matches no character the grammar looks for, so callers can test Peek()
    // without checking for the end first.
    char Peek() const { return AtEnd() ? '\0' : text_[pos_]; }

    void SkipSpace() {
        while (!AtEnd()) {
            char c = text_[pos_];
            if (c != ' ' && c != '\t' && c != '\n' && c != '\r') break;
            ++pos_;
        }
    }

    // Does not look at what follows the word: truex passes here, and the caller then rejects the
    // x. Near the end of the text substr returns a shorter piece, which simply fails to match.
    bool Literal(std::string_view word) {
        if (text_.substr(pos_, word.size()) != word) return Problem("unknown word");
        pos_ += word.size();
        return true;
    }

    // Expects out to be freshly made, because strings, members and items are appended to it. On
    // failure it may be left partly filled; Document then discards the whole tree.
    bool Value(JsonValue& out, int depth) {
        if (depth > kMaxDepth) return Problem("nesting too deep");
        switch (Peek()) {
            case '{':
                return Object(out, depth);
            case '[':
                return Array(out, depth);
            case '"':
                out.kind = JsonValue::Kind::String;
                return String(out.text);
            case 't':
                out.kind = JsonValue::Kind::Bool;
                out.boolean = true;
                return Literal("true");
            case 'f':
                out.kind = JsonValue::Kind::Bool;
                out.boolean = false;
                return Literal("false");
            case 'n':
                out.kind = JsonValue::Kind::Null;
                return Literal("null");
            default:
                // Anything else is tried as a number, so a stray character or the end of the text
                // is reported as "expected a value".
                return Number(out);
        }
    }

    bool Object(JsonValue& out, int depth) {
        out.kind = JsonValue::Kind::Object;
        ++pos_;  // '{'
        SkipSpace();
        if (Peek() == '}') {
            ++pos_;
            return true;
        }
        for (;;) {
            SkipSpace();
            // Also refuses a trailing comma: after the comma in {"a":1,} the loop comes back here
            // and finds '}'.
            if (Peek() != '"') return Problem("expected a member name");
            std::string name;
            if (!String(name)) return false;
            SkipSpace();
            if (Peek() != ':') return Problem("expected ':'");
            ++pos_;
            SkipSpace();
            JsonValue member;
            if (!Value(member, depth + 1)) return false;
            // Members keep their order in the text, and a repeated name is stored again rather
            // than replaced; Find relies on this.
            out.members.emplace_back(std::move(name), std::move(member));
            SkipSpace();
            if (Peek() == ',') {
                ++pos_;
                continue;
            }
            if (Peek() == '}') {
                ++pos_;
                return true;
            }
            return Problem("expected ',' or '}'");
        }
    }

    bool Array(JsonValue& out, int depth) {
        out.kind = JsonValue::Kind::Array;
        ++pos_;  // '['
        SkipSpace();
        if (Peek() == ']') {
            ++pos_;
            return true;
        }
        for (;;) {
            SkipSpace();
            JsonValue item;
            // For [1,] this call meets the ']' and fails, so a trailing comma is refused here too.
            if (!Value(item, depth + 1)) return false;
            out.items.push_back(std::move(item));
            SkipSpace();
            if (Peek() == ',') {
                ++pos_;
                continue;
            }
            if (Peek() == ']') {
                ++pos_;
                return true;
            }
            return Problem("expected ',' or ']'");
        }
    }

    static void AppendUtf8(std::string& out, uint32_t cp) {
        if (cp < 0x80) {
            out += static_cast<char>(cp);
        } else if (cp < 0x800) {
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

    // Reads exactly four hex digits, most significant first, shifting by four bits each time: 00e9
    // gives 0xE9. The length is checked up front, so the loop can index without a test.
    bool Hex4(uint32_t& out) {
        if (pos_ + 4 > text_.size()) return Problem("short \\u escape");
        out = 0;
        for (int i = 0; i < 4; ++i) {
            char c = text_[pos_++];
            out <<= 4;
            if (c >= '0' && c <= '9') {
                out |= static_cast<uint32_t>(c - '0');
            } else if (c >= 'a' && c <= 'f') {
                out |= static_cast<uint32_t>(c - 'a' + 10);
            } else if (c >= 'A' && c <= 'F') {
                out |= static_cast<uint32_t>(c - 'A' + 10);
            } else {
                return Problem("bad \\u escape");
            }
        }
        return true;
    }

    bool Escape(std::string& out) {
        ++pos_;  // '\'
        if (AtEnd()) return Problem("unfinished escape");
        char c = text_[pos_++];
        switch (c) {
            case '"':
            case '\\':
            case '/':
                out += c;
                return true;
            case 'b':
                out += '\b';
                return true;
            case 'f':
                out += '\f';
                return true;
            case 'n':
                out += '\n';
                return true;
            case 'r':
                out += '\r';
                return true;
            case 't':
                out += '\t';
                return true;
            case 'u':
                break;
            default:
                // Steps back so that the reported offset is that of the unknown letter.
                --pos_;
                return Problem("unknown escape");
        }
        uint32_t cp = 0;
        if (!Hex4(cp)) return false;
        // A low surrogate is valid only as the second half of a pair, which is consumed below
        // together with its high half.
        if (cp >= 0xDC00 && cp <= 0xDFFF) return Problem("lone low surrogate");
        if (cp >= 0xD800 && cp <= 0xDBFF) {
            uint32_t low = 0;
            if (text_.substr(pos_, 2) != "\\u") return Problem("lone high surrogate");
            pos_ += 2;
            if (!Hex4(low)) return false;
            if (low < 0xDC00 || low > 0xDFFF) return Problem("lone high surrogate");
            cp = 0x10000 + ((cp - 0xD800) << 10) + (low - 0xDC00);
        }
        AppendUtf8(out, cp);
        return true;
    }

    // One UTF-8 sequence, checked for overlong forms, surrogates and range.
    bool Utf8(std::string& out) {
        auto byte = [&](size_t i) { return static_cast<unsigned char>(text_[i]); };
        unsigned char lead = byte(pos_);
        size_t length = 0;
        uint32_t cp = 0;
        uint32_t minimum = 0;
        // C0 and C1 could only start overlong forms, and leads above F4 only values past U+10FFFF,
        // so they are refused at once.
        if (lead >= 0xC2 && lead <= 0xDF) {
            length = 2;
            cp = lead & 0x1F;
            minimum = 0x80;
        } else if (lead >= 0xE0 && lead <= 0xEF) {
            length = 3;
            cp = lead & 0x0F;
            minimum = 0x800;
        } else if (lead >= 0xF0 && lead <= 0xF4) {
            length = 4;
            cp = lead & 0x07;
            minimum = 0x10000;
        } else {
            return Problem("invalid UTF-8");
        }
        // Must come before the loop, which reads the continuation bytes without a bounds check.
        if (pos_ + length > text_.size()) return Problem("invalid UTF-8");
        for (size_t i = 1; i < length; ++i) {
            unsigned char next = byte(pos_ + i);
            if ((next & 0xC0) != 0x80) return Problem("invalid UTF-8");
            cp = (cp << 6) | (next & 0x3F);
        }
        // The lead byte alone does not rule out every bad value: F4 90 80 80 gives 0x110000, which
        // is out of range, and ED A0 80 gives the surrogate 0xD800.
        if (cp < minimum || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) {
            return Problem("invalid UTF-8");
        }
        // The checked bytes are copied as they stand, so the cursor moves only after the whole
        // sequence has passed.
        out.append(text_.substr(pos_, length));
        pos_ += length;
        return true;
    }

    // Expects the cursor on the opening quote and leaves it after the closing one. Raw bytes below
    // 0x20 are refused; they can appear only as escapes.
    bool String(std::string& out) {
        ++pos_;  // '"'
        for (;;) {
            if (AtEnd()) return Problem("unfinished string");
            unsigned char c = static_cast<unsigned char>(text_[pos_]);
            if (c == '"') {
                ++pos_;
                return true;
            }
            if (c == '\\') {
                if (!Escape(out)) return false;
            } else if (c < 0x20) {
                return Problem("control character in a string");
            } else if (c < 0x80) {
                out += static_cast<char>(c);
                ++pos_;
            } else if (!Utf8(out)) {
                return false;
            }
        }
    }

    static bool Digit(char c) { return c >= '0' && c <= '9'; }

    bool Number(JsonValue& out) {
        size_t start = pos_;
        if (Peek() == '-') ++pos_;
        // A leading zero ends the integer part, so no further digits are taken after it.
        if (Peek() == '0') {
            ++pos_;
        } else if (Digit(Peek())) {
            while (Digit(Peek()))
                ++pos_;
        } else {
            return Problem("expected a value");
        }
        bool integral = true;
        if (Peek() == '.') {
            integral = false;
            ++pos_;
            if (!Digit(Peek())) return Problem("expected a digit");
            while (Digit(Peek()))
                ++pos_;
        }
        if (Peek() == 'e' || Peek() == 'E') {
            integral = false;
            ++pos_;
            if (Peek() == '+' || Peek() == '-') ++pos_;
            if (!Digit(Peek())) return Problem("expected a digit");
            while (Digit(Peek()))
                ++pos_;
        }
        // strtod and strtoll need a terminated string, which a view into the text does not give.
        std::string token(text_.substr(start, pos_ - start));
        out.kind = JsonValue::Kind::Number;
        out.number = std::strtod(token.c_str(), nullptr);
        if (integral) {
            // strtoll sets errno on overflow but does not clear it on success, so an old value
            // would look like a failure.
            errno = 0;
            char* end = nullptr;
            long long value = std::strtoll(token.c_str(), &end, 10);
            // Integers that do not fit, such as 9223372036854775808, keep only the floating-point
            // value. So do 1.0 and 1e3, which are not integral in form.
            if (errno == 0 && end == token.c_str() + token.size()) {
                out.isInteger = true;
                out.integer = value;
            }
        }
        return true;
    }

    std::string_view text_;
    size_t pos_ = 0;
    std::string problem_;
    size_t problemPos_ = 0;
};

}  // namespace

// Searches from the back so that the last of several equal names wins: {"a":1,"a":2} gives 2. The
// pointer refers into members and is good only while that vector is unchanged.
const JsonValue* JsonValue::Find(std::string_view name) const {
    for (auto it = members.rbegin(); it != members.rend(); ++it) {
        if (it->first == name) return &it->second;
    }
    return nullptr;
}

// error is written only on failure, so its old contents remain after a success.
std::optional<JsonValue> ParseJson(std::string_view text, std::string* error) {
    return Reader(text).Document(error);
}

}  // namespace lumo::progress_detail
