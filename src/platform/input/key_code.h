#pragma once
// Keys and buttons the game can read: keyboard keys, mouse buttons, gamepad buttons.

#include <cstdint>
#include <optional>
#include <string_view>

namespace lumo {

enum class KeyCode : int32_t {
    None = 0,
    Backspace = 1,
    Tab = 2,
    Return = 3,
    Escape = 4,
    Space = 5,
    Comma = 6,
    Minus = 7,
    Period = 8,
    Slash = 9,
    Left = 10,
    Up = 11,
    Right = 12,
    Down = 13,
    LeftShift = 14,
    RightShift = 15,
    LeftControl = 16,
    RightControl = 17,
    LeftAlt = 18,
    RightAlt = 19,
    Delete = 20,
    Home = 21,
    End = 22,
    PageUp = 23,
    PageDown = 24,
    Alpha0 = 30,  // Alpha0..Alpha9 are consecutive
    A = 40,       // A..Z are consecutive
    F1 = 70,      // F1..F12 are consecutive
    F8 = 77,
    F12 = 81,
    Mouse0 = 90,            // left
    Mouse1 = 91,            // right
    Mouse2 = 92,            // middle
    JoystickButton0 = 100,  // 0..19 consecutive; conventional pad layout, see gamepad.cpp
    Count = 120,
};

constexpr KeyCode Letter(char upper) {
    return static_cast<KeyCode>(static_cast<int32_t>(KeyCode::A) + (upper - 'A'));
}
constexpr KeyCode JoystickButton(int n) {
    return static_cast<KeyCode>(static_cast<int32_t>(KeyCode::JoystickButton0) + n);
}
constexpr KeyCode FunctionKey(int n) {
    return static_cast<KeyCode>(static_cast<int32_t>(KeyCode::F1) + n - 1);
}

// Script and log names: "Space", "Return", "Left", "LeftShift", "W", "F8", "Mouse0", "Joy3"...
std::optional<KeyCode> ParseKeyName(std::string_view name);
std::string_view KeyName(KeyCode key);

}  // namespace lumo
