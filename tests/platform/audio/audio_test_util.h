/*
 * Builds clips whose samples are known in advance, renders a mixer into one interleaved stereo
 * buffer and reads that buffer back by frame. A test makes a clip with Constant, Ramp or Sine,
 * plays it through a Mixer, collects the output with RenderFrames and checks it with Left, Right,
 * FirstNonZero or MaxStep, which rely on two samples per frame.
 */
#pragma once
// Clips and rendering helpers for the audio tests.

#include <cmath>
#include <memory>
#include <vector>

#include "platform/audio/audio.h"

namespace lumo::audio::testing {

constexpr int kRate = 48000;
// The declick fade of stops and scheduled ends (3 ms at 48 kHz).
constexpr int kFadeFrames = 144;

inline std::shared_ptr<AudioClip> Constant(int64_t frames, float value = 1.0f, int channels = 2,
                                           int rate = kRate) {
    return AudioClip::Create("constant", channels, rate,
                             std::vector<float>(static_cast<size_t>(frames * channels), value));
}

// Sample i of every channel is i * step.
inline std::shared_ptr<AudioClip> Ramp(int64_t frames, float step, int channels = 2) {
    std::vector<float> data(static_cast<size_t>(frames * channels));
    for (int64_t i = 0; i < frames; ++i) {
        for (int c = 0; c < channels; ++c)
            data[i * channels + c] = static_cast<float>(i) * step;
    }
    return AudioClip::Create("ramp", channels, kRate, std::move(data));
}

inline std::shared_ptr<AudioClip> Sine(int64_t frames, double hz, int rate = kRate,
                                       int channels = 2) {
    std::vector<float> data(static_cast<size_t>(frames * channels));
    for (int64_t i = 0; i < frames; ++i) {
        const auto s = static_cast<float>(0.5 * std::sin(2 * M_PI * hz * i / rate));
        for (int c = 0; c < channels; ++c)
            data[i * channels + c] = s;
    }
    return AudioClip::Create("sine", channels, rate, std::move(data));
}

// Renders `frames` frames in blocks of `block`; returns interleaved stereo.
inline std::vector<float> RenderFrames(Mixer& mixer, int64_t frames, int block = 256) {
    std::vector<float> out(static_cast<size_t>(frames) * 2);
    for (int64_t done = 0; done < frames;) {
        // The last block is cut to what is left, so exactly `frames` are rendered: 1000 frames in
        // blocks of 256 go out as 256, 256, 256 and 232. `block` must be positive, or `done` never
        // reaches `frames`.
        const int n = static_cast<int>(std::min<int64_t>(block, frames - done));
        mixer.Render(out.data() + done * 2, n);
        done += n;
    }
    return out;
}

inline float Left(const std::vector<float>& out, int64_t frame) {
    return out[frame * 2];
}
inline float Right(const std::vector<float>& out, int64_t frame) {
    return out[frame * 2 + 1];
}

// Returns -1 when both channels are exactly zero throughout, which is how tests assert silence.
inline int64_t FirstNonZero(const std::vector<float>& out) {
    for (size_t i = 0; i < out.size() / 2; ++i) {
        if (out[i * 2] != 0.0f || out[i * 2 + 1] != 0.0f)
            return static_cast<int64_t>(i);
    }
    return -1;
}

// Largest change between neighbouring frames of one channel over [from, to).
inline float MaxStep(const std::vector<float>& out, int channel, int64_t from, int64_t to) {
    float worst = 0;
    // Each step reads the frame before it, so frame 0 is skipped; for a larger `from` the step
    // into `from` counts.
    for (int64_t i = std::max<int64_t>(from, 1); i < to; ++i) {
        worst = std::max(worst, std::abs(out[i * 2 + channel] - out[(i - 1) * 2 + channel]));
    }
    return worst;
}

}  // namespace lumo::audio::testing
