// Press -> judged clock time on the native library while the main thread stalls: the same
// press pattern and stalls as bench_press_stall (the portable engine), but the presses are
// real key events on the X server (XTEST), which the library's input thread receives and
// hands to the handler that judges them, as the game's stages do. Figures: the audible clock
// the handler read minus the clock when the key was pressed, and, for comparison, what a judge
// reading the clock at the next frame would have seen. Needs a JACK server and DISPLAY.

#include "platform/app/frame_stats.h"

#include <dlfcn.h>

#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>

#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <mutex>
#include <random>
#include <thread>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;
using B32 = int32_t;

struct Exports {
    B32 (*initaudio)(uint32_t, B32, float, float, B32, B32, float*, float*, const char16_t*);
    void (*freeaudio)();
    void (*initinput)(B32, void (*)(uint32_t), void (*)(uint32_t));
    void (*freeinput)();
    void (*startclock)();
    double (*getclock)();
    void (*tick)();
} lib;

std::mutex mutex;
std::vector<double> judged;  // clock seconds, in press order

void OnDown(uint32_t vk) {
    if (vk != 32) return;
    const double now = lib.getclock();
    std::lock_guard lock(mutex);
    judged.push_back(now);
}
void OnUp(uint32_t) {}

template <class Fn>
bool Get(void* handle, Fn& fn, const char* name) {
    fn = reinterpret_cast<Fn>(dlsym(handle, name));
    return fn != nullptr;
}

void Print(const char* what, const std::vector<double>& ms) {
    std::printf("%-32s p50 %7.2f  p95 %7.2f  p99 %7.2f  max %7.2f ms (%zu presses)\n", what,
                lumo::Percentile(ms, 50), lumo::Percentile(ms, 95), lumo::Percentile(ms, 99),
                lumo::Percentile(ms, 100), ms.size());
}

}  // namespace

int main() {
    void* handle = dlopen(LUMO_STUDIO_LIBRARY, RTLD_NOW | RTLD_LOCAL);
    if (!handle || !Get(handle, lib.initaudio, "initaudio") ||
        !Get(handle, lib.freeaudio, "freeaudio") || !Get(handle, lib.initinput, "initinput") ||
        !Get(handle, lib.freeinput, "freeinput") || !Get(handle, lib.startclock, "startclock") ||
        !Get(handle, lib.getclock, "getclock") || !Get(handle, lib.tick, "tick")) {
        std::printf("native press stall: skipped, %s cannot be used\n", LUMO_STUDIO_LIBRARY);
        return 0;
    }
    Display* display = XOpenDisplay(nullptr);
    if (!display) {
        std::printf("native press stall: skipped, no X display (set DISPLAY)\n");
        return 0;
    }
    float exclusiveMs = 0, sharedMs = 0;
    if (!lib.initaudio(0, 0, 0, 0, 0, 0, &exclusiveMs, &sharedMs, nullptr)) {
        std::printf("native press stall: skipped, no audio output (start a JACK server)\n");
        return 0;
    }
    lib.initinput(1, &OnDown, &OnUp);
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    lib.startclock();

    const KeyCode space = XKeysymToKeycode(display, XK_space);
    constexpr int kPresses = 300;
    std::vector<double> pressedAt(kPresses, NAN);  // the clock when the key went down
    std::atomic<bool> done{false};
    const auto t0 = Clock::now();
    std::thread player([&] {
        for (int i = 0; i < kPresses; ++i) {
            std::this_thread::sleep_until(t0 + std::chrono::duration_cast<Clock::duration>(
                                                   std::chrono::duration<double>(0.3 + 0.173 * i)));
            pressedAt[i] = lib.getclock();
            XTestFakeKeyEvent(display, space, True, 0);
            XFlush(display);
            std::this_thread::sleep_for(std::chrono::milliseconds(40));
            XTestFakeKeyEvent(display, space, False, 0);
            XFlush(display);
        }
        done.store(true);
    });

    // 60 Hz frames with a 50 ms stall in one frame of ten; the frame only ticks the library.
    std::mt19937 random(12345);
    std::bernoulli_distribution stall(0.1);
    std::vector<double> framed;
    auto next = Clock::now();
    const auto deadline = t0 + std::chrono::duration_cast<Clock::duration>(
                                   std::chrono::duration<double>(0.3 + 0.173 * kPresses + 2));
    while (!done.load() || Clock::now() < deadline) {
        next += std::chrono::microseconds(16667);
        if (stall(random)) std::this_thread::sleep_for(std::chrono::milliseconds(50));
        std::this_thread::sleep_until(next);
        if (Clock::now() > next) next = Clock::now();
        const double frameClock = lib.getclock();
        lib.tick();
        std::lock_guard lock(mutex);
        while (framed.size() < judged.size())
            framed.push_back(frameClock);
        if (done.load() && judged.size() >= kPresses) break;
    }
    player.join();
    lib.freeinput();
    lib.freeaudio();
    XCloseDisplay(display);

    std::vector<double> judgedError, framedError;
    for (size_t i = 0; i < judged.size() && i < pressedAt.size() && i < framed.size(); ++i) {
        judgedError.push_back(std::abs(judged[i] - pressedAt[i]) * 1000);
        framedError.push_back(std::abs(framed[i] - pressedAt[i]) * 1000);
    }
    if (judgedError.size() < kPresses) {
        std::printf("native press stall: only %zu of %d presses arrived\n", judgedError.size(),
                    kPresses);
        if (judgedError.empty()) return 1;
    }
    std::printf(
        "native engine, XTEST keys, 60 Hz frames, 50 ms stalls in 10%% of frames, stream "
        "latency %.1f ms\n",
        sharedMs);
    Print("|judged - pressed| (input thread)", judgedError);
    Print("|frame clock - pressed|", framedError);
    return 0;
}
