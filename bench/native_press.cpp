// Press to sound through the native library, end to end: a key pressed on the X server
// (XTEST) reaches the library's input thread, whose handler plays a response sound; the time
// until the audio callback has rendered its first sample is measured by watching the
// library's peak meter. The stream's reported output latency is what the device adds after
// that. Needs a JACK server and an X display (DISPLAY); prints why when either is missing.

#include <dlfcn.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <thread>
#include <vector>

#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>

namespace {

using Clock = std::chrono::steady_clock;
using B32 = int32_t;

struct Exports {
    B32 (*initaudio)(uint32_t, B32, float, float, B32, B32, float*, float*, const char16_t*);
    void (*freeaudio)();
    void (*initinput)(B32, void (*)(uint32_t), void (*)(uint32_t));
    void (*freeinput)();
    uint32_t (*loaddata)(const uint8_t*, uint32_t, uint32_t, uint32_t);
    void (*play)(uint32_t);
    void (*stop)(uint32_t);
    uint64_t (*getmaxsample)();
} lib;

std::atomic<uint32_t> response{4294967295u};
std::atomic<int64_t> pressedAt{0};

int64_t Nanos() {
    return std::chrono::duration_cast<std::chrono::nanoseconds>(Clock::now().time_since_epoch())
        .count();
}

void OnDown(uint32_t vk) {
    if (vk == 32) lib.play(response.load());
}
void OnUp(uint32_t) {}

template <class Fn>
bool Get(void* handle, Fn& fn, const char* name) {
    fn = reinterpret_cast<Fn>(dlsym(handle, name));
    return fn != nullptr;
}

}  // namespace

int main() {
    void* handle = dlopen(LUMO_STUDIO_LIBRARY, RTLD_NOW | RTLD_LOCAL);
    if (!handle || !Get(handle, lib.initaudio, "initaudio") ||
        !Get(handle, lib.freeaudio, "freeaudio") || !Get(handle, lib.initinput, "initinput") ||
        !Get(handle, lib.freeinput, "freeinput") || !Get(handle, lib.loaddata, "loaddata") ||
        !Get(handle, lib.play, "play") || !Get(handle, lib.stop, "stop") ||
        !Get(handle, lib.getmaxsample, "getmaxsample")) {
        std::printf("press to sound: skipped, %s cannot be used\n", LUMO_STUDIO_LIBRARY);
        return 0;
    }
    Display* display = XOpenDisplay(nullptr);
    if (!display) {
        std::printf("press to sound: skipped, no X display (set DISPLAY)\n");
        return 0;
    }
    float exclusiveMs = 0, sharedMs = 0;
    if (!lib.initaudio(0, 0, 0, 0, 0, 0, &exclusiveMs, &sharedMs, nullptr)) {
        std::printf("press to sound: skipped, no audio output (start a JACK server)\n");
        return 0;
    }
    std::vector<uint8_t> pcm(4800 * 4, 0);
    for (size_t i = 0; i < pcm.size(); i += 2)
        pcm[i + 1] = 0x40;  // a constant 0.5
    response = lib.loaddata(pcm.data(), static_cast<uint32_t>(pcm.size()), 48000, 2);
    lib.initinput(1, &OnDown, &OnUp);
    std::this_thread::sleep_for(std::chrono::milliseconds(300));

    const KeyCode space = XKeysymToKeycode(display, XK_space);
    std::vector<double> ms;
    for (int i = 0; i < 200; ++i) {
        // The peak meter holds the loudest sample since the output started: a fresh output
        // per press makes its first rise the response's first sample.
        if (i > 0 && !lib.initaudio(0, 0, 0, 0, 0, 0, nullptr, nullptr, nullptr)) break;
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        const int64_t start = Nanos();
        XTestFakeKeyEvent(display, space, True, 0);
        XFlush(display);
        int64_t heard = 0;
        while (Nanos() - start < 500'000'000) {
            if (lib.getmaxsample() > 0) {
                heard = Nanos();
                break;
            }
            std::this_thread::sleep_for(std::chrono::microseconds(20));
        }
        XTestFakeKeyEvent(display, space, False, 0);
        XFlush(display);
        if (heard != 0) ms.push_back(static_cast<double>(heard - start) / 1e6);
        lib.stop(response);
        std::this_thread::sleep_for(std::chrono::milliseconds(30));  // its fade-out renders
        lib.freeaudio();
    }
    lib.freeinput();
    XCloseDisplay(display);
    if (ms.empty()) {
        std::printf("press to sound: no response sample was rendered\n");
        return 1;
    }
    std::sort(ms.begin(), ms.end());
    std::printf(
        "press (XTEST) to first rendered sample of the response: median %.3f ms, worst %.3f ms "
        "(%zu presses); the stream adds %.2f ms of output latency after that\n",
        ms[ms.size() / 2], ms.back(), ms.size(), sharedMs);
    return 0;
}
