// A long Ogg Vorbis song decodes in one pass at a few hundred times real time, which is most of
// the time a remix takes to load. Vorbis decodes each block from itself and the one before it,
// so a stream seeked to any frame reads from there exactly what a pass from the start reads:
// the song is cut into segments decoded at once, each by its own stream over the same bytes.

#include <algorithm>
#include <cstring>
#include <latch>
#include <new>
#include <system_error>
#include <thread>
#include <vector>

#include "platform/audio/decoder.h"

namespace lumo::audio::detail {

namespace {

constexpr int kMaxSegments = 8;
// Below this a segment's own opening and seeking is a fair share of its work.
constexpr double kMinSegmentSeconds = 4;
// A header can claim any length; beyond this many samples per byte of the file the claim is
// not believed and the song is decoded in one pass, which allocates only what it reads.
constexpr size_t kMaxClaimedSamplesPerByte = 128;
// Frames each segment reads past its end to check that it meets the next one: a whole long
// Vorbis block, so that a segment that lost or gained a block on the way cannot match.
constexpr int64_t kJoinFrames = 4096;

struct Piece {
    int64_t begin = 0;
    int64_t end = 0;
    std::vector<float> joint;  // the frames after `end`, as this piece reads them on
    bool ok = false;
};

bool SameStream(const SF_INFO& a, const SF_INFO& b) {
    return a.channels == b.channels && a.samplerate == b.samplerate && a.frames == b.frames &&
           a.format == b.format;
}

// Opens nothing: checks the stream and seeks it to the piece's first frame.
bool Seek(Decoder& decoder, const SF_INFO& expected, const Piece& piece) {
    SNDFILE* file = decoder.File();
    if (file == nullptr || !SameStream(decoder.Info(), expected)) return false;
    return piece.begin == 0 || sf_seek(file, piece.begin, SEEK_SET) == piece.begin;
}

void Read(Decoder& decoder, const SF_INFO& expected, Piece& piece, bool last, float* out) {
    SNDFILE* file = decoder.File();
    const auto channels = static_cast<size_t>(expected.channels);
    const sf_count_t want = piece.end - piece.begin;
    float* at = out + static_cast<size_t>(piece.begin) * channels;
    if (sf_readf_float(file, at, want) != want) return;
    if (last) {
        float extra[64];  // up to 64 channels: one frame more must not exist
        if (sf_readf_float(file, extra, 1) != 0) return;
    } else {
        const auto jointFrames = static_cast<sf_count_t>(piece.joint.size() / channels);
        if (sf_readf_float(file, piece.joint.data(), jointFrames) != jointFrames) return;
    }
    piece.ok = sf_error(file) == SF_ERR_NO_ERROR;
}

}  // namespace

int SegmentsFor(const SF_INFO& info, size_t sourceBytes) {
    const bool vorbis = (info.format & SF_FORMAT_TYPEMASK) == SF_FORMAT_OGG &&
                        (info.format & SF_FORMAT_SUBMASK) == SF_FORMAT_VORBIS;
    if (!vorbis || !info.seekable || info.frames <= 0 || info.samplerate < 1 || info.channels < 1)
        return 1;
    // In floating point: a claim of "unknown length" is the largest count there is.
    const double claimed = static_cast<double>(info.frames) * info.channels;
    if (claimed > static_cast<double>(sourceBytes) * kMaxClaimedSamplesPerByte) return 1;
    const auto byLength =
        static_cast<int64_t>(static_cast<double>(info.frames) /
                             (kMinSegmentSeconds * static_cast<double>(info.samplerate)));
    const int threads = static_cast<int>(std::max(1u, std::thread::hardware_concurrency()));
    return static_cast<int>(std::clamp<int64_t>(byLength, 1, std::min(threads, kMaxSegments)));
}

bool DecodeSegments(const SoundSource& source, Decoder& first, int64_t frames, int segments,
                    std::vector<float>& out) {
    const SF_INFO expected = first.Info();
    const auto channels = static_cast<size_t>(expected.channels);
    if (segments < 1 || frames < segments || channels < 1) return false;
    std::vector<Piece> pieces(static_cast<size_t>(segments));
    for (int k = 0; k < segments; ++k) {
        Piece& p = pieces[static_cast<size_t>(k)];
        p.begin = frames * k / segments;
        p.end = frames * (k + 1) / segments;
    }
    for (int k = 0; k + 1 < segments; ++k) {
        Piece& p = pieces[static_cast<size_t>(k)];
        p.joint.resize(static_cast<size_t>(std::min(kJoinFrames, frames - p.end)) * channels);
    }

    // The workers open and seek their streams while this thread fills the buffer with zeros
    // (tens of megabytes for a song); they read once it is there.
    std::latch bufferReady(1);
    float* buffer = nullptr;  // stays null when the buffer cannot be had
    auto decodeOwn = [&](size_t k) {
        Decoder decoder(source);
        const bool seeked = Seek(decoder, expected, pieces[k]);
        bufferReady.wait();
        if (seeked && buffer != nullptr)
            Read(decoder, expected, pieces[k], k + 1 == pieces.size(), buffer);
    };
    std::vector<std::thread> workers;
    std::vector<size_t> here;  // pieces no thread could be started for
    workers.reserve(pieces.size());
    for (size_t k = 1; k < pieces.size(); ++k) {
        try {
            workers.emplace_back(decodeOwn, k);
        } catch (const std::system_error&) {
            here.push_back(k);
        }
    }
    try {
        out.assign(static_cast<size_t>(frames) * channels, 0.0f);
        buffer = out.data();
    } catch (const std::bad_alloc&) {
        buffer = nullptr;
    }
    bufferReady.count_down();
    if (buffer != nullptr && Seek(first, expected, pieces[0]))
        Read(first, expected, pieces[0], pieces.size() == 1, buffer);
    for (size_t k : here)
        decodeOwn(k);
    for (std::thread& worker : workers)
        worker.join();
    if (buffer == nullptr) return false;

    for (size_t k = 0; k < pieces.size(); ++k) {
        const Piece& p = pieces[k];
        if (!p.ok) return false;
        if (p.joint.empty()) continue;
        const float* next = out.data() + static_cast<size_t>(p.end) * channels;
        if (std::memcmp(p.joint.data(), next, p.joint.size() * sizeof(float)) != 0) return false;
    }
    return true;
}

}  // namespace lumo::audio::detail
