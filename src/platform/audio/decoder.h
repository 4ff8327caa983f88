#pragma once
// Inside the audio module: an open libsndfile stream over a file or over bytes in memory, and
// the decoding of a long stream in segments, one worker thread and one stream per segment.

#include <sndfile.h>

#include <cstdint>
#include <filesystem>
#include <span>
#include <vector>

namespace lumo::audio::detail {

// Where a sound's bytes are. The bytes of an in-memory source must outlive every Decoder
// opened on it.
struct SoundSource {
    std::filesystem::path path;
    std::span<const uint8_t> bytes;
    bool inMemory = false;
};

// One open stream at its start; closed with the object. Neither copied nor moved: the library
// keeps a pointer to the in-memory read position.
class Decoder {
public:
    explicit Decoder(const SoundSource& source);
    ~Decoder();
    Decoder(const Decoder&) = delete;
    Decoder& operator=(const Decoder&) = delete;

    bool IsOpen() const { return file_ != nullptr; }
    SNDFILE* File() const { return file_; }
    const SF_INFO& Info() const { return info_; }

private:
    struct MemoryFile {
        std::span<const uint8_t> bytes;
        sf_count_t pos = 0;
    };
    static sf_count_t Length(void* user);
    static sf_count_t Seek(sf_count_t offset, int whence, void* user);
    static sf_count_t Read(void* ptr, sf_count_t count, void* user);
    static sf_count_t Write(const void* ptr, sf_count_t count, void* user);
    static sf_count_t Tell(void* user);

    MemoryFile memory_;
    SF_INFO info_{};
    SNDFILE* file_ = nullptr;
};

// Into how many segments a stream is worth splitting: 1 unless it is Ogg Vorbis (the one
// format whose decoding costs far more than opening a second stream), seekable, long enough
// and of a believable length for its size.
int SegmentsFor(const SF_INFO& info, size_t sourceBytes);

// Decodes frames [0, frames) of `source` into `out` (made frames x channels floats) in
// `segments` pieces at once; `first` (open at the start of the stream) decodes the first piece
// on the calling thread. True only when the pieces join to exactly what one pass reads: each
// piece seeked and came back whole without error, each piece's tail runs on into the next
// piece's first frames sample for sample, and nothing follows frame `frames`. Otherwise `out`
// is meaningless and the caller decodes in one pass.
bool DecodeSegments(const SoundSource& source, Decoder& first, int64_t frames, int segments,
                    std::vector<float>& out);

}  // namespace lumo::audio::detail
