#pragma once
// Playback form of a clip: at the mixer's rate, one or two channels.

#include <array>
#include <cstdint>
#include <memory>
#include <span>
#include <vector>

#include "platform/audio/audio.h"

namespace lumo::audio::detail {

// A clip's sample memory: floats, or 16-bit values k that stand for k / 32768, which is what a
// 16-bit file decodes to and what they read back as, bit for bit, at half the memory (or for
// k / 32767 in the Pcm forms).
struct SampleStore {
    std::vector<float> floats;
    std::vector<int16_t> halves;  // used instead of `floats` when not empty
    bool Is16() const { return !halves.empty(); }
    size_t Size() const { return Is16() ? halves.size() : floats.size(); }
    const void* Data() const {
        return Is16() ? static_cast<const void*>(halves.data()) : floats.data();
    }
};

// How the mixer reads a store, as bit flags. Through16 plays the samples as 16-bit PCM would
// (see ToPcm16) without a converted copy; Doubled reads one sample per frame onto both of two
// channels. Both are exact, so such a clip sounds like a converted copy, sample for sample.
// Pcm reads 16-bit values k as k / 32767 (FromPcm16): 16-bit PCM handed over as such.
enum class SampleForm : int32_t {
    Float = 0,
    Int16 = 1,
    Through16 = 2,
    Int16Through16 = 3,
    DoubledThrough16 = 6,
    Int16DoubledThrough16 = 7,
    Pcm16 = 9,
    DoubledPcm16 = 13,
};
constexpr int kInt16 = 1;
constexpr int kThrough16 = 2;
constexpr int kDoubled = 4;
constexpr int kPcm = 8;

constexpr bool Has(SampleForm form, int flag) {
    return (static_cast<int>(form) & flag) != 0;
}

struct ClipData {
    int rate = 48000;
    int channels = 1;  // 1 or 2
    int64_t frames = 0;
    SampleForm form = SampleForm::Float;
    std::shared_ptr<const SampleStore> storage;  // may be the clip's own samples
    const void* samples = nullptr;               // floats or 16-bit values, as `form` says
    // Per channel: the first frame minus the frame a loop would need after the last one
    // (linear prediction). The mixer removes this step at a loop seam.
    float seamStep[2] = {0, 0};
};

// Builds the playback form of `channels` interleaved channels of `store`, read as `form`;
// shares the store when nothing changes. A clip that needs resampling or folding is converted
// into plain floats first.
std::shared_ptr<const ClipData> MakeClipData(std::shared_ptr<const SampleStore> store, int channels,
                                             int sampleRate, int outputRate, SampleForm form);

// Samples [first, first + out.size()) of `store` read as `form` (a Doubled form gives two per
// frame), into `out` or a new vector.
void ReadInto(const SampleStore& store, SampleForm form, size_t first, std::span<float> out);
std::vector<float> ReadAll(const SampleStore& store, SampleForm form, size_t first, size_t count);

// A 16-bit sample back as a float, as the mixer plays it.
inline float FromPcm16(int16_t sample) {
    return static_cast<float>(sample) / 32767.0f;
}

// Looked up by the audio thread instead of dividing, by 16-bit value + 32768: FromPcm16 of it,
// and FromPcm16(ToPcm16(value / 32768)) (a 16-bit file's sample read through 16 bits). Both
// hold exactly what the arithmetic gives; they are filled before main.
extern const std::array<float, 65536> kFromPcm16Table;
extern const std::array<float, 65536> kThrough16Table;

// Sample `index` of a store as `F` reads it (Doubled: index counts frames).
template <SampleForm F>
inline float Read(const void* samples, int64_t index) {
    if constexpr (Has(F, kPcm)) {
        return kFromPcm16Table[static_cast<size_t>(static_cast<const int16_t*>(samples)[index] +
                                                   32768)];
    } else if constexpr (Has(F, kInt16) && Has(F, kThrough16)) {
        return kThrough16Table[static_cast<size_t>(static_cast<const int16_t*>(samples)[index] +
                                                   32768)];
    } else if constexpr (Has(F, kInt16)) {
        return static_cast<float>(static_cast<const int16_t*>(samples)[index]) / 32768.0f;
    } else if constexpr (Has(F, kThrough16)) {
        const float v = static_cast<const float*>(samples)[index];
        return kFromPcm16Table[static_cast<size_t>(ToPcm16(v) + 32768)];
    } else {
        return static_cast<const float*>(samples)[index];
    }
}

// Frame `frame` (0..frames-1), channel `c` of playback data of `Ch` channels, as it sounds.
template <SampleForm F, int Ch>
inline float SampleAt(const void* samples, int64_t frame, int c) {
    if constexpr (Has(F, kDoubled)) {
        return Read<F>(samples, frame);
    } else {
        return Read<F>(samples, frame * Ch + c);
    }
}

// Calls fn.template operator()<F>() for the form `form`.
template <class Fn>
inline decltype(auto) WithForm(SampleForm form, Fn&& fn) {
    switch (form) {
        case SampleForm::Int16:
            return fn.template operator()<SampleForm::Int16>();
        case SampleForm::Through16:
            return fn.template operator()<SampleForm::Through16>();
        case SampleForm::Int16Through16:
            return fn.template operator()<SampleForm::Int16Through16>();
        case SampleForm::DoubledThrough16:
            return fn.template operator()<SampleForm::DoubledThrough16>();
        case SampleForm::Int16DoubledThrough16:
            return fn.template operator()<SampleForm::Int16DoubledThrough16>();
        case SampleForm::Pcm16:
            return fn.template operator()<SampleForm::Pcm16>();
        case SampleForm::DoubledPcm16:
            return fn.template operator()<SampleForm::DoubledPcm16>();
        case SampleForm::Float:
        default:
            return fn.template operator()<SampleForm::Float>();
    }
}

inline float SampleAt(const ClipData& d, int64_t frame, int c) {
    return WithForm(d.form, [&]<SampleForm F>() {
        return d.channels == 1 ? SampleAt<F, 1>(d.samples, frame, c)
                               : SampleAt<F, 2>(d.samples, frame, c);
    });
}

}  // namespace lumo::audio::detail
