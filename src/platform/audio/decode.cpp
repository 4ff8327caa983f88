#include <sndfile.h>

#include <algorithm>
#include <cstring>
#include <system_error>

#include "platform/audio/audio.h"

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

struct MemoryFile {
    std::span<const uint8_t> bytes;
    sf_count_t pos = 0;
};

sf_count_t MemLength(void* user) {
    return static_cast<sf_count_t>(static_cast<MemoryFile*>(user)->bytes.size());
}

sf_count_t MemSeek(sf_count_t offset, int whence, void* user) {
    auto* m = static_cast<MemoryFile*>(user);
    const auto size = static_cast<sf_count_t>(m->bytes.size());
    sf_count_t base = 0;
    if (whence == SEEK_CUR) base = m->pos;
    if (whence == SEEK_END) base = size;
    const sf_count_t target = base + offset;
    if (target < 0 || target > size) return -1;
    m->pos = target;
    return m->pos;
}

sf_count_t MemRead(void* ptr, sf_count_t count, void* user) {
    auto* m = static_cast<MemoryFile*>(user);
    const auto size = static_cast<sf_count_t>(m->bytes.size());
    const sf_count_t n = std::clamp<sf_count_t>(size - m->pos, 0, std::max<sf_count_t>(0, count));
    if (n > 0) std::memcpy(ptr, m->bytes.data() + m->pos, static_cast<size_t>(n));
    m->pos += n;
    return n;
}

sf_count_t MemWrite(const void*, sf_count_t, void*) {
    return 0;
}

sf_count_t MemTell(void* user) {
    return static_cast<MemoryFile*>(user)->pos;
}

// Reads the whole stream and closes it. Reads in chunks rather than trusting the header's
// frame count, which a broken file can get wrong.
std::shared_ptr<AudioClip> Decode(SNDFILE* file, const SF_INFO& info, std::string name,
                                  std::string* error, size_t sourceBytes) {
    if (info.channels < 1 || info.channels > 64 || info.samplerate < 1 ||
        info.samplerate > 768000) {
        sf_close(file);
        return Fail(error, "Unsupported sound format in " + name + ": " +
                               std::to_string(info.channels) + " channels at " +
                               std::to_string(info.samplerate) + " Hz");
    }
    const auto channels = static_cast<size_t>(info.channels);
    constexpr sf_count_t kChunkFrames = 16384;
    std::vector<float> samples;
    // The header's length sizes the buffer once (a whole song is tens of megabytes: growing
    // it step by step copies it over and over and holds two copies at the end). A header
    // that lies only costs a reallocation or a trim, never more than the file can hold.
    if (info.frames > 0) {
        const size_t claimed = std::min(static_cast<size_t>(info.frames), kMaxSamples) * channels;
        samples.reserve(std::min({kMaxSamples, claimed, sourceBytes * kMaxSamplesPerByte}));
    }
    std::vector<float> chunk(static_cast<size_t>(kChunkFrames) * channels);
    for (;;) {
        const sf_count_t got = sf_readf_float(file, chunk.data(), kChunkFrames);
        if (got <= 0) break;
        if (samples.size() + static_cast<size_t>(got) * channels > kMaxSamples) {
            sf_close(file);
            return Fail(error, "Sound file " + name + " is too long to load");
        }
        samples.insert(
            samples.end(), chunk.begin(),
            chunk.begin() + static_cast<std::ptrdiff_t>(static_cast<size_t>(got) * channels));
        if (got < kChunkFrames) break;
    }
    const std::string decodeError = sf_error(file) != SF_ERR_NO_ERROR ? sf_strerror(file) : "";
    sf_close(file);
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
    SF_INFO info{};
    SNDFILE* file = sf_open(path.c_str(), SFM_READ, &info);
    if (!file) {
        return Fail(error, "Cannot open sound file " + path.string() + ": " + sf_strerror(nullptr));
    }
    const auto bytes = std::filesystem::file_size(path, ec);
    return Decode(file, info, path.string(), error, ec ? 0 : static_cast<size_t>(bytes));
}

std::shared_ptr<AudioClip> LoadClipMemory(std::span<const uint8_t> bytes, std::string name,
                                          std::string* error) {
    MemoryFile memory{bytes, 0};
    SF_VIRTUAL_IO io{&MemLength, &MemSeek, &MemRead, &MemWrite, &MemTell};
    SF_INFO info{};
    SNDFILE* file = sf_open_virtual(&io, SFM_READ, &info, &memory);
    if (!file) {
        return Fail(error, "Cannot open sound " + name + ": " + sf_strerror(nullptr));
    }
    return Decode(file, info, std::move(name), error, bytes.size());
}

}  // namespace lumo::audio
