/*
 * Pins down how X keysyms, pointer buttons and gamepad input become virtual key codes. The table
 * tests walk pairs of input and wanted code, with kNoKey for inputs that must give nothing. The
 * axis test feeds a series of positions to one AxisButtons object, which remembers what it holds,
 * so each expected event depends on the updates before it.
 */
#include "core/key_codes.h"

#include <gtest/gtest.h>

namespace lumostudio {
namespace {

TEST(KeyCodes, KeysymsAndPointerButtonsGiveTheGamesVirtualKeys) {
    // Several keysyms may share a code: both Enter keys give 13, and a letter gives the same code
    // in either case.
    const std::pair<uint32_t, uint32_t> keys[] = {
        {0xff0d, 13}, {0xff8d, 13}, {0xff1b, 27},  {0x20, 32},    {0xff51, 37},  {0xff52, 38},
        {0xff53, 39}, {0xff54, 40}, {0xffe1, 160}, {0xffe2, 161}, {0x2e, 190},   {0x2f, 191},
        {'w', 87},    {'W', 87},    {'s', 83},     {'a', 65},     {'d', 68},     {'x', 88},
        {'z', 90},    {'0', 48},    {0xffbe, 112}, {0xffc9, 123}, {0xffb5, 101}, {0x1234, kNoKey},
    };
    for (const auto& [sym, vk] : keys)
        EXPECT_EQ(VkFromKeysym(sym), vk) << std::hex << sym;

    EXPECT_EQ(VkFromPointerButton(1), 1u);  // left
    EXPECT_EQ(VkFromPointerButton(3), 2u);  // right
    EXPECT_EQ(VkFromPointerButton(2), 4u);  // middle
    // X reports wheel movement as buttons 4 to 7, which must not turn into key presses.
    for (uint32_t wheel = 4; wheel <= 7; ++wheel)
        EXPECT_EQ(VkFromPointerButton(wheel), kNoKey);
}

TEST(KeyCodes, GamepadButtonsCoverTheGamepadRange) {
    // The order is not a plain offset: 0x134 gives 197 but 0x133 gives 198, and 0x13b comes before
    // 0x13a.
    const std::pair<uint16_t, uint32_t> buttons[] = {
        {0x130, 195}, {0x131, 196}, {0x134, 197}, {0x133, 198}, {0x137, 199},    {0x136, 200},
        {0x138, 201}, {0x139, 202}, {0x220, 203}, {0x221, 204}, {0x222, 205},    {0x223, 206},
        {0x13b, 207}, {0x13a, 208}, {0x13d, 209}, {0x13e, 210}, {0x100, kNoKey},
    };
    for (const auto& [code, vk] : buttons)
        EXPECT_EQ(VkFromGamepadButton(code), vk) << code;
}

TEST(KeyCodes, AxisDirectionsPressOnceAndReleaseOnlyBelowAQuarter) {
    AxisButtons stick(213, 214);  // left stick right / left
    // Each direction has its own slot, so the sum is the code of the single event, or 0 when
    // neither fired.
    auto downs = [](const AxisButtons::Events& e) { return e.down[0] + e.down[1]; };
    auto ups = [](const AxisButtons::Events& e) { return e.up[0] + e.up[1]; };

    // A press needs more than 0.4, yet a held direction survives 0.3 and ends at 0.2; the gap
    // stops a stick resting near one threshold from chattering.
    EXPECT_EQ(downs(stick.Update(0.4f)), 0u);
    EXPECT_EQ(downs(stick.Update(0.6f)), 213u);
    EXPECT_EQ(downs(stick.Update(0.9f)), 0u);  // held: no second press
    EXPECT_EQ(ups(stick.Update(0.3f)), 0u);    // between the thresholds: still held
    EXPECT_EQ(downs(stick.Update(0.7f)), 0u);
    EXPECT_EQ(ups(stick.Update(0.2f)), 213u);
    // Straight across from one side to the other: up of one, down of the other in one step.
    stick.Update(0.8f);
    const AxisButtons::Events flip = stick.Update(-0.8f);
    EXPECT_EQ(flip.up[0], 213u);
    EXPECT_EQ(flip.down[1], 214u);
    AxisButtons::Events released;
    // Only the second direction is still held after the flip, so only its release is due.
    stick.ReleaseAll(released);
    EXPECT_EQ(released.up[1], 214u);

    AxisButtons trigger(201);
    EXPECT_EQ(downs(trigger.Update(-1.0f)), 0u);  // one-sided: nothing on the other side
    EXPECT_EQ(downs(trigger.Update(0.75f)), 201u);
}

TEST(KeyCodes, AxisValuesNormaliseToTheirRange) {
    EXPECT_FLOAT_EQ(NormaliseAxis(-32768, -32768, 32767), -1.0f);
    EXPECT_FLOAT_EQ(NormaliseAxis(32767, -32768, 32767), 1.0f);
    // The middle of this range is -0.5, so 0 lands slightly above zero and needs a tolerance.
    EXPECT_NEAR(NormaliseAxis(0, -32768, 32767), 0.0f, 1e-4);
    EXPECT_FLOAT_EQ(NormaliseAxis(-1, -1, 1), -1.0f);   // a hat
    EXPECT_FLOAT_EQ(NormaliseAxis(255, 0, 255), 1.0f);  // a trigger
    EXPECT_FLOAT_EQ(NormaliseAxis(0, 0, 255), 0.0f);
    EXPECT_FLOAT_EQ(NormaliseAxis(5, 3, 3), 0.0f);  // a broken range
}

}  // namespace
}  // namespace lumostudio
