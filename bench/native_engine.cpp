// The native library's engine without a device, at 48 kHz:
//  - scheduled start error: how far (in samples) clock-scheduled starts land from their frame;
//  - clock drift: the audio clock read between jittered 128-frame callbacks over 10 minutes of
//    output, against the output's true position;
//  - callback cost: one 128-frame callback with 64 playing voices, the limiter working and the
//    music ducked, as a share of one core (goal: well under 10 %).

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <vector>

#include "core/studio_engine.h"
#include "platform/app/app.h"

namespace {

using lumostudio::StudioEngine;
constexpr int kRate = 48000;
constexpr int kBlock = 128;

uint32_t Load(StudioEngine& engine, double seconds, uint32_t bus, float level, uint32_t seed) {
    const auto frames = static_cast<size_t>(seconds * kRate);
    std::vector<uint8_t> pcm(frames * 4);
    for (size_t i = 0; i < frames * 2; ++i) {
        seed = seed * 1664525u + 1013904223u;
        const float noise = static_cast<float>(seed >> 8) / static_cast<float>(1u << 24) - 0.5f;
        const auto s = static_cast<int16_t>(std::lround((level + 0.1f * noise) * 32767));
        pcm[2 * i] = static_cast<uint8_t>(s & 0xff);
        pcm[2 * i + 1] = static_cast<uint8_t>((static_cast<uint16_t>(s) >> 8) & 0xff);
    }
    return engine.LoadData(pcm.data(), static_cast<uint32_t>(pcm.size()), kRate, bus);
}

void StartError() {
    int64_t worst = 0;
    double total = 0;
    const int trials = 200;
    uint32_t seed = 7;
    for (int t = 0; t < trials; ++t) {
        StudioEngine engine(kRate, {}, 8);
        const uint32_t id = Load(engine, 0.05, 2, 0.5f, 1);
        std::vector<float> block(kBlock * 2);
        seed = seed * 1664525u + 1013904223u;
        const int64_t clockFrame = seed % 5000;
        seed = seed * 1664525u + 1013904223u;
        const double at = (seed % 100000) / 1e6;  // up to 0.1 s, not on whole frames
        int64_t frame = 0;
        int64_t heard = -1;
        const int64_t expected = clockFrame + std::llround(at * kRate);
        while (heard < 0 && frame < expected + kRate) {
            if (frame == clockFrame - clockFrame % kBlock) {
                // Start the clock inside the block, as a game frame would between callbacks.
                engine.Clock().SetFixed(static_cast<double>(clockFrame) / kRate);
                engine.StartClock();
                engine.ScheduleClock(id, at);
            }
            engine.Render(block.data(), kBlock);
            for (int i = 0; i < kBlock && heard < 0; ++i) {
                if (block[2 * i] != 0.0f) heard = frame + i;
            }
            frame += kBlock;
            engine.Clock().SetFixed(static_cast<double>(frame) / kRate);
            engine.Tick();
        }
        const int64_t error = heard < 0 ? kRate : std::llabs(heard - expected);
        worst = std::max(worst, error);
        total += static_cast<double>(error);
    }
    std::printf("scheduled start error: mean %.3f samples, worst %lld samples (%d starts)\n",
                total / trials, static_cast<long long>(worst), trials);
}

void ClockDrift() {
    using namespace std::chrono;
    StudioEngine engine(kRate, {}, 8);
    lumo::audio::OutputClock& clock = engine.Clock();
    const auto t0 = steady_clock::time_point(seconds(1000));
    const double period = static_cast<double>(kBlock) / kRate;
    const auto callbacks = static_cast<int64_t>(600.0 / period);
    const auto minute = static_cast<int64_t>(60.0 / period);
    uint32_t seed = 99;
    double worst = 0;
    double last = 0;
    bool monotonic = true;
    double firstMinute = 0;
    double lastMinute = 0;
    for (int64_t c = 0; c < callbacks; ++c) {
        // Callbacks are due once a period, each up to 1 ms late (scheduling jitter).
        seed = seed * 1664525u + 1013904223u;
        const double jitter = (seed % 1000) / 1e6;
        const double due = static_cast<double>(c) * period;
        const auto when = t0 + duration_cast<nanoseconds>(duration<double>(due + jitter));
        clock.OnBlock(due, due + period, when);
        // Four reads per period, as frames and press handlers would read it. The output's true
        // position at real time t is t (the device consumes frames at its nominal rate).
        for (int k = 0; k < 4; ++k) {
            const double t = due + jitter + k * period / 4;
            const double now = clock.Now(t0 + duration_cast<nanoseconds>(duration<double>(t)));
            monotonic = monotonic && now >= last;
            last = now;
            const double error = now - t;
            worst = std::max(worst, std::fabs(error));
            if (c < minute) firstMinute += error;
            if (c >= callbacks - minute) lastMinute += error;
        }
    }
    const double reads = 4.0 * static_cast<double>(minute);
    std::printf(
        "clock over 10 min of output (128-frame callbacks up to 1 ms late): drift %.6f ms "
        "(mean error of the last minute minus the first), worst read %.3f ms off the output "
        "position, monotonic %s\n",
        (lastMinute - firstMinute) / reads * 1e3, worst * 1e3, monotonic ? "yes" : "NO");
}

void CallbackCost() {
    StudioEngine engine(kRate, {}, 128);
    std::vector<uint32_t> ids;
    for (int v = 0; v < 64; ++v) {
        const uint32_t bus = v < 16 ? 1 : (v < 40 ? 2 : 0);
        ids.push_back(Load(engine, 1.0 + v * 0.013, bus, 0.2f, static_cast<uint32_t>(v + 3)));
    }
    for (size_t v = 0; v < ids.size(); ++v) {
        engine.SetLoop(ids[v], true);
        if (v % 3 == 0) engine.SetSpeed(ids[v], 1.0f + 0.01f * static_cast<float>(v));
        engine.SetPan(ids[v], static_cast<float>(v % 9) / 4.0f - 1.0f);
        if (v == 20) engine.SetDuckMusic(ids[v], true);
        engine.Play(ids[v]);
    }
    std::vector<float> out(kBlock * 2);
    for (int i = 0; i < kRate / kBlock; ++i)
        engine.Render(out.data(), kBlock);
    const int blocks = kRate * 20 / kBlock;
    std::vector<double> costs;
    costs.reserve(static_cast<size_t>(blocks));
    // Thread CPU time, so that a busy machine preempting the benchmark does not count as cost.
    auto cpu = &lumo::FrameStats::ThreadCpuSeconds;
    for (int i = 0; i < blocks; ++i) {
        const double start = cpu();
        engine.Render(out.data(), kBlock);
        costs.push_back(cpu() - start);
    }
    double total = 0;
    for (double c : costs)
        total += c;
    std::sort(costs.begin(), costs.end());
    const double period = static_cast<double>(kBlock) / kRate;
    std::printf(
        "callback cost, 64 voices + limiter + ducking: %.2f %% of one core on average, %.2f %% "
        "at the 99th percentile, %.2f %% at the 99.9th (%.1f us per %d-frame callback; "
        "limiter scale %.3f)\n",
        total / blocks / period * 100, costs[costs.size() * 99 / 100] / period * 100,
        costs[costs.size() * 999 / 1000] / period * 100, total / blocks * 1e6, kBlock,
        engine.LimiterScale());
}

}  // namespace

int main() {
    StartError();
    ClockDrift();
    CallbackCost();
    return 0;
}
