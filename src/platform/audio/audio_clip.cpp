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

// The 16-bit forms' samples as plain floats, the way they sound.
std::vector<float> ThroughPcm16(const std::vector<float>& in, SampleForm form) {
    const bool doubled = form == SampleForm::Pcm16Doubled;
    std::vector<float> out(in.size() * (doubled ? 2 : 1));
    for (size_t i = 0; i < in.size(); ++i) {
        const float s = FromPcm16(ToPcm16(in[i]));
        if (doubled) {
            out[2 * i] = s;
            out[2 * i + 1] = s;
        } else {
            out[i] = s;
        }
    }
    return out;
}

std::shared_ptr<const ClipData> MakeClipData(std::shared_ptr<const std::vector<float>> samples,
                                             int channels, int sampleRate, int outputRate,
                                             SampleForm form) {
    auto data = std::make_shared<ClipData>();
    std::shared_ptr<const std::vector<float>> storage = samples;
    const bool convert = channels > 2 || sampleRate != outputRate;
    if (form != SampleForm::Float && convert) {
        // Resampling and folding work on floats; they get the samples as they would sound.
        storage = std::make_shared<const std::vector<float>>(ThroughPcm16(*samples, form));
        if (form == SampleForm::Pcm16Doubled) channels = 2;
        form = SampleForm::Float;
    }
    const int stride = form == SampleForm::Pcm16Doubled ? 1 : channels;
    const int64_t frames = static_cast<int64_t>(storage->size()) / stride;
    int outChannels = form == SampleForm::Pcm16Doubled ? 2 : channels;
    if (channels > 2) {
        storage =
            std::make_shared<const std::vector<float>>(FoldToStereo(*storage, channels, frames));
        outChannels = 2;
    }
    if (sampleRate != outputRate) {
        storage = std::make_shared<const std::vector<float>>(
            Resample(*storage, outChannels, frames, sampleRate, outputRate));
    }
    data->rate = outputRate;
    data->channels = outChannels;
    data->form = form;
    data->frames = static_cast<int64_t>(storage->size()) /
                   (form == SampleForm::Pcm16Doubled ? 1 : outChannels);
    data->storage = storage;
    data->samples = storage->data();
    if (data->frames >= 2) {
        for (int c = 0; c < outChannels; ++c) {
            const float last = SampleAt(*data, data->frames - 1, c);
            const float beforeLast = SampleAt(*data, data->frames - 2, c);
            const float predicted = 2.0f * last - beforeLast;
            data->seamStep[c] = SampleAt(*data, 0, c) - predicted;
        }
    }
    return data;
}

}  // namespace detail

AudioClip::AudioClip(Token, std::string name, int channels, int sampleRate,
                     std::shared_ptr<const std::vector<float>> samples, detail::SampleForm form)
    : name_(std::move(name)),
      channels_(channels),
      sampleRate_(sampleRate),
      frames_(static_cast<int64_t>(samples->size()) /
              (form == detail::SampleForm::Pcm16Doubled ? 1 : channels)),
      samples_(std::move(samples)),
      form_(form) {}

std::shared_ptr<AudioClip> AudioClip::Create(std::string name, int channels, int sampleRate,
                                             std::vector<float> interleaved) {
    if (channels < 1 || sampleRate < 1) {
        log::Error("Invalid audio clip {0}: {1} channels at {2} Hz", name, channels, sampleRate);
        return nullptr;
    }
    interleaved.resize(interleaved.size() - interleaved.size() % static_cast<size_t>(channels));
    auto samples = std::make_shared<const std::vector<float>>(std::move(interleaved));
    return std::make_shared<AudioClip>(Token{}, std::move(name), channels, sampleRate,
                                       std::move(samples), detail::SampleForm::Float);
}

std::shared_ptr<AudioClip> AudioClip::Pcm16Of(std::string name,
                                              std::shared_ptr<const AudioClip> source,
                                              bool stereo) {
    if (!source || source->channels_ > 2) return nullptr;
    // A 16-bit form already holds the source's floats; every 16-bit value survives the trip to
    // float and back, so reading them through 16 bits once is all it takes.
    if (source->form_ == detail::SampleForm::Pcm16Doubled) return source->Renamed(std::move(name));
    const bool doubled = stereo && source->channels_ == 1;
    return std::make_shared<AudioClip>(
        Token{}, std::move(name), doubled ? 2 : source->channels_, source->sampleRate_,
        source->samples_, doubled ? detail::SampleForm::Pcm16Doubled : detail::SampleForm::Pcm16);
}

std::shared_ptr<AudioClip> AudioClip::Renamed(std::string name) const {
    return std::make_shared<AudioClip>(Token{}, std::move(name), channels_, sampleRate_, samples_,
                                       form_);
}

const std::vector<float>& AudioClip::GetData() const {
    if (form_ == detail::SampleForm::Float) return *samples_;
    std::lock_guard lock(cacheMutex_);
    if (!converted_) {
        converted_ =
            std::make_shared<const std::vector<float>>(detail::ThroughPcm16(*samples_, form_));
    }
    return *converted_;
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
        cache_ = detail::MakeClipData(samples_, channels_, sampleRate_, outputRate, form_);
    }
    return cache_;
}

}  // namespace lumo::audio
