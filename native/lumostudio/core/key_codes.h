#pragma once
// Raw device codes to the Windows virtual-key numbering the game's action maps use, and the
// turning of analogue gamepad axes into button presses.

#include <cstdint>

namespace lumostudio {

constexpr uint32_t kNoKey = 0;

// An X keysym (layout-independent key meaning) to a virtual-key code; kNoKey when unmapped.
uint32_t VkFromKeysym(uint32_t keysym);
// An X pointer button (1 left, 2 middle, 3 right, 8/9 side) to a virtual-key code.
uint32_t VkFromPointerButton(uint32_t button);
// A Linux input button code (BTN_*) of a gamepad to a gamepad virtual-key code (195..218).
uint32_t VkFromGamepadButton(uint16_t code);

// One axis as two virtual buttons (one per direction). A direction goes down above 0.5 of the
// axis' range and up again below 0.25, so a stick resting near the threshold does not chatter.
class AxisButtons {
public:
    static constexpr float kActivate = 0.5f;
    static constexpr float kDeactivate = 0.25f;

    // `negative` may be kNoKey for one-sided axes (triggers).
    AxisButtons(uint32_t positive = kNoKey, uint32_t negative = kNoKey)
        : positive_(positive), negative_(negative) {}

    struct Events {
        uint32_t down[2] = {kNoKey, kNoKey};
        uint32_t up[2] = {kNoKey, kNoKey};
    };
    // `value` normalised to -1..1 (0..1 for triggers).
    Events Update(float value);
    void ReleaseAll(Events& out);

private:
    uint32_t positive_;
    uint32_t negative_;
    bool positiveHeld_ = false;
    bool negativeHeld_ = false;
};

// A raw axis value to -1..1 (or 0..1 when min is 0) given the device's range.
float NormaliseAxis(int32_t value, int32_t minimum, int32_t maximum);

}  // namespace lumostudio
