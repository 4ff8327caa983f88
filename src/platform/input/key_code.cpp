/*
 * Maps key codes to text names and back through one table indexed by the numeric code. The table
 * is filled from a fixed list plus four consecutive runs: digits, letters, function keys and
 * joystick buttons. Both lookups read it, so a name given for a real key parses back to that key.
 * Codes in the enum's gaps keep an empty string, which both directions treat as unnamed.
 */
#include "platform/input/key_code.h"

#include <array>
#include <string>

namespace lumo {

namespace {

struct Named {
    std::string_view name;
    KeyCode key;
};

constexpr std::array kFixed{
    Named{"Backspace", KeyCode::Backspace},
    Named{"Tab", KeyCode::Tab},
    Named{"Return", KeyCode::Return},
    Named{"Escape", KeyCode::Escape},
    Named{"Space", KeyCode::Space},
    Named{"Comma", KeyCode::Comma},
    Named{"Minus", KeyCode::Minus},
    Named{"Period", KeyCode::Period},
    Named{"Slash", KeyCode::Slash},
    Named{"Left", KeyCode::Left},
    Named{"Up", KeyCode::Up},
    Named{"Right", KeyCode::Right},
    Named{"Down", KeyCode::Down},
    Named{"LeftShift", KeyCode::LeftShift},
    Named{"RightShift", KeyCode::RightShift},
    Named{"LeftControl", KeyCode::LeftControl},
    Named{"RightControl", KeyCode::RightControl},
    Named{"LeftAlt", KeyCode::LeftAlt},
    Named{"RightAlt", KeyCode::RightAlt},
    Named{"Delete", KeyCode::Delete},
    Named{"Home", KeyCode::Home},
    Named{"End", KeyCode::End},
    Named{"PageUp", KeyCode::PageUp},
    Named{"PageDown", KeyCode::PageDown},
    Named{"Mouse0", KeyCode::Mouse0},
    Named{"Mouse1", KeyCode::Mouse1},
    Named{"Mouse2", KeyCode::Mouse2},
};

// Built on the first call and kept until exit, so the views KeyName returns into it stay valid.
const std::array<std::string, static_cast<size_t>(KeyCode::Count)>& Names() {
    static const auto names = [] {
        std::array<std::string, static_cast<size_t>(KeyCode::Count)> n;
        for (const Named& f : kFixed)
            n[static_cast<size_t>(f.key)] = std::string(f.name);
        for (int i = 0; i < 10; ++i) {
            n[static_cast<size_t>(KeyCode::Alpha0) + i] = "Alpha" + std::to_string(i);
        }
        for (char c = 'A'; c <= 'Z'; ++c)
            n[static_cast<size_t>(Letter(c))] = std::string(1, c);
        for (int i = 1; i <= 12; ++i) {
            // One-based, unlike the other runs: i = 12 gives 70 + 12 - 1 = 81, which is F12.
            n[static_cast<size_t>(FunctionKey(i))] = "F" + std::to_string(i);
        }
        for (int i = 0; i < 20; ++i) {
            n[static_cast<size_t>(JoystickButton(i))] = "Joy" + std::to_string(i);
        }
        return n;
    }();
    return names;
}

}  // namespace

std::optional<KeyCode> ParseKeyName(std::string_view name) {
    const auto& names = Names();
    // Slot 0 is None, so the text "None" gives nullopt. Matching is exact and case-sensitive.
    for (size_t i = 1; i < names.size(); ++i) {
        // Without the empty check, an empty name would match the first gap, slot 25.
        if (!names[i].empty() && names[i] == name) return static_cast<KeyCode>(i);
    }
    return std::nullopt;
}

std::string_view KeyName(KeyCode key) {
    auto i = static_cast<size_t>(key);
    // A negative code turns into a huge size_t and is caught by the upper bound.
    if (i == 0 || i >= Names().size() || Names()[i].empty()) return "None";
    return Names()[i];
}

}  // namespace lumo
