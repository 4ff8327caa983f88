#include <algorithm>
#include <optional>
#include <string>
#include <system_error>
#include <vector>

#include "platform/audio/audio.h"
#include "platform/audio/decoder.h"

namespace lumo::audio {

namespace {

// A small file can decode to a great deal of audio (silence compresses well); refuse more
// than half an hour of 48 kHz stereo rather than run out of memory.
constexpr size_t kMaxSamples = size_t{48000} * 2 * 60 * 30;
// Samples a byte of a file can decode to, for sizing buffers ahead (well above what lossy
// formats reach for music).
constexpr size_t kMaxSamplesPerByte = 16;

std::shared_ptr<AudioClip> Fail(std::string* error, std::string message) {
    if (error) *error = std::move(message);
    return nullptr;
}

// Reads the whole stream in one pass, straight into `samples`. Reads in chunks rather than
// trusting the header's frame count, which a broken file can get wrong. False when the stream
// runs past kMaxSamples.
bool ReadAll(SNDFILE* file, const SF_INFO& info, size_t sourceBytes, std::vector<float>& samples) {
    const auto channels = static_cast<size_t>(info.channels);
    constexpr size_t kChunkFrames = 16384;
    samples.clear();
    // The header's length sizes the buffer once (a whole song is tens of megabytes: growing
    // it step by step copies it over and over and holds two copies at the end). A header
    // that lies only costs a reallocation or a trim, never more than the file can hold.
    if (info.frames > 0) {
        const size_t claimed = std::min(static_cast<size_t>(info.frames), kMaxSamples) * channels;
        samples.reserve(std::min({kMaxSamples, claimed, sourceBytes * kMaxSamplesPerByte}));
    }
    for (;;) {
        const size_t at = samples.size();
        samples.resize(at + kChunkFrames * channels);
        const sf_count_t got = sf_readf_float(file, samples.data() + at, kChunkFrames);
        const size_t read = got > 0 ? static_cast<size_t>(got) * channels : 0;
        samples.resize(at + read);
        if (samples.size() > kMaxSamples) return false;
        if (read < kChunkFrames * channels) return true;
    }
}

std::shared_ptr<AudioClip> Decode(const detail::SoundSource& source, std::string name,
                                  std::string* error, size_t sourceBytes) {
    std::optional<detail::Decoder> decoder(std::in_place, source);
    if (!decoder->IsOpen()) {
        return Fail(error, "Cannot open sound " + std::string(source.inMemory ? "" : "file ") +
                               name + ": " + sf_strerror(nullptr));
    }
    const SF_INFO info = decoder->Info();
    if (info.channels < 1 || info.channels > 64 || info.samplerate < 1 ||
        info.samplerate > 768000) {
        return Fail(error, "Unsupported sound format in " + name + ": " +
                               std::to_string(info.channels) + " channels at " +
                               std::to_string(info.samplerate) + " Hz");
    }
    const auto channels = static_cast<size_t>(info.channels);
    std::vector<float> samples;

    const int segments = detail::SegmentsFor(info, sourceBytes);
    if (segments > 1 && static_cast<size_t>(info.frames) <= kMaxSamples / channels) {
        if (detail::DecodeSegments(source, *decoder, info.frames, segments, samples)) {
            return AudioClip::Create(std::move(name), info.channels, info.samplerate,
                                     std::move(samples));
        }
        // The pieces did not join up (a damaged stream): read it as one pass reads it.
        std::vector<float>().swap(samples);
        decoder.emplace(source);
        if (!decoder->IsOpen() || decoder->Info().frames != info.frames) {
            return Fail(error, "Cannot decode sound file " + name);
        }
    }

    if (!ReadAll(decoder->File(), info, sourceBytes, samples)) {
        return Fail(error, "Sound file " + name + " is too long to load");
    }
    SNDFILE* file = decoder->File();
    const std::string decodeError = sf_error(file) != SF_ERR_NO_ERROR ? sf_strerror(file) : "";
    decoder.reset();
    if (samples.empty()) {
        if (!decodeError.empty()) {
            return Fail(error, "Cannot decode sound file " + name + ": " + decodeError);
        }
        return Fail(error, "Sound file " + name + " holds no audio");
    }
    if (samples.capacity() > samples.size() + samples.size() / 8) samples.shrink_to_fit();
    return AudioClip::Create(std::move(name), info.channels, info.samplerate, std::move(samples));
}

}  // namespace

std::shared_ptr<AudioClip> LoadClipFile(const std::filesystem::path& path, std::string* error) {
    std::error_code ec;
    if (!std::filesystem::is_regular_file(path, ec)) {
        return Fail(error, "Sound file not found: " + path.string());
    }
    const auto bytes = std::filesystem::file_size(path, ec);
    return Decode(detail::SoundSource{path, {}, false}, path.string(), error,
                  ec ? 0 : static_cast<size_t>(bytes));
}

std::shared_ptr<AudioClip> LoadClipMemory(std::span<const uint8_t> bytes, std::string name,
                                          std::string* error) {
    return Decode(detail::SoundSource{{}, bytes, true}, std::move(name), error, bytes.size());
}

}  // namespace lumo::audio
