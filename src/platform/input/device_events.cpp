/*
 * Each Pump call empties SDL's event queue, writing keys, pointer and pad state into an InputState
 * and handing window changes back in a Result. Small helpers translate SDL codes, and a key or pad
 * button without a counterpart yields nullopt and is dropped. One controller is in use at a time:
 * its handle and instance id are kept between calls, and events from other pads are ignored. The
 * four d-pad flags also persist, since each button event tells of one direction while the axes
 * need them all.
 */
#include "platform/input/device_events.h"

#include <SDL.h>

namespace lumo {

namespace {

// Scancodes name a key's position, not its label: the key marked A on an AZERTY keyboard arrives
// here as Q.
std::optional<KeyCode> FromScancode(SDL_Scancode s) {
    if (s >= SDL_SCANCODE_A && s <= SDL_SCANCODE_Z)
        return Letter(static_cast<char>('A' + (s - SDL_SCANCODE_A)));
    // SDL puts 0 after 9, so the range covers 1 to 9 and the switch takes 0. Key 3 gives Alpha0 +
    // 1 + 2, which relies on the digit key codes being consecutive.
    if (s >= SDL_SCANCODE_1 && s <= SDL_SCANCODE_9) {
        return static_cast<KeyCode>(static_cast<int>(KeyCode::Alpha0) + 1 + (s - SDL_SCANCODE_1));
    }
    // F5 is four past F1, so it becomes FunctionKey(5).
    if (s >= SDL_SCANCODE_F1 && s <= SDL_SCANCODE_F12)
        return FunctionKey(1 + (s - SDL_SCANCODE_F1));
    switch (s) {
        case SDL_SCANCODE_0:
            return KeyCode::Alpha0;
        case SDL_SCANCODE_BACKSPACE:
            return KeyCode::Backspace;
        case SDL_SCANCODE_TAB:
            return KeyCode::Tab;
        // Both enter keys become Return, so users of the input state cannot tell them apart.
        case SDL_SCANCODE_RETURN:
        case SDL_SCANCODE_KP_ENTER:
            return KeyCode::Return;
        case SDL_SCANCODE_ESCAPE:
            return KeyCode::Escape;
        case SDL_SCANCODE_SPACE:
            return KeyCode::Space;
        case SDL_SCANCODE_COMMA:
            return KeyCode::Comma;
        case SDL_SCANCODE_MINUS:
            return KeyCode::Minus;
        case SDL_SCANCODE_PERIOD:
            return KeyCode::Period;
        case SDL_SCANCODE_SLASH:
            return KeyCode::Slash;
        case SDL_SCANCODE_LEFT:
            return KeyCode::Left;
        case SDL_SCANCODE_UP:
            return KeyCode::Up;
        case SDL_SCANCODE_RIGHT:
            return KeyCode::Right;
        case SDL_SCANCODE_DOWN:
            return KeyCode::Down;
        case SDL_SCANCODE_LSHIFT:
            return KeyCode::LeftShift;
        case SDL_SCANCODE_RSHIFT:
            return KeyCode::RightShift;
        case SDL_SCANCODE_LCTRL:
            return KeyCode::LeftControl;
        case SDL_SCANCODE_RCTRL:
            return KeyCode::RightControl;
        case SDL_SCANCODE_LALT:
            return KeyCode::LeftAlt;
        case SDL_SCANCODE_RALT:
            return KeyCode::RightAlt;
        case SDL_SCANCODE_DELETE:
            return KeyCode::Delete;
        case SDL_SCANCODE_HOME:
            return KeyCode::Home;
        case SDL_SCANCODE_END:
            return KeyCode::End;
        case SDL_SCANCODE_PAGEUP:
            return KeyCode::PageUp;
        case SDL_SCANCODE_PAGEDOWN:
            return KeyCode::PageDown;
        default:
            return std::nullopt;
    }
}

// D-pad buttons have no number here; Pump turns them into axes 6 and 7 instead.
std::optional<int> PadButton(Uint8 b) {
    switch (b) {
        case SDL_CONTROLLER_BUTTON_A:
            return 0;
        case SDL_CONTROLLER_BUTTON_B:
            return 1;
        case SDL_CONTROLLER_BUTTON_X:
            return 2;
        case SDL_CONTROLLER_BUTTON_Y:
            return 3;
        case SDL_CONTROLLER_BUTTON_LEFTSHOULDER:
            return 4;
        case SDL_CONTROLLER_BUTTON_RIGHTSHOULDER:
            return 5;
        case SDL_CONTROLLER_BUTTON_BACK:
            return 6;
        case SDL_CONTROLLER_BUTTON_START:
            return 7;
        case SDL_CONTROLLER_BUTTON_LEFTSTICK:
            return 8;
        case SDL_CONTROLLER_BUTTON_RIGHTSTICK:
            return 9;
        default:
            return std::nullopt;
    }
}

// The signed 16-bit range is lopsided, so each side has its own divisor: -32768 gives exactly -1
// and 32767 exactly 1.
float AxisValue(Sint16 v) {
    return v < 0 ? v / 32768.0f : v / 32767.0f;
}

}  // namespace

DeviceEvents::~DeviceEvents() {
    if (pad_) SDL_GameControllerClose(static_cast<SDL_GameController*>(pad_));
}

bool DeviceEvents::GamepadConnected() {
    if (SDL_WasInit(SDL_INIT_GAMECONTROLLER) == 0) return false;
    const int count = SDL_NumJoysticks();
    for (int i = 0; i < count; ++i) {
        // A joystick SDL has no controller mapping for does not count.
        if (SDL_IsGameController(i)) return true;
    }
    return false;
}

void DeviceEvents::UpdateDpad(InputState& input) {
    // Opposite directions held together cancel: right and left give 1 - 1 = 0.
    input.SetAxis(6, (dpad_[3] ? 1.0f : 0.0f) - (dpad_[2] ? 1.0f : 0.0f));
    input.SetAxis(7, (dpad_[0] ? 1.0f : 0.0f) - (dpad_[1] ? 1.0f : 0.0f));
}

uint32_t DeviceEvents::Ticks() {
    // The 32-bit count wraps after about 49 days, so compare two readings by subtracting them, not
    // by which is larger.
    return SDL_GetTicks();
}

// The result sums up the whole drain. If focus is lost and regained within one call, focus ends up
// true, but the keys have still been released.
DeviceEvents::Result DeviceEvents::Pump(InputState& input) {
    Result result;
    SDL_Event e;
    while (SDL_PollEvent(&e)) {
        switch (e.type) {
            case SDL_QUIT:
                result.quit = true;
                break;
            case SDL_WINDOWEVENT:
                if (e.window.event == SDL_WINDOWEVENT_FOCUS_GAINED) result.focus = true;
                if (e.window.event == SDL_WINDOWEVENT_FOCUS_LOST) {
                    result.focus = false;
                    // Keys held at this moment may be let go while another window has the focus;
                    // releasing them now keeps them from staying down.
                    input.ReleaseAll();
                }
                if (e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED) result.resized = true;
                break;
            case SDL_KEYDOWN:
            case SDL_KEYUP:
                // Auto-repeat would otherwise count as fresh presses with later timestamps.
                if (e.key.repeat) break;
                if (auto key = FromScancode(e.key.keysym.scancode)) {
                    if (e.type == SDL_KEYDOWN) {
                        // The press carries the time SDL stamped on the event, not the time of
                        // this drain, so its timing is finer than a frame.
                        input.Press(*key, e.key.timestamp);
                    } else {
                        input.Release(*key);
                    }
                }
                break;
            case SDL_MOUSEBUTTONDOWN:
            case SDL_MOUSEBUTTONUP: {
                KeyCode key = e.button.button == SDL_BUTTON_LEFT     ? KeyCode::Mouse0
                              : e.button.button == SDL_BUTTON_RIGHT  ? KeyCode::Mouse1
                              : e.button.button == SDL_BUTTON_MIDDLE ? KeyCode::Mouse2
                                                                     : KeyCode::None;
                // The position goes in before the press, so whoever handles the press already sees
                // where it landed.
                input.SetMousePosition(
                    {static_cast<float>(e.button.x), static_cast<float>(e.button.y)});
                if (e.type == SDL_MOUSEBUTTONDOWN) {
                    input.Press(key, e.button.timestamp);
                } else {
                    input.Release(key);
                }
                break;
            }
            case SDL_MOUSEMOTION:
                input.SetMousePosition(
                    {static_cast<float>(e.motion.x), static_cast<float>(e.motion.y)});
                break;
            case SDL_CONTROLLERDEVICEADDED:
                // The first pad to arrive is kept; others plugged in while it is open are passed
                // over.
                if (!pad_) {
                    pad_ = SDL_GameControllerOpen(e.cdevice.which);
                    if (pad_) {
                        // The added event carries a device index, while removal, button and axis
                        // events carry an instance id, so the id has to be fetched from the opened
                        // pad for later comparisons.
                        controller_ = SDL_JoystickInstanceID(
                            SDL_GameControllerGetJoystick(static_cast<SDL_GameController*>(pad_)));
                    }
                }
                break;
            case SDL_CONTROLLERDEVICEREMOVED:
                // The id is set only after a successful open, so a match means there is a handle
                // to close.
                if (controller_ && e.cdevice.which == *controller_) {
                    SDL_GameControllerClose(static_cast<SDL_GameController*>(pad_));
                    pad_ = nullptr;
                    controller_.reset();
                    // Buttons held and sticks tilted at unplugging are cleared here, so none stays
                    // active without a pad. The loop covers every number PadButton can return.
                    for (int i = 0; i < 20; ++i)
                        input.Release(JoystickButton(i));
                    for (int a = 1; a < InputState::kAxisCount; ++a)
                        input.SetAxis(a, 0);
                    // A leftover flag would mix with the next pad: an old right plus a new left
                    // would cancel to 0.
                    for (bool& d : dpad_)
                        d = false;
                }
                break;
            case SDL_CONTROLLERBUTTONDOWN:
            case SDL_CONTROLLERBUTTONUP: {
                if (!controller_ || e.cbutton.which != *controller_) break;
                const bool down = e.type == SDL_CONTROLLERBUTTONDOWN;
                if (auto b = PadButton(e.cbutton.button)) {
                    if (down) {
                        input.Press(JoystickButton(*b), e.cbutton.timestamp);
                    } else {
                        input.Release(JoystickButton(*b));
                    }
                }
                switch (e.cbutton.button) {
                    case SDL_CONTROLLER_BUTTON_DPAD_UP:
                        dpad_[0] = down;
                        break;
                    case SDL_CONTROLLER_BUTTON_DPAD_DOWN:
                        dpad_[1] = down;
                        break;
                    case SDL_CONTROLLER_BUTTON_DPAD_LEFT:
                        dpad_[2] = down;
                        break;
                    case SDL_CONTROLLER_BUTTON_DPAD_RIGHT:
                        dpad_[3] = down;
                        break;
                    default:
                        break;
                }
                // Runs after any button, which does no harm: the axes are worked out afresh from
                // the flags, and other buttons leave those unchanged.
                UpdateDpad(input);
                break;
            }
            case SDL_CONTROLLERAXISMOTION: {
                if (!controller_ || e.caxis.which != *controller_) break;
                float v = AxisValue(e.caxis.value);
                switch (e.caxis.axis) {
                    case SDL_CONTROLLER_AXIS_LEFTX:
                        input.SetAxis(1, v);
                        break;
                    case SDL_CONTROLLER_AXIS_LEFTY:
                        // SDL's stick y grows downward and is passed on unflipped, unlike d-pad
                        // axis 7, where up is positive.
                        input.SetAxis(2, v);
                        break;
                    case SDL_CONTROLLER_AXIS_RIGHTX:
                        input.SetAxis(4, v);
                        break;
                    case SDL_CONTROLLER_AXIS_RIGHTY:
                        input.SetAxis(5, v);
                        break;

                    default:
                        break;
                }
                // Both triggers share axis 3, but an event reports just one, so the two are read
                // from the pad's current state. Right fully pressed and left halfway gives about 1
                // - 0.5 = 0.5; both fully pressed give 0. The handle is valid here because the id
                // check above passed.
                if (e.caxis.axis == SDL_CONTROLLER_AXIS_TRIGGERLEFT ||
                    e.caxis.axis == SDL_CONTROLLER_AXIS_TRIGGERRIGHT) {
                    auto* pad = static_cast<SDL_GameController*>(pad_);
                    float l =
                        AxisValue(SDL_GameControllerGetAxis(pad, SDL_CONTROLLER_AXIS_TRIGGERLEFT));
                    float r =
                        AxisValue(SDL_GameControllerGetAxis(pad, SDL_CONTROLLER_AXIS_TRIGGERRIGHT));
                    input.SetAxis(3, r - l);
                }
                break;
            }
            default:
                break;
        }
    }
    return result;
}

}  // namespace lumo
