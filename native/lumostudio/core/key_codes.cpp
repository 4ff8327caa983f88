#include "core/key_codes.h"

#include <algorithm>

namespace lumostudio {

namespace {

// X keysym values (X11/keysymdef.h); written out so the table needs no X headers.
struct KeysymVk {
    uint32_t keysym;
    uint32_t vk;
};
constexpr KeysymVk kKeysyms[] = {
    {0xff08, 8},    // BackSpace
    {0xff09, 9},    // Tab
    {0xff0d, 13},   // Return
    {0xff8d, 13},   // KP_Enter
    {0xff13, 19},   // Pause
    {0xffe5, 20},   // Caps_Lock
    {0xff1b, 27},   // Escape
    {0x0020, 32},   // space
    {0xff55, 33},   // Prior
    {0xff56, 34},   // Next
    {0xff57, 35},   // End
    {0xff50, 36},   // Home
    {0xff51, 37},   // Left
    {0xff52, 38},   // Up
    {0xff53, 39},   // Right
    {0xff54, 40},   // Down
    {0xff63, 45},   // Insert
    {0xffff, 46},   // Delete
    {0xffe1, 160},  // Shift_L
    {0xffe2, 161},  // Shift_R
    {0xffe3, 162},  // Control_L
    {0xffe4, 163},  // Control_R
    {0xffe9, 164},  // Alt_L
    {0xffea, 165},  // Alt_R
    {0xfe03, 165},  // ISO_Level3_Shift (AltGr)
    {0xffeb, 91},   // Super_L
    {0xffec, 92},   // Super_R
    {0xff67, 93},   // Menu
    {0x003b, 186},  // semicolon
    {0x003d, 187},  // equal
    {0x002c, 188},  // comma
    {0x002d, 189},  // minus
    {0x002e, 190},  // period
    {0x002f, 191},  // slash
    {0x0060, 192},  // grave
    {0x005b, 219},  // bracketleft
    {0x005c, 220},  // backslash
    {0x005d, 221},  // bracketright
    {0x0027, 222},  // apostrophe
    {0xffaa, 106},  // KP_Multiply
    {0xffab, 107},  // KP_Add
    {0xffad, 109},  // KP_Subtract
    {0xffae, 110},  // KP_Decimal
    {0xff9f, 110},  // KP_Delete (decimal key without Num Lock)
    {0xffaf, 111},  // KP_Divide
};

}  // namespace

uint32_t VkFromKeysym(uint32_t keysym) {
    if (keysym >= 'a' && keysym <= 'z') return keysym - 'a' + 'A';
    if (keysym >= 'A' && keysym <= 'Z') return keysym;
    if (keysym >= '0' && keysym <= '9') return keysym;
    if (keysym >= 0xffbe && keysym <= 0xffc9) return 112 + (keysym - 0xffbe);  // F1..F12
    if (keysym >= 0xffb0 && keysym <= 0xffb9) return 96 + (keysym - 0xffb0);   // KP_0..KP_9
    for (const KeysymVk& entry : kKeysyms) {
        if (entry.keysym == keysym) return entry.vk;
    }
    return kNoKey;
}

uint32_t VkFromPointerButton(uint32_t button) {
    switch (button) {
        case 1:
            return 1;  // VK_LBUTTON
        case 2:
            return 4;  // VK_MBUTTON
        case 3:
            return 2;  // VK_RBUTTON
        case 8:
            return 5;  // VK_XBUTTON1
        case 9:
            return 6;  // VK_XBUTTON2
        default:
            return kNoKey;  // 4..7 are wheel steps
    }
}

uint32_t VkFromGamepadButton(uint16_t code) {
    // Linux input codes (linux/input-event-codes.h). BTN_NORTH is the top face button (Y on an
    // Xbox pad) and BTN_WEST the left one (X), whatever the legacy BTN_X/BTN_Y names say.
    switch (code) {
        case 0x130:
            return 195;  // BTN_SOUTH: A
        case 0x131:
            return 196;  // BTN_EAST: B
        case 0x134:
            return 197;  // BTN_WEST: X
        case 0x133:
            return 198;  // BTN_NORTH: Y
        case 0x137:
            return 199;  // BTN_TR: right shoulder
        case 0x136:
            return 200;  // BTN_TL: left shoulder
        case 0x138:
            return 201;  // BTN_TL2: left trigger
        case 0x139:
            return 202;  // BTN_TR2: right trigger
        case 0x220:
            return 203;  // BTN_DPAD_UP
        case 0x221:
            return 204;  // BTN_DPAD_DOWN
        case 0x222:
            return 205;  // BTN_DPAD_LEFT
        case 0x223:
            return 206;  // BTN_DPAD_RIGHT
        case 0x13b:
            return 207;  // BTN_START: menu
        case 0x13a:
            return 208;  // BTN_SELECT: view
        case 0x13d:
            return 209;  // BTN_THUMBL
        case 0x13e:
            return 210;  // BTN_THUMBR
        default:
            return kNoKey;
    }
}

AxisButtons::Events AxisButtons::Update(float value) {
    Events events;
    auto step = [&](bool& held, uint32_t code, float v, int slot) {
        if (code == kNoKey) return;
        if (!held && v > kActivate) {
            held = true;
            events.down[slot] = code;
        } else if (held && v < kDeactivate) {
            held = false;
            events.up[slot] = code;
        }
    };
    step(positiveHeld_, positive_, value, 0);
    step(negativeHeld_, negative_, -value, 1);
    return events;
}

void AxisButtons::ReleaseAll(Events& out) {
    if (positiveHeld_) out.up[0] = positive_;
    if (negativeHeld_) out.up[1] = negative_;
    positiveHeld_ = negativeHeld_ = false;
}

float NormaliseAxis(int32_t value, int32_t minimum, int32_t maximum) {
    if (maximum <= minimum) return 0;
    const double v = value;
    if (minimum >= 0) {
        return static_cast<float>(
            std::clamp((v - minimum) / (double(maximum) - minimum), 0.0, 1.0));
    }
    const double centre = (double(minimum) + double(maximum)) / 2;
    const double half = (double(maximum) - double(minimum)) / 2;
    return static_cast<float>(std::clamp((v - centre) / half, -1.0, 1.0));
}

}  // namespace lumostudio
