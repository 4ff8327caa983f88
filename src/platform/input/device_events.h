#pragma once
// Turns the window's SDL events into input state: keyboard, mouse (and touch, which SDL
// reports as the left mouse button), and game controllers in the conventional pad layout:
//   buttons  A=0 B=1 X=2 Y=3 LB=4 RB=5 View=6 Menu=7 LS=8 RS=9
//   axes     1/2 left stick X/Y (down positive), 3 triggers (right positive, left negative),
//            4/5 right stick X/Y, 6/7 d-pad X/Y (right and up positive)

#include "platform/input/input_state.h"

#include <cstdint>
#include <optional>

namespace lumo {

class DeviceEvents {
public:
    DeviceEvents() = default;
    ~DeviceEvents();
    DeviceEvents(const DeviceEvents&) = delete;
    DeviceEvents& operator=(const DeviceEvents&) = delete;

    struct Result {
        bool quit = false;          // the window was closed
        std::optional<bool> focus;  // focus changed to this
        bool resized = false;
    };
    // Drains the SDL event queue into `input`. Needs SDL video initialised.
    Result Pump(InputState& input);

    // A game controller is plugged in (false when controllers were never initialised, as in
    // headless runs).
    static bool GamepadConnected();
    // Milliseconds on the clock that stamps device events.
    static uint32_t Ticks();

private:
    void UpdateDpad(InputState& input);
    std::optional<int> controller_;  // instance id of the pad in use
    void* pad_ = nullptr;            // SDL_GameController*
    bool dpad_[4] = {};              // up, down, left, right
};

}  // namespace lumo
