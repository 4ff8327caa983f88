// Long Ogg Vorbis songs decode in segments on worker threads; what they give must be, sample
// for sample, what one pass of the library gives, for sound songs and for damaged ones.

#include <gtest/gtest.h>
#include <sndfile.h>
#include <unistd.h>

#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>
#include <vector>

#include "platform/audio/audio.h"
#include "platform/audio/decoder.h"

namespace lumo::audio {
namespace {

namespace fs = std::filesystem;

fs::path TempPath(const std::string& name) {
    // The process id in the folder name keeps test programs that run side by side from overwriting
    // each other's songs.
    auto dir = fs::temp_directory_path() / ("lumo_segments_test_" + std::to_string(::getpid()));
    fs::create_directories(dir);
    return dir / name;
}

// A chord with a beat and a little noise, so that blocks of every size turn up.
fs::path WriteSong(const std::string& name, int channels, int rate, int64_t frames) {
    std::vector<float> samples(static_cast<size_t>(frames * channels));
    // A fixed seed, so every run encodes the same samples.
    uint32_t noise = 12345;
    for (int64_t i = 0; i < frames; ++i) {
        const double t = static_cast<double>(i) / rate;
        // Position within the beat, from 0 to 1 twice a second. The kick below is a sine over this
        // position, so its 55 cycles per beat sound at 110 Hz.
        const double beat = std::fmod(t * 2, 1.0);
        noise = noise * 1664525u + 1013904223u;
        // The upper 24 bits of the state give a value from 0 to 1, which ends up within 0.01 of
        // zero. With at most 0.2 from the chord and 0.5 from the kick, the sum stays below 0.71
        // and cannot clip.
        const double hiss = (static_cast<double>(noise >> 8) / (1 << 24) - 0.5) * 0.02;
        const double kick = 0.5 * std::exp(-beat * 18) * std::sin(2 * M_PI * 55 * beat);
        for (int c = 0; c < channels; ++c) {
            const double chord =
                0.1 * (std::sin(2 * M_PI * (220 + 40 * c) * t) + std::sin(2 * M_PI * 329.6 * t));
            samples[static_cast<size_t>(i * channels + c)] =
                static_cast<float>(chord + kick + hiss);
        }
    }
    const fs::path path = TempPath(name);
    SF_INFO info{};
    info.channels = channels;
    info.samplerate = rate;
    info.format = SF_FORMAT_OGG | SF_FORMAT_VORBIS;
    SNDFILE* file = sf_open(path.c_str(), SFM_WRITE, &info);
    // A fatal ASSERT needs a function that returns void, so the failure is recorded here and the
    // path is returned without a song behind it.
    EXPECT_NE(file, nullptr) << sf_strerror(nullptr);
    if (file == nullptr) return path;
    // The last write takes what is left: 529,977 frames make 129 full chunks and one of 1,593.
    for (int64_t at = 0; at < frames; at += 4096) {
        sf_writef_float(file, samples.data() + at * channels, std::min<int64_t>(4096, frames - at));
    }
    sf_close(file);
    return path;
}

std::vector<uint8_t> ReadBytes(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    // Stream buffer iterators hand over raw bytes; formatted reading would skip those that look
    // like white space. A file that does not open gives an empty vector.
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void WriteBytes(const fs::path& path, const std::vector<uint8_t>& bytes) {
    // The temporary stream closes at the end of the statement, so the file is complete when the
    // function returns.
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()),
               static_cast<std::streamsize>(bytes.size()));
}

// What one pass of the library reads from the file, frame after frame to the end.
std::vector<float> OnePass(const fs::path& path) {
    SF_INFO info{};
    SNDFILE* file = sf_open(path.c_str(), SFM_READ, &info);
    // An empty result also stands for a file the library cannot open; the damage test relies on
    // that.
    if (file == nullptr) return {};
    std::vector<float> all;
    std::vector<float> chunk(static_cast<size_t>(4096 * info.channels));
    // The count is in frames, so it is multiplied by the channels to find the end of the samples.
    // Zero or less ends the loop.
    for (sf_count_t got; (got = sf_readf_float(file, chunk.data(), 4096)) > 0;)
        all.insert(all.end(), chunk.begin(), chunk.begin() + got * info.channels);
    sf_close(file);
    return all;
}

bool SameSamples(const std::vector<float>& a, const std::vector<float>& b) {
    // Compares bits, not values: 0.0 and -0.0 differ here, and no tolerance hides a small error at
    // a join. The sizes come first because memcmp would otherwise read past the shorter vector.
    return a.size() == b.size() && std::memcmp(a.data(), b.data(), a.size() * sizeof(float)) == 0;
}

struct SongCase {
    const char* file;
    int channels;
    int rate;
    int64_t frames;
};

// Instances run under the prefix "Songs/", which lets the plain tests further down use the same
// suite name.
class SegmentedDecodeThreaded : public ::testing::TestWithParam<SongCase> {};

TEST_P(SegmentedDecodeThreaded, SegmentsJoinToWhatOnePassReads) {
    const SongCase& c = GetParam();
    const fs::path path = WriteSong(c.file, c.channels, c.rate, c.frames);
    const std::vector<float> reference = OnePass(path);
    const std::vector<uint8_t> bytes = ReadBytes(path);
    const detail::SoundSource source{{}, bytes, true};
    for (int segments : {1, 2, 3, 5, 8}) {
        // Each segment count gets a newly opened decoder, so none starts from where the previous
        // decode left its reading position.
        detail::Decoder first(source);
        ASSERT_TRUE(first.IsOpen());
        const int64_t frames = first.Info().frames;
        // Must hold before decoding, since the output is sized from the reference while the frame
        // count comes from the decoder.
        ASSERT_EQ(static_cast<size_t>(frames * c.channels), reference.size());
        std::vector<float> out(reference.size());
        EXPECT_TRUE(detail::DecodeSegments(source, first, frames, segments, out)) << segments;
        EXPECT_TRUE(SameSamples(out, reference)) << segments << " segments";
    }
}

TEST_P(SegmentedDecodeThreaded, LoadedSongIsWhatOnePassReads) {
    const SongCase& c = GetParam();
    const fs::path path = WriteSong(c.file, c.channels, c.rate, c.frames);
    const std::vector<float> reference = OnePass(path);
    const std::vector<uint8_t> bytes = ReadBytes(path);
    // The count may be 1, or 0 when it is unknown, and then nothing is asked about splitting.
    // Elsewhere this check matters: a loader that quietly used one pass would satisfy every
    // comparison below.
    if (std::thread::hardware_concurrency() > 1) {
        detail::Decoder probe(detail::SoundSource{{}, bytes, true});
        EXPECT_GT(detail::SegmentsFor(probe.Info(), bytes.size()), 1) << "not segmented at all";
    }
    std::string error;
    const auto fromMemory = LoadClipMemory(bytes, "song.ogg", &error);
    ASSERT_NE(fromMemory, nullptr) << error;
    const auto fromFile = LoadClipFile(path, &error);
    ASSERT_NE(fromFile, nullptr) << error;
    for (const auto& clip : {fromMemory, fromFile}) {
        EXPECT_EQ(clip->Channels(), c.channels);
        EXPECT_EQ(clip->SampleRate(), c.rate);
        // Compared with the length written, not only with the reference, so samples lost or padded
        // by both ways of reading would show.
        EXPECT_EQ(clip->Frames(), c.frames);
        EXPECT_TRUE(SameSamples(clip->GetData(), reference));
    }
}

// Odd lengths, so that no segment ends on a block or a page.
INSTANTIATE_TEST_SUITE_P(Songs, SegmentedDecodeThreaded,
                         ::testing::Values(SongCase{"stereo.ogg", 2, 44100, 44100 * 12 + 777},
                                           SongCase{"mono.ogg", 1, 22050, 22050 * 10 + 31}));

// A damaged page loses or garbles blocks, and a seek past it lands where one pass does not:
// the song then loads exactly as one pass reads it.
TEST(SegmentedDecodeThreaded, DamagedSongLoadsAsOnePassReadsIt) {
    const fs::path path = WriteSong("damaged-source.ogg", 2, 44100, 44100 * 12);
    const std::vector<uint8_t> sound = ReadBytes(path);
    struct Damage {
        const char* what;
        double at;  // share of the file
        size_t bytes;
        bool cut;  // the file ends there
    };
    const Damage damages[] = {
        {"a page in the first segment", 0.1, 64, false},
        {"a page in the middle", 0.5, 64, false},
        {"a page near the end", 0.97, 32, false},
        {"cut in the middle", 0.6, 0, true},
    };
    for (const Damage& d : damages) {
        std::vector<uint8_t> bytes = sound;
        // The range from here must lie within the file. The tightest case starts at 97 % and
        // changes 32 bytes, so it needs a file of more than about 1.1 kB.
        const auto at = static_cast<size_t>(d.at * static_cast<double>(bytes.size()));
        if (d.cut) {
            bytes.resize(at);
        } else {
            for (size_t i = at; i < at + d.bytes; ++i)
                bytes[i] ^= 0x5a;
        }
        const fs::path damaged = TempPath("damaged.ogg");
        WriteBytes(damaged, bytes);
        const std::vector<float> reference = OnePass(damaged);
        std::string error;
        const auto clip = LoadClipMemory(bytes, "damaged.ogg", &error);
        // Where one pass reads nothing, the loader has to refuse the song as well, and there are
        // no samples to compare.
        if (reference.empty()) {
            EXPECT_EQ(clip, nullptr) << d.what;
            continue;
        }
        ASSERT_NE(clip, nullptr) << d.what << ": " << error;
        EXPECT_TRUE(SameSamples(clip->GetData(), reference)) << d.what;
    }
}

TEST(SegmentedDecodeThreaded, OnlyLongBelievableVorbisStreamsAreSplit) {
    // The header values are filled in by hand, so no file is needed. Each case below changes one
    // thing in a stream that would otherwise be split, so a result of 1 can be put down to that
    // change.
    SF_INFO vorbis{};
    vorbis.format = SF_FORMAT_OGG | SF_FORMAT_VORBIS;
    vorbis.channels = 2;
    vorbis.samplerate = 44100;
    vorbis.seekable = 1;
    vorbis.frames = 44100 * 180;
    const size_t songBytes = 3'000'000;
    if (std::thread::hardware_concurrency() > 1) {
        EXPECT_GT(detail::SegmentsFor(vorbis, songBytes), 1);
    }
    EXPECT_LE(detail::SegmentsFor(vorbis, songBytes), 8);

    struct Case {
        const char* what;
        SF_INFO info;
        size_t bytes;
    };
    SF_INFO wav = vorbis;
    wav.format = SF_FORMAT_WAV | SF_FORMAT_PCM_16;
    SF_INFO flac = vorbis;
    flac.format = SF_FORMAT_FLAC | SF_FORMAT_PCM_16;
    SF_INFO shortSound = vorbis;
    // 220,500 frames, almost as many as the 220,531 of mono.ogg, which has to be split. In seconds
    // the two are clearly apart: 5 against 10.
    shortSound.frames = 44100 * 5;
    SF_INFO unseekable = vorbis;
    unseekable.seekable = 0;
    SF_INFO noLength = vorbis;
    noLength.frames = 0;
    SF_INFO endlessLength = vorbis;
    // Doubling this for two channels no longer fits in 64 bits, so the length has to be judged
    // before it is used in such a product.
    endlessLength.frames = SF_COUNT_MAX;
    const Case cases[] = {
        {"wav", wav, songBytes},
        {"flac", flac, songBytes},
        {"a sound of 5 s", shortSound, songBytes},
        {"not seekable", unseekable, songBytes},
        {"no length", noLength, songBytes},
        {"the largest length there is", endlessLength, songBytes},
        {"3 minutes claimed by 1 kB", vorbis, 1000},
    };
    for (const Case& c : cases)
        EXPECT_EQ(detail::SegmentsFor(c.info, c.bytes), 1) << c.what;
}

}  // namespace
}  // namespace lumo::audio
