#pragma once
// What the player's devices did: keys and buttons down/up this frame, held, and axes.
// Real devices and scripted input both arrive through Press/Release/SetAxis. Main thread.

#include "platform/input/key_code.h"
#include "platform/math/math.h"

#include <array>
#include <bitset>
#include <cstdint>
#include <optional>
#include <string_view>

namespace lumo {

class InputState {
public:
    static constexpr int kAxisCount = 8;  // "JoyAxis1".."JoyAxis7" (index 0 unused)

    // Clears the per-frame sets; held keys stay held.
    void BeginFrame();

    // `ticksMs`: when the device reported it (DeviceEvents::Ticks base); scripted presses
    // have none. `judgedSecond`: the music second a recorded run judged this press at, which
    // its replay judges it at too.
    void Press(KeyCode key, std::optional<uint32_t> ticksMs = std::nullopt,
               std::optional<double> judgedSecond = std::nullopt);
    void Release(KeyCode key);
    void ReleaseAll();  // focus lost: nothing stays held

    bool GetKeyDown(KeyCode key) const { return down_.test(Index(key)); }
    bool GetKeyUp(KeyCode key) const { return up_.test(Index(key)); }
    bool GetKey(KeyCode key) const { return held_.test(Index(key)); }
    // The device time of this frame's press of `key`, if it has one.
    std::optional<uint32_t> PressTicks(KeyCode key) const;
    // The recorded judged second of this frame's press of `key`, if it came with one.
    std::optional<double> JudgedSecond(KeyCode key) const;
    // The key whose press the game's handlers are running for now, on the main thread.
    std::optional<KeyCode> HandlingPress() const { return handling_; }

    // Marks the press of `key` as being handled while it lives (the engine's press delivery).
    class PressHandling {
    public:
        PressHandling(InputState& input, KeyCode key) : input_(input), previous_(input.handling_) {
            input.handling_ = key;
        }
        ~PressHandling() { input_.handling_ = previous_; }
        PressHandling(const PressHandling&) = delete;
        PressHandling& operator=(const PressHandling&) = delete;

    private:
        InputState& input_;
        std::optional<KeyCode> previous_;
    };
    // Any key or button went down this frame.
    bool AnyKeyDown() const { return down_.any(); }

    // Raw axis value by name ("JoyAxis1"..), -1..1; unknown names read 0.
    float GetAxisRaw(std::string_view name) const;
    // The axis a name stands for (1..kAxisCount-1); nullopt for any other name.
    static std::optional<int> AxisIndex(std::string_view name);
    void SetAxis(int axis, float value);
    float Axis(int axis) const;

    // Pointer position in window pixels, origin top left.
    Vec2 MousePosition() const { return mouse_; }
    void SetMousePosition(Vec2 p) { mouse_ = p; }

private:
    static size_t Index(KeyCode key) { return static_cast<size_t>(key); }
    static constexpr size_t kKeys = static_cast<size_t>(KeyCode::Count);
    std::bitset<kKeys> down_, up_, held_, stamped_, judged_;
    std::array<uint32_t, kKeys> pressTicks_{};
    std::array<double, kKeys> judgedSeconds_{};
    std::optional<KeyCode> handling_;
    std::array<float, kAxisCount> axes_{};
    Vec2 mouse_;
};

}  // namespace lumo
