/*
 * Keeps key state as bit sets indexed by key code, plus an array of axis values. Press and Release
 * change the held set and note the change in the down and up sets, which BeginFrame clears.
 * BeginFrame must therefore run before a frame's input arrives, or that input is lost to the
 * frame's readers.
 */
#include "platform/input/input_state.h"

#include <charconv>

namespace lumo {

// The stored ticks and judged seconds are left in place; with their flags cleared, the getters no
// longer return them.
void InputState::BeginFrame() {
    down_.reset();
    up_.reset();
    stamped_.reset();
    judged_.reset();
}

void InputState::Press(KeyCode key, std::optional<uint32_t> ticksMs,
                       std::optional<double> judgedSecond) {
    size_t i = Index(key);
    if (i == 0 || i >= kKeys || held_.test(i)) return;  // key repeat is not a new press
    held_.set(i);
    down_.set(i);
    // Pressed twice within a frame: the first press is the one delivered.
    if (ticksMs && !stamped_.test(i)) {
        stamped_.set(i);
        pressTicks_[i] = *ticksMs;
    }
    if (judgedSecond && !judged_.test(i)) {
        judged_.set(i);
        judgedSeconds_[i] = *judgedSecond;
    }
}

std::optional<uint32_t> InputState::PressTicks(KeyCode key) const {
    size_t i = Index(key);
    if (i == 0 || i >= kKeys || !down_.test(i) || !stamped_.test(i)) return std::nullopt;
    return pressTicks_[i];
}

std::optional<double> InputState::JudgedSecond(KeyCode key) const {
    size_t i = Index(key);
    if (i == 0 || i >= kKeys || !down_.test(i) || !judged_.test(i)) return std::nullopt;
    return judgedSeconds_[i];
}

// The down flag stays set, so a key pressed and released within one frame reports both. Releasing
// a key that is not held reports nothing.
void InputState::Release(KeyCode key) {
    size_t i = Index(key);
    if (i == 0 || i >= kKeys || !held_.test(i)) return;
    held_.reset(i);
    up_.set(i);
}

void InputState::ReleaseAll() {
    for (size_t i = 1; i < kKeys; ++i) {
        // Going through Release makes each held key report up this frame.
        if (held_.test(i)) Release(static_cast<KeyCode>(i));
    }
    axes_.fill(0);
}

float InputState::GetAxisRaw(std::string_view name) const {
    // An unknown name becomes index 0, which Axis reads as 0.
    return Axis(AxisIndex(name).value_or(0));
}

std::optional<int> InputState::AxisIndex(std::string_view name) {
    constexpr std::string_view kPrefix = "JoyAxis";
    if (name.substr(0, kPrefix.size()) != kPrefix) return std::nullopt;
    int axis = 0;
    auto digits = name.substr(kPrefix.size());
    // The rest of the name must be a whole number in range: "JoyAxis", "JoyAxis3x" and "JoyAxis8"
    // all give nullopt.
    auto [ptr, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), axis);
    if (ec != std::errc() || ptr != digits.data() + digits.size()) return std::nullopt;
    if (axis <= 0 || axis >= kAxisCount) return std::nullopt;
    return axis;
}

void InputState::SetAxis(int axis, float value) {
    if (axis > 0 && axis < kAxisCount) axes_[axis] = Clamp(value, -1, 1);
}

float InputState::Axis(int axis) const {
    return axis > 0 && axis < kAxisCount ? axes_[axis] : 0.0f;
}

}  // namespace lumo
