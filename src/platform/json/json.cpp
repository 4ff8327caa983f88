/*
 * Turns JSON text into a JsonValue tree by listening to the library's parse events. Containers
 * still being read sit on an explicit stack; a finished value goes into the innermost open one, or
 * becomes the root when none is open. Returning false from a handler stops the parse, and the
 * first reason recorded is the one the caller sees.
 */
#include "platform/json/json.h"

#include <nlohmann/json.hpp>

#include <limits>

namespace lumo {

namespace {

constexpr size_t kMaxDepth = 64;

// Builds the tree while the library parses, without recursion, refusing deep nesting.
class TreeBuilder : public nlohmann::json_sax<nlohmann::json> {
public:
    explicit TreeBuilder(std::string* error) : error_(error) {}

    // Moves the root out, so it is good for one call after a successful parse.
    std::optional<JsonValue> Result() {
        return done_ ? std::optional(std::move(root_)) : std::nullopt;
    }

    bool null() override { return Add(JsonValue{}); }
    bool boolean(bool v) override {
        JsonValue j;
        j.kind = JsonValue::Kind::Bool;
        j.boolean = v;
        return Add(std::move(j));
    }
    // The library reports integers with a minus sign here and all others through number_unsigned.
    bool number_integer(number_integer_t v) override {
        JsonValue j;
        j.kind = JsonValue::Kind::Number;
        j.isInteger = true;
        j.integer = v;
        j.number = static_cast<double>(v);
        return Add(std::move(j));
    }
    bool number_unsigned(number_unsigned_t v) override {
        JsonValue j;
        j.kind = JsonValue::Kind::Number;
        // 9223372036854775807 is the largest value kept exactly. One more clears isInteger, leaves
        // integer at 0 and survives only as a rounded double.
        j.isInteger = v <= static_cast<uint64_t>(std::numeric_limits<int64_t>::max());
        j.integer = j.isInteger ? static_cast<int64_t>(v) : 0;
        j.number = static_cast<double>(v);
        return Add(std::move(j));
    }
    bool number_float(number_float_t v, const string_t&) override {
        JsonValue j;
        j.kind = JsonValue::Kind::Number;
        j.number = v;
        return Add(std::move(j));
    }
    bool string(string_t& v) override {
        JsonValue j;
        j.kind = JsonValue::Kind::String;
        j.text = std::move(v);
        return Add(std::move(j));
    }
    bool binary(binary_t&) override { return Fail("binary values are not JSON"); }
    bool start_object(std::size_t) override { return Open(JsonValue::Kind::Object); }
    bool key(string_t& k) override {
        keys_.back() = std::move(k);
        return true;
    }
    bool end_object() override { return Close(); }
    bool start_array(std::size_t) override { return Open(JsonValue::Kind::Array); }
    bool end_array() override { return Close(); }
    bool parse_error(std::size_t, const std::string&,
                     const nlohmann::detail::exception& e) override {
        return Fail(e.what());
    }

private:
    bool Fail(const std::string& why) {
        if (error_ && error_->empty()) *error_ = why;
        return false;
    }
    bool Open(JsonValue::Kind kind) {
        // Checked before the push, so 64 containers may be open at once and the 65th is refused.
        if (open_.size() >= kMaxDepth) return Fail("nesting deeper than 64 levels");
        JsonValue j;
        j.kind = kind;
        open_.push_back(std::move(j));
        // Arrays get a key slot too, though they don't use it, so both stacks stay the same height
        // and keys_.back() belongs to the innermost container.
        keys_.emplace_back();
        return true;
    }
    bool Close() {
        // The container must leave the stack before Add runs, or it would be added to itself
        // instead of its parent.
        JsonValue j = std::move(open_.back());
        open_.pop_back();
        keys_.pop_back();
        return Add(std::move(j));
    }
    bool Add(JsonValue v) {
        if (open_.empty()) {
            root_ = std::move(v);
            done_ = true;
        } else if (open_.back().kind == JsonValue::Kind::Array) {
            open_.back().items.push_back(std::move(v));
        } else {
            // The parser reports the key before its value, so the slot already holds this member's
            // name.
            open_.back().members.push_back({std::move(keys_.back()), std::move(v)});
        }
        return true;
    }

    std::string* error_;
    std::vector<JsonValue> open_;
    std::vector<std::string> keys_;
    JsonValue root_;
    bool done_ = false;
};

}  // namespace

const JsonValue* JsonValue::Find(std::string_view name) const {
    // Searches backwards so that with {"a":1,"a":2} the value 2 is found. Both members stay in the
    // list.
    for (auto it = members.rbegin(); it != members.rend(); ++it) {
        if (it->first == name) return &it->second;
    }
    return nullptr;
}

std::optional<JsonValue> ParseJson(std::string_view text, std::string* error) {
    // Fail writes only into an empty string, so text left from an earlier call would hide the new
    // reason.
    if (error) error->clear();
    // The library may stop at a NUL as if the text ended there; JSON never holds one raw.
    if (size_t nul = text.find('\0'); nul != std::string_view::npos) {
        if (error) *error = "NUL byte at offset " + std::to_string(nul);
        return std::nullopt;
    }
    TreeBuilder builder(error);
    // The final true asks for strict parsing, which rejects anything but whitespace after the
    // value.
    const bool ok = nlohmann::json::sax_parse(text.begin(), text.end(), &builder,
                                              nlohmann::json::input_format_t::json, true);
    if (!ok) {
        if (error && error->empty()) *error = "not valid JSON";
        return std::nullopt;
    }
    return builder.Result();
}

}  // namespace lumo
