/*
 * Holds a sound's samples in a store that several clips can share, each clip carrying a form that
 * says how to read them. The Create functions check and trim the input and choose 16-bit or float
 * storage; Pcm16Of and Renamed only wrap an existing store. PlaybackData turns store and form into
 * what the mixer plays, going through plain floats only when channels must be folded or the rate
 * changed. The store is never altered after creation, so the mutex guards just the two lazily
 * built caches.
 */
#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>

#if defined(__linux__)
#include <sys/mman.h>
#include <unistd.h>
#endif

#include "platform/audio/audio.h"
#include "platform/audio/clip_data.h"
#include "platform/audio/resample.h"
#include "platform/log/log.h"

namespace lumo::audio {

namespace detail {

// Indexed by k + 32768, so -32768 sits at entry 0 and silence at entry 32768.
const std::array<float, 65536> kFromPcm16Table = [] {
    std::array<float, 65536> table{};
    for (int k = -32768; k <= 32767; ++k)
        table[static_cast<size_t>(k + 32768)] = FromPcm16(static_cast<int16_t>(k));
    return table;
}();

// For a sample stored as k / 32768, gives the value it has after a trip through ToPcm16. With k =
// 16384 the sample is 0.5, scales to 16383.5 and truncates to 16383, which FromPcm16 then reads.
const std::array<float, 65536> kThrough16Table = [] {
    std::array<float, 65536> table{};
    for (int k = -32768; k <= 32767; ++k) {
        const float value = static_cast<float>(k) / 32768.0f;
        table[static_cast<size_t>(k + 32768)] = FromPcm16(ToPcm16(value));
    }
    return table;
}();

namespace {

// More than two channels play as two: even channels average into the left, odd into the right.
std::vector<float> FoldToStereo(const std::vector<float>& in, int channels, int64_t frames) {
    std::vector<float> out(static_cast<size_t>(frames) * 2);
    // Five channels give left 3 (channels 0, 2, 4) and right 2 (channels 1, 3). Callers pass more
    // than two channels, so neither divisor is zero.
    const int left = (channels + 1) / 2;
    const int right = channels / 2;
    for (int64_t f = 0; f < frames; ++f) {
        const float* frame = in.data() + f * channels;
        float l = 0;
        float r = 0;
        for (int c = 0; c < channels; c += 2)
            l += frame[c];
        for (int c = 1; c < channels; c += 2)
            r += frame[c];
        out[f * 2] = l / static_cast<float>(left);
        out[f * 2 + 1] = r / static_cast<float>(right);
    }
    return out;
}

// Hands the memory pages of floats [first, end) back to the system, with the page before
// `first` that only now ends, and none that reaches past `end` or before the vector. Their
// samples are not read again (a page given back would read as zeros).
void DiscardPages(std::vector<float>& floats, size_t first, size_t end) {
#if defined(__linux__)
    static const auto page = static_cast<uintptr_t>(sysconf(_SC_PAGESIZE));
    const auto begin = reinterpret_cast<uintptr_t>(floats.data());
    // The start is rounded down to take in the page shared with the slice before, whose floats are
    // already converted, but never below the first page that lies wholly inside the vector. With
    // 4096-byte pages and data at 8208, first = 0 gives 12288, because the page at 8192 also holds
    // memory of others.
    const uintptr_t from =
        std::max((begin + page - 1) / page * page, (begin + first * sizeof(float)) / page * page);
    // Rounded down, since the rest of that page still holds floats the next slice has to read.
    const uintptr_t to = (begin + end * sizeof(float)) / page * page;
    if (to > from) madvise(reinterpret_cast<void*>(from), to - from, MADV_DONTNEED);
#else
    (void)floats;
    (void)first;
    (void)end;
#endif
}

// A store of these floats: in 16 bits when every one is a whole number of 1/32768 steps
// that reads back bit for bit (what a 16-bit file decodes to), else as they are.
std::shared_ptr<const SampleStore> Store(std::vector<float> samples) {
    auto store = std::make_shared<SampleStore>();
    // An empty vector stays in the float form, which the callers then pick through Is16.
    bool fits = !samples.empty();
    for (float s : samples) {
        const float scaled = s * 32768.0f;
        // Written as a negated range test so that NaN fails too. A sample of exactly 1.0 scales to
        // 32768, one past the largest 16-bit value, and keeps the whole clip in floats.
        if (!(scaled >= -32768.0f && scaled <= 32767.0f)) {
            fits = false;
            break;
        }
        const auto k = static_cast<int16_t>(scaled);
        // Compares bits rather than values: -0.0 equals 0.0 but would come back as 0.0, so it does
        // not fit. A value between steps fails as well: 0.3 scales to about 9830.4 and is cut to
        // 9830.
        if (std::bit_cast<uint32_t>(static_cast<float>(k) / 32768.0f) !=
            std::bit_cast<uint32_t>(s)) {
            fits = false;
            break;
        }
    }
    if (fits) {
        // Slice by slice, each slice's floats given back once converted: a long song is never
        // held both ways at once.
        constexpr size_t kSlice = size_t{1} << 18;
        // Reserved in full, so that growing never holds two copies of the 16-bit samples.
        store->halves.reserve(samples.size());
        for (size_t first = 0; first < samples.size(); first += kSlice) {
            const size_t end = std::min(samples.size(), first + kSlice);
            for (size_t i = first; i < end; ++i)
                store->halves.push_back(static_cast<int16_t>(samples[i] * 32768.0f));
            // Only after the whole slice is converted, because the discarded floats cannot be read
            // again.
            DiscardPages(samples, first, end);
        }
    } else {
        store->floats = std::move(samples);
    }
    return store;
}

}  // namespace

std::vector<float> ReadAll(const SampleStore& store, SampleForm form, size_t first, size_t count) {
    std::vector<float> out(count);
    ReadInto(store, form, first, out);
    return out;
}

// Does no range check: the caller makes sure that first plus the length of `out` stays within the
// samples the form yields, as ReadSamples does by trimming its span.
void ReadInto(const SampleStore& store, SampleForm form, size_t first, std::span<float> out) {
    // Doubled forms: sample i of the output is frame i / 2 of the store.
    WithForm(form, [&]<SampleForm F>() {
        const void* p = store.Data();
        for (size_t i = 0; i < out.size(); ++i) {
            // In a doubled form, output samples 4 and 5 both read stored sample 2, which puts the
            // mono signal on left and right.
            const size_t at = first + i;
            out[i] = Read<F>(p, static_cast<int64_t>(Has(F, kDoubled) ? at / 2 : at));
        }
        return 0;
    });
}

// Shares the given store when the rate matches and there are at most two channels; otherwise
// builds a new float store of its own.
std::shared_ptr<const ClipData> MakeClipData(std::shared_ptr<const SampleStore> store, int channels,
                                             int sampleRate, int outputRate, SampleForm form) {
    auto data = std::make_shared<ClipData>();
    const size_t stored = store->Size();
    // A doubled store is mono: 1000 stored samples are 1000 frames, which read out as 2000 stereo
    // samples. The channel count passed in is therefore not used to divide.
    const int64_t frames = static_cast<int64_t>(stored) / (Has(form, kDoubled) ? 1 : channels);
    if (Has(form, kDoubled)) channels = 2;
    if (channels > 2 || sampleRate != outputRate) {
        // Folding and resampling work on plain floats: the samples as they would sound.
        std::vector<float> samples;
        const std::vector<float>* in = &store->floats;
        if (form != SampleForm::Float) {
            samples = ReadAll(*store, form, 0, static_cast<size_t>(frames) * channels);
            in = &samples;
        }
        if (channels > 2) {
            // Folding comes before resampling, so that Resample has just two channels to work on.
            samples = FoldToStereo(*in, channels, frames);
            in = &samples;
            channels = 2;
        }
        if (sampleRate != outputRate) {
            samples = Resample(*in, channels, frames, sampleRate, outputRate);
        }
        auto converted = std::make_shared<SampleStore>();
        converted->floats = std::move(samples);
        store = std::move(converted);
        // The new samples already went through the old form's conversion; reading them by that
        // form again would misread floats or double them twice.
        form = SampleForm::Float;
    }
    data->rate = outputRate;
    data->channels = channels;
    data->form = form;
    // Counted anew, since resampling changes the number of frames.
    data->frames = static_cast<int64_t>(store->Size()) / (Has(form, kDoubled) ? 1 : channels);
    // A bare pointer into the store; `storage` below keeps that memory alive, and the pointer is
    // taken before the store is moved away.
    data->samples = store->Data();
    data->storage = std::move(store);
    // Measures the jump at the loop point: the first frame less what a straight line through the
    // last two frames predicts. An ending of 0.2, 0.3 predicts 0.4, so a first sample of 0.1 gives
    // a step of -0.3. Clips below two frames have no such line and are left out.
    if (data->frames >= 2) {
        for (int c = 0; c < channels; ++c) {
            const float last = SampleAt(*data, data->frames - 1, c);
            const float beforeLast = SampleAt(*data, data->frames - 2, c);
            const float predicted = 2.0f * last - beforeLast;
            data->seamStep[c] = SampleAt(*data, 0, c) - predicted;
        }
    }
    return data;
}

}  // namespace detail

// frames_ is declared before samples_, so it is computed while the parameter still holds the
// store; swapping the members would read a moved-from pointer. Token is private, which keeps
// construction to the class itself while make_shared can still call this.
AudioClip::AudioClip(Token, std::string name, int channels, int sampleRate,
                     std::shared_ptr<const detail::SampleStore> samples, detail::SampleForm form)
    : name_(std::move(name)),
      channels_(channels),
      sampleRate_(sampleRate),
      frames_(static_cast<int64_t>(samples->Size()) /
              (detail::Has(form, detail::kDoubled) ? 1 : channels)),
      samples_(std::move(samples)),
      form_(form) {}

std::shared_ptr<AudioClip> AudioClip::Create(std::string name, int channels, int sampleRate,
                                             std::vector<float> interleaved) {
    // Has to come before the trimming below, where zero channels would divide by zero.
    if (channels < 1 || sampleRate < 1) {
        log::Error("Invalid audio clip {0}: {1} channels at {2} Hz", name, channels, sampleRate);
        return nullptr;
    }
    // Seven samples in stereo become six, so the frame count comes out whole.
    interleaved.resize(interleaved.size() - interleaved.size() % static_cast<size_t>(channels));
    auto store = detail::Store(std::move(interleaved));
    const detail::SampleForm form =
        store->Is16() ? detail::SampleForm::Int16 : detail::SampleForm::Float;
    return std::make_shared<AudioClip>(Token{}, std::move(name), channels, sampleRate,
                                       std::move(store), form);
}

std::shared_ptr<AudioClip> AudioClip::CreatePcm16(std::string name, int channels, int sampleRate,
                                                  std::vector<int16_t> interleaved) {
    if (channels < 1 || sampleRate < 1) {
        log::Error("Invalid audio clip {0}: {1} channels at {2} Hz", name, channels, sampleRate);
        return nullptr;
    }
    interleaved.resize(interleaved.size() - interleaved.size() % static_cast<size_t>(channels));
    auto store = std::make_shared<detail::SampleStore>();
    store->halves = std::move(interleaved);
    // An empty store holds its (no) samples as floats.
    const detail::SampleForm form =
        store->Is16() ? detail::SampleForm::Pcm16 : detail::SampleForm::Float;
    return std::make_shared<AudioClip>(Token{}, std::move(name), channels, sampleRate,
                                       std::move(store), form);
}

std::shared_ptr<AudioClip> AudioClip::Pcm16Of(std::string name,
                                              std::shared_ptr<const AudioClip> source,
                                              bool stereo) {
    using detail::SampleForm;
    if (!source || source->channels_ > 2) return nullptr;
    // Every 16-bit value survives the trip to float and back, so a source already read through
    // 16 bits needs it only once.
    const bool doubled =
        detail::Has(source->form_, detail::kDoubled) || (stereo && source->channels_ == 1);
    // A mono float source asked for in stereo gets kThrough16 and kDoubled; one stored in 16 bits
    // gets kInt16 as well.
    int form = detail::kThrough16 | (doubled ? detail::kDoubled : 0);
    if (source->samples_->Is16()) form |= detail::kInt16;
    // k / 32767 comes back through ToPcm16 as k for every 16-bit value: read as it is.
    if (detail::Has(source->form_, detail::kPcm))
        form = detail::kInt16 | detail::kPcm | (doubled ? detail::kDoubled : 0);
    return std::make_shared<AudioClip>(Token{}, std::move(name), doubled ? 2 : source->channels_,
                                       source->sampleRate_, source->samples_,
                                       static_cast<SampleForm>(form));
}

// Only the samples are shared: the new clip starts with empty caches and converts for playback by
// itself.
std::shared_ptr<AudioClip> AudioClip::Renamed(std::string name) const {
    return std::make_shared<AudioClip>(Token{}, std::move(name), channels_, sampleRate_, samples_,
                                       form_);
}

const std::vector<float>& AudioClip::GetData() const {
    // Needs no lock, as the store does not change. The reference, like the one below, is good for
    // as long as the clip lives.
    if (form_ == detail::SampleForm::Float) return samples_->floats;
    std::lock_guard lock(cacheMutex_);
    // Built once and never replaced, so references handed out earlier stay valid.
    if (!converted_) {
        converted_ = std::make_shared<const std::vector<float>>(
            detail::ReadAll(*samples_, form_, 0, SampleCount()));
    }
    return *converted_;
}

void AudioClip::ReadSamples(size_t first, std::span<float> out) const {
    const size_t count = SampleCount();
    // Also keeps count - first from wrapping around. With 10 samples, first = 8 and room for 5,
    // two are written and the rest of `out` is left as it was.
    if (first >= count) return;
    if (out.size() > count - first) out = out.first(count - first);
    detail::ReadInto(*samples_, form_, first, out);
}

size_t AudioClip::SampleCount() const {
    return static_cast<size_t>(frames_) * static_cast<size_t>(channels_);
}

double AudioClip::Length() const {
    return static_cast<double>(frames_) / static_cast<double>(sampleRate_);
}

void AudioClip::Prepare(int outputRate) const {
    PlaybackData(outputRate);
}

std::shared_ptr<const detail::ClipData> AudioClip::PlaybackData(int outputRate) const {
    // Held through the conversion, so a second thread asking for the same clip waits for the
    // result instead of making its own.
    std::lock_guard lock(cacheMutex_);
    // One rate is kept at a time, so switching back and forth converts anew each time. Holders of
    // the earlier data keep it alive through their shared pointer.
    if (!cache_ || cache_->rate != outputRate) {
        cache_ = detail::MakeClipData(samples_, channels_, sampleRate_, outputRate, form_);
    }
    return cache_;
}

}  // namespace lumo::audio
