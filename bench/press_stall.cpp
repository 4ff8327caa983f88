// Press -> judged clock time on the portable back end while the main thread stalls. A player
// thread pushes Space presses through the SDL event queue at known times; the main loop runs
// 60 Hz frames (pump, engine tick) and stalls 50 ms in one frame of ten, at random. The audio
// clock runs in real time with a device-like output latency. Figures: the judged time minus
// the clock at the moment of the press, and, for comparison, what a judge reading the clock
// at the frame would have seen. Goal: judged error within 2 ms whatever the stall.

#include "engine/ls_portable.h"
#include "platform/app/app.h"
#include "platform/input/device_events.h"
#include "platform/log/log.h"

#include <SDL.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <mutex>
#include <random>
#include <thread>
#include <vector>

namespace {

using namespace lumo;
using Clock = std::chrono::steady_clock;

void Print(const char* what, const std::vector<double>& ms) {
    std::printf("%-32s p50 %7.2f  p95 %7.2f  p99 %7.2f  max %7.2f ms (%zu presses)\n", what,
                Percentile(ms, 50), Percentile(ms, 95), Percentile(ms, 99), Percentile(ms, 100),
                ms.size());
}

}  // namespace

int main() {
    log::SetTerminal(false);
    const auto dir = std::filesystem::temp_directory_path() / "lumo_bench_press_stall";
    std::filesystem::create_directories(dir);
    AppOptions o;
    o.headless = true;
    o.virtualTime = true;
    o.dataDir = dir.string();
    o.engine = "portable";
    App app(o);
    app.Scenes().Register("Empty", [](Scene&) {});
    app.SetFirstScene("Empty");
    if (!app.Boot()) return 1;
    if (SDL_InitSubSystem(SDL_INIT_EVENTS) != 0) {
        std::fprintf(stderr, "no SDL events: %s\n", SDL_GetError());
        return 1;
    }

    constexpr double kLatency = 1024.0 / 48000;  // one device buffer
    app.Audio().SetCaptureLatency(kLatency);
    LSPortable lib(app);
    LSSettings settings;
    if (!lib.InitAudio(settings)) return 1;
    DeviceEvents devices;

    const auto t0 = Clock::now();
    auto seconds = [&](Clock::time_point t) {
        return std::chrono::duration<double>(t - t0).count();
    };
    std::mutex mutex;
    std::vector<double> judged;  // clock seconds, in press order
    std::vector<double> framed;
    lib.initinput(
        true,
        [&](uint32_t code) {
            if (code != 32) return;
            std::lock_guard lock(mutex);
            judged.push_back(lib.getclock());
        },
        [](uint32_t) {});

    app.Audio().AdvanceTo(seconds(Clock::now()));
    lib.startclock();
    const double clockStart = app.Audio().OutputTime();

    // Presses every 173 ms (drifting against the frames), from 0.3 s on.
    constexpr int kPresses = 300;
    std::vector<double> pressAt(kPresses);
    for (int i = 0; i < kPresses; ++i)
        pressAt[i] = clockStart + 0.3 + 0.173 * i;
    std::vector<double> pushedAt(kPresses);
    std::atomic<bool> done{false};
    std::thread player([&] {
        for (int i = 0; i < kPresses; ++i) {
            std::this_thread::sleep_until(t0 + std::chrono::duration_cast<Clock::duration>(
                                                   std::chrono::duration<double>(pressAt[i])));
            SDL_Event e{};
            e.type = SDL_KEYDOWN;
            e.key.keysym.scancode = SDL_SCANCODE_SPACE;
            pushedAt[i] = seconds(Clock::now());  // the moment of the press
            SDL_PushEvent(&e);                    // stamped now
            std::this_thread::sleep_for(std::chrono::milliseconds(40));
            SDL_Event up{};
            up.type = SDL_KEYUP;
            up.key.keysym.scancode = SDL_SCANCODE_SPACE;
            SDL_PushEvent(&up);
        }
        done.store(true);
    });

    std::mt19937 random(12345);
    std::bernoulli_distribution stall(0.1);
    auto next = Clock::now();
    size_t seen = 0;
    while (!done.load() || seen < kPresses) {
        next += std::chrono::microseconds(16667);
        if (stall(random)) std::this_thread::sleep_for(std::chrono::milliseconds(50));
        std::this_thread::sleep_until(next);
        if (Clock::now() > next) next = Clock::now();
        app.Audio().AdvanceTo(seconds(Clock::now()));
        app.Input().BeginFrame();
        devices.Pump(app.Input());
        const double frameClock = lib.getclock();
        lib.tick();
        std::lock_guard lock(mutex);
        while (framed.size() < judged.size())
            framed.push_back(frameClock);
        seen = judged.size();
        if (seconds(Clock::now()) > pressAt.back() + 5) break;
    }
    player.join();

    std::vector<double> judgedError, framedError;
    for (size_t i = 0; i < judged.size() && i < pressAt.size(); ++i) {
        const double truth = pushedAt[i] - clockStart - kLatency;
        judgedError.push_back(std::abs(judged[i] - truth) * 1000);
        framedError.push_back(std::abs(framed[i] - truth) * 1000);
    }
    if (judgedError.empty()) return 1;
    std::printf("portable engine, 60 Hz frames, 50 ms stalls in 10%% of frames, latency %.1f ms\n",
                kLatency * 1000);
    Print("|judged - pressed| (event time)", judgedError);
    Print("|frame clock - pressed|", framedError);
    SDL_QuitSubSystem(SDL_INIT_EVENTS);
    return 0;
}
