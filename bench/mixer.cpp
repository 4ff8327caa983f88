// Mixer cost per voice at 48 kHz stereo: 256-frame renders, 1/16/64 voices, at pitch 1 (the
// samples as they are) and at pitch 1.37 (cubic interpolation), for float clips, clips kept in
// 16 bits (a 16-bit file's), and both read through 16 bits as the portable engine plays a sound.
// Prints microseconds per rendered second of audio and, for 64 voices, the share of one core
// (goal: under 5 %). Then what converting a 3-minute 44.1 kHz song for a 48 kHz mixer costs the
// thread that sets it, in segments at once and in one pass.

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <vector>

#include "platform/audio/audio.h"
#include "platform/audio/resample.h"

namespace {

using lumo::audio::AudioClip;
using lumo::audio::AudioSource;
using lumo::audio::Mixer;

constexpr int kRate = 48000;
constexpr int kBlock = 256;

// On whole 1/32768 steps (`sixteen`) the clip is kept in 16 bits.
std::shared_ptr<AudioClip> Noise(int frames, bool sixteen) {
    std::vector<float> data(static_cast<size_t>(frames) * 2);
    uint32_t state = 12345;
    for (auto& s : data) {
        state = state * 1664525u + 1013904223u;
        s = static_cast<float>(state >> 8) / static_cast<float>(1u << 24) - 0.5f;
        if (sixteen) s = std::round(s * 32768.0f) / 32768.0f;
    }
    return AudioClip::Create("noise", 2, kRate, std::move(data));
}

// Microseconds of work per second of rendered output.
double Measure(int voices, float pitch, const std::shared_ptr<const AudioClip>& clip) {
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

// Best of three, milliseconds of wall time.
template <class Fn>
double BestMs(Fn&& fn) {
    double best = 1e30;
    for (int run = 0; run < 3; ++run) {
        const auto start = std::chrono::steady_clock::now();
        fn();
        best = std::min(best, std::chrono::duration<double, std::milli>(
                                  std::chrono::steady_clock::now() - start)
                                  .count());
    }
    return best;
}

void MeasureResample() {
    constexpr int kFrom = 44100;
    constexpr int64_t kFrames = int64_t{kFrom} * 180;
    std::vector<float> song(static_cast<size_t>(kFrames) * 2);
    uint32_t state = 999;
    for (auto& s : song) {
        state = state * 1664525u + 1013904223u;
        s = static_cast<float>(state >> 8) / static_cast<float>(1u << 24) - 0.5f;
    }
    const double split = BestMs([&] {
        volatile float sink = lumo::audio::detail::Resample(song, 2, kFrames, kFrom, kRate)[0];
        (void)sink;
    });
    const double whole = BestMs([&] {
        volatile float sink =
            lumo::audio::detail::ResampleOnePass(song, 2, kFrames, kFrom, kRate)[0];
        (void)sink;
    });
    std::printf(
        "3-minute 44.1 kHz stereo song to 48 kHz: %.1f ms in segments, %.1f ms in one "
        "pass (wall time of the thread that sets it)\n",
        split, whole);
}

}  // namespace

int main() {
    const auto floats = Noise(kRate * 2, false);
    const auto sixteen = Noise(kRate * 2, true);
    const struct {
        const char* name;
        std::shared_ptr<const AudioClip> clip;
    } clips[] = {
        {"float", floats},
        {"16-bit", sixteen},
        {"float/16", AudioClip::Pcm16Of("sound", floats, true)},
        {"16-bit/16", AudioClip::Pcm16Of("sound", sixteen, true)},
    };
    std::printf("%-10s %-8s %-7s %16s %14s %10s\n", "clip", "voices", "pitch", "us/rendered s",
                "us/voice/s", "core %");
    double worst = 0;
    for (const auto& c : clips) {
        for (float pitch : {1.0f, 1.37f}) {
            for (int voices : {1, 16, 64}) {
                const double us = Measure(voices, pitch, c.clip);
                std::printf("%-10s %-8d %-7.2f %16.1f %14.2f %9.3f%%\n", c.name, voices, pitch, us,
                            us / voices, us / 1e6 * 100.0);
                if (voices == 64) worst = std::max(worst, us);
            }
        }
    }
    std::printf("64 voices, worst clip and pitch: %.3f %% of one core (goal: under 5 %%)\n",
                worst / 1e6 * 100.0);
    MeasureResample();
    return 0;
}
