#include <soxr.h>

#include <cmath>

#include "platform/audio/audio.h"
#include "platform/audio/clip_data.h"
#include "platform/log/log.h"

namespace lumo::audio {

namespace detail {

namespace {

// More than two channels play as two: even channels average into the left, odd into the right.
std::vector<float> FoldToStereo(const std::vector<float>& in, int channels, int64_t frames) {
    std::vector<float> out(static_cast<size_t>(frames) * 2);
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

std::vector<float> Resample(const std::vector<float>& in, int channels, int64_t frames,
                            int fromRate, int toRate) {
    const auto outFrames = static_cast<size_t>(
        std::llround(static_cast<double>(frames) * toRate / static_cast<double>(fromRate)));
    std::vector<float> out(outFrames * channels);
    if (frames == 0 || outFrames == 0) return out;
    soxr_io_spec_t io = soxr_io_spec(SOXR_FLOAT32_I, SOXR_FLOAT32_I);
    soxr_quality_spec_t quality = soxr_quality_spec(SOXR_HQ, 0);
    size_t done = 0;
    soxr_error_t error =
        soxr_oneshot(fromRate, toRate, channels, in.data(), static_cast<size_t>(frames), nullptr,
                     out.data(), outFrames, &done, &io, &quality, nullptr);
    if (error) {
        log::Error("Audio resampling failed: {0}", error);
        std::fill(out.begin(), out.end(), 0.0f);
    } else if (done < outFrames) {
        std::fill(out.begin() + static_cast<std::ptrdiff_t>(done * channels), out.end(), 0.0f);
    }
    return out;
}

}  // namespace

std::shared_ptr<const ClipData> MakeClipData(std::shared_ptr<const std::vector<float>> samples,
                                             int channels, int sampleRate, int outputRate) {
    auto data = std::make_shared<ClipData>();
    const int64_t frames = static_cast<int64_t>(samples->size()) / channels;
    std::shared_ptr<const std::vector<float>> storage = samples;
    int outChannels = channels;
    if (channels > 2) {
        storage =
            std::make_shared<const std::vector<float>>(FoldToStereo(*samples, channels, frames));
        outChannels = 2;
    }
    if (sampleRate != outputRate) {
        storage = std::make_shared<const std::vector<float>>(
            Resample(*storage, outChannels, frames, sampleRate, outputRate));
    }
    data->rate = outputRate;
    data->channels = outChannels;
    data->frames = static_cast<int64_t>(storage->size()) / outChannels;
    data->storage = storage;
    data->samples = storage->data();
    if (data->frames >= 2) {
        for (int c = 0; c < outChannels; ++c) {
            const float last = data->samples[(data->frames - 1) * outChannels + c];
            const float beforeLast = data->samples[(data->frames - 2) * outChannels + c];
            const float predicted = 2.0f * last - beforeLast;
            data->seamStep[c] = data->samples[c] - predicted;
        }
    }
    return data;
}

}  // namespace detail

AudioClip::AudioClip(Token, std::string name, int channels, int sampleRate,
                     std::shared_ptr<const std::vector<float>> samples)
    : name_(std::move(name)),
      channels_(channels),
      sampleRate_(sampleRate),
      frames_(static_cast<int64_t>(samples->size()) / channels),
      samples_(std::move(samples)) {}

std::shared_ptr<AudioClip> AudioClip::Create(std::string name, int channels, int sampleRate,
                                             std::vector<float> interleaved) {
    if (channels < 1 || sampleRate < 1) {
        log::Error("Invalid audio clip {0}: {1} channels at {2} Hz", name, channels, sampleRate);
        return nullptr;
    }
    interleaved.resize(interleaved.size() - interleaved.size() % static_cast<size_t>(channels));
    auto samples = std::make_shared<const std::vector<float>>(std::move(interleaved));
    return std::make_shared<AudioClip>(Token{}, std::move(name), channels, sampleRate,
                                       std::move(samples));
}

double AudioClip::Length() const {
    return static_cast<double>(frames_) / static_cast<double>(sampleRate_);
}

void AudioClip::Prepare(int outputRate) const {
    PlaybackData(outputRate);
}

std::shared_ptr<const detail::ClipData> AudioClip::PlaybackData(int outputRate) const {
    std::lock_guard lock(cacheMutex_);
    if (!cache_ || cache_->rate != outputRate) {
        cache_ = detail::MakeClipData(samples_, channels_, sampleRate_, outputRate);
    }
    return cache_;
}

}  // namespace lumo::audio
