#pragma once
// The library's input thread: keyboard and mouse buttons from XInput2 raw events on its own X
// connection, gamepads from evdev. Every button is reported with its virtual-key code the
// moment its event is read, on this thread.

#include <atomic>
#include <bitset>
#include <functional>
#include <memory>
#include <string>
#include <thread>

namespace lumostudio {

class InputThread {
public:
    using ButtonFn = void (*)(uint32_t vkCode);
    using ErrorFn = std::function<void(const std::string&)>;

    // Starts the thread. Missing X or evdev is reported through `onError`; the other source
    // still works.
    InputThread(bool hasFocus, bool acceptMouse, ButtonFn onDown, ButtonFn onUp, ErrorFn onError);
    // Stops and joins the thread.
    ~InputThread();
    InputThread(const InputThread&) = delete;
    InputThread& operator=(const InputThread&) = delete;

    // Downs are dropped while the game has no focus; ups of buttons reported down still come.
    void SetFocus(bool hasFocus) { focus_.store(hasFocus); }
    void SetAcceptMouse(bool accept) { acceptMouse_.store(accept); }
    // Set once the thread has opened its sources (tests wait for it).
    bool Ready() const { return ready_.load(); }

    struct Sources;  // the open devices, owned by the thread

private:
    void Run();
    void Emit(uint32_t vk, bool down);

    std::atomic<bool> focus_;
    std::atomic<bool> acceptMouse_;
    std::atomic<bool> ready_{false};
    ButtonFn onDown_;
    ButtonFn onUp_;
    ErrorFn onError_;
    int stopFd_ = -1;
    std::bitset<256> held_;  // input thread only
    std::thread thread_;
};

}  // namespace lumostudio
