// Mixer cost per voice at 48 kHz stereo: 256-frame renders, 1/16/64 voices, at pitch 1 (the
// samples as they are) and at pitch 1.37 (cubic interpolation). Prints microseconds per rendered
// second of audio and, for 64 voices, the share of one core (goal: under 5 %).

#include <chrono>
#include <cmath>
#include <cstdio>
#include <vector>

#include "platform/audio/audio.h"

namespace {

using lumo::audio::AudioClip;
using lumo::audio::AudioSource;
using lumo::audio::Mixer;

constexpr int kRate = 48000;
constexpr int kBlock = 256;

std::shared_ptr<AudioClip> Noise(int frames) {
    std::vector<float> data(static_cast<size_t>(frames) * 2);
    uint32_t state = 12345;
    for (auto& s : data) {
        state = state * 1664525u + 1013904223u;
        s = static_cast<float>(state >> 8) / static_cast<float>(1u << 24) - 0.5f;
    }
    return AudioClip::Create("noise", 2, kRate, std::move(data));
}

// Microseconds of work per second of rendered output.
double Measure(int voices, float pitch, const std::shared_ptr<AudioClip>& clip) {
    Mixer mixer(kRate, voices);
    for (int v = 0; v < voices; ++v) {
        AudioSource s = mixer.CreateSource();
        s.SetClip(clip);
        s.SetLoop(true);
        s.SetPitch(pitch);
        s.SetPanStereo(static_cast<float>(v % 9) / 4.0f - 1.0f);
        s.SetVolume(0.5f);
        s.SetTime(static_cast<double>(v) * 0.011);
        s.Play();
    }
    std::vector<float> out(kBlock * 2);
    const int blocks = kRate * 10 / kBlock;  // ten seconds of audio
    for (int i = 0; i < kRate / kBlock; ++i)
        mixer.Render(out.data(), kBlock);  // warm up
    const auto start = std::chrono::steady_clock::now();
    for (int i = 0; i < blocks; ++i)
        mixer.Render(out.data(), kBlock);
    const double seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    const double rendered = static_cast<double>(blocks) * kBlock / kRate;
    volatile float sink = out[0];
    (void)sink;
    return seconds / rendered * 1e6;
}

}  // namespace

int main() {
    const auto clip = Noise(kRate * 2);
    std::printf("%-8s %-7s %16s %14s %10s\n", "voices", "pitch", "us/rendered s", "us/voice/s",
                "core %");
    for (float pitch : {1.0f, 1.37f}) {
        for (int voices : {1, 16, 64}) {
            const double us = Measure(voices, pitch, clip);
            std::printf("%-8d %-7.2f %16.1f %14.2f %9.3f%%\n", voices, pitch, us, us / voices,
                        us / 1e6 * 100.0);
        }
    }
    const double worst = Measure(64, 1.37f, clip);
    std::printf("64 voices at pitch 1.37: %.3f %% of one core (goal: under 5 %%)\n",
                worst / 1e6 * 100.0);
    return 0;
}
