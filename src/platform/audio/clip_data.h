#pragma once
// Playback form of a clip: at the mixer's rate, one or two channels.

#include <cstdint>
#include <memory>
#include <vector>

#include "platform/audio/audio.h"

namespace lumo::audio::detail {

// How the mixer reads `samples`. The 16-bit forms play another clip's float samples as 16-bit
// PCM would (see ToPcm16) without a second copy of them; the conversion is exact, so they
// sound the same as a converted copy, sample for sample.
enum class SampleForm : int32_t {
    Float = 0,
    Pcm16 = 1,         // `channels` interleaved floats per frame, each read through 16 bits
    Pcm16Doubled = 2,  // one float per frame read through 16 bits, on both of two channels
};

struct ClipData {
    int rate = 48000;
    int channels = 1;  // 1 or 2
    int64_t frames = 0;
    SampleForm form = SampleForm::Float;
    std::shared_ptr<const std::vector<float>> storage;  // may be the clip's own samples
    const float* samples = nullptr;
    // Per channel: the first frame minus the frame a loop would need after the last one
    // (linear prediction). The mixer removes this step at a loop seam.
    float seamStep[2] = {0, 0};
};

// Builds the playback form of interleaved samples; shares `samples` when nothing changes.
// `form` is how a clip at `outputRate` reads them; a clip that needs resampling or folding is
// converted into floats first.
std::shared_ptr<const ClipData> MakeClipData(std::shared_ptr<const std::vector<float>> samples,
                                             int channels, int sampleRate, int outputRate,
                                             SampleForm form = SampleForm::Float);

// A 16-bit sample back as a float, as the mixer plays it.
inline float FromPcm16(int16_t sample) {
    return static_cast<float>(sample) / 32767.0f;
}

// Frame `frame` (0..frames-1), channel `c` of the playback data as it sounds.
template <SampleForm F, int Ch>
inline float SampleAt(const float* samples, int64_t frame, int c) {
    if constexpr (F == SampleForm::Float) {
        return samples[frame * Ch + c];
    } else if constexpr (F == SampleForm::Pcm16) {
        return FromPcm16(ToPcm16(samples[frame * Ch + c]));
    } else {
        return FromPcm16(ToPcm16(samples[frame]));
    }
}

inline float SampleAt(const ClipData& d, int64_t frame, int c) {
    switch (d.form) {
        case SampleForm::Pcm16:
            return d.channels == 1 ? SampleAt<SampleForm::Pcm16, 1>(d.samples, frame, c)
                                   : SampleAt<SampleForm::Pcm16, 2>(d.samples, frame, c);
        case SampleForm::Pcm16Doubled:
            return SampleAt<SampleForm::Pcm16Doubled, 2>(d.samples, frame, c);
        case SampleForm::Float:
        default:
            return d.samples[frame * d.channels + c];
    }
}

}  // namespace lumo::audio::detail
