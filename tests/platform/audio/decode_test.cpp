/*
 * Checks that audio files written with libsndfile decode to the same samples, both from disk and
 * from memory, and that missing, damaged or random input is refused with a message. TestSignal and
 * Write produce a file under TempPath, ReadBytes turns it into a buffer, and LoadClipFile and
 * LoadClipMemory are then held against the original data. The damaged inputs are built from noise,
 * from noise behind a format's signature, or by cutting a valid WAV short.
 */
#include <gtest/gtest.h>
#include <sndfile.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <random>

#include "platform/audio/audio.h"

namespace lumo::audio {
namespace {

// The process id in the directory name keeps test runs that overlap from overwriting each other's
// files.
std::filesystem::path TempPath(const std::string& name) {
    auto dir =
        std::filesystem::temp_directory_path() / ("lumo_decode_test_" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    return dir / name;
}

std::vector<float> TestSignal(int frames, int channels) {
    std::vector<float> data(static_cast<size_t>(frames) * channels);
    for (int i = 0; i < frames; ++i) {
        for (int c = 0; c < channels; ++c) {
            // Channel c runs at c + 1 times the base frequency, so swapped or merged channels
            // would not match the original.
            data[i * channels + c] = static_cast<float>(0.5 * std::sin(0.01 * i * (c + 1)));
        }
    }
    return data;
}

void Write(const std::filesystem::path& path, int format, int channels, int rate,
           const std::vector<float>& data) {
    SF_INFO info{};
    info.channels = channels;
    info.samplerate = rate;
    info.format = format;
    SNDFILE* file = sf_open(path.c_str(), SFM_WRITE, &info);
    // A failed ASSERT leaves only this helper, which has to return void for it; the calling test
    // carries on and fails later when it loads the file.
    ASSERT_NE(file, nullptr) << sf_strerror(nullptr);
    sf_writef_float(file, data.data(), static_cast<sf_count_t>(data.size() / channels));
    sf_close(file);
}

std::vector<uint8_t> ReadBytes(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

struct FormatCase {
    const char* file;
    int format;
    float tolerance;
};

class DecodeFormat : public ::testing::TestWithParam<FormatCase> {};

TEST_P(DecodeFormat, RoundTripsFromFileAndMemory) {
    const FormatCase& c = GetParam();
    const auto data = TestSignal(22050, 2);
    const auto path = TempPath(c.file);
    Write(path, c.format, 2, 44100, data);

    std::string error;
    auto fromFile = LoadClipFile(path, &error);
    ASSERT_NE(fromFile, nullptr) << error;
    const auto bytes = ReadBytes(path);
    // The same name is passed for each format, WAV and FLAC included, so decoding from memory must
    // not depend on the name's extension.
    auto fromMemory = LoadClipMemory(bytes, "song.ogg", &error);
    ASSERT_NE(fromMemory, nullptr) << error;
    EXPECT_EQ(fromMemory->Name(), "song.ogg");

    for (const auto& clip : {fromFile, fromMemory}) {
        EXPECT_EQ(clip->Channels(), 2);
        EXPECT_EQ(clip->SampleRate(), 44100);
        ASSERT_EQ(clip->Frames(), 22050);
        double worst = 0;
        for (size_t i = 0; i < data.size(); ++i) {
            worst = std::max(worst, std::abs(static_cast<double>(clip->GetData()[i] - data[i])));
        }
        // A 16-bit step is 1/32768, about 3.1e-5, so 1e-4 allows roughly three steps. Float WAV
        // has to match exactly, while Vorbis is lossy and gets 0.05.
        EXPECT_LE(worst, c.tolerance);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Decode, DecodeFormat,
    ::testing::Values(FormatCase{"float.wav", SF_FORMAT_WAV | SF_FORMAT_FLOAT, 0.0f},
                      FormatCase{"pcm16.wav", SF_FORMAT_WAV | SF_FORMAT_PCM_16, 1e-4f},
                      FormatCase{"pcm16.flac", SF_FORMAT_FLAC | SF_FORMAT_PCM_16, 1e-4f},
                      FormatCase{"lossy.ogg", SF_FORMAT_OGG | SF_FORMAT_VORBIS, 0.05f}));

TEST(Decode, MissingFileIsRefusedWithItsName) {
    std::string error;
    EXPECT_EQ(LoadClipFile(TempPath("absent.wav"), &error), nullptr);
    EXPECT_NE(error.find("not found"), std::string::npos) << error;
    EXPECT_NE(error.find("absent.wav"), std::string::npos) << error;
    EXPECT_EQ(LoadClipFile(TempPath(""), &error), nullptr);  // a directory
    // The error pointer is optional: a refusal without one must still just return null.
    EXPECT_EQ(LoadClipFile(TempPath("absent.wav"), nullptr), nullptr);
}

std::vector<uint8_t> Garbage(size_t size, unsigned seed) {
    std::mt19937 random(seed);
    std::vector<uint8_t> bytes(size);
    for (auto& b : bytes)
        b = static_cast<uint8_t>(random());
    return bytes;
}

// A genuine signature in front of noise gets the input past a check of the first bytes, so the
// failure has to be handled deeper in the parser.
std::vector<uint8_t> Prefixed(const std::string& magic, std::vector<uint8_t> rest) {
    rest.insert(rest.begin(), magic.begin(), magic.end());
    return rest;
}

TEST(Decode, GarbageIsRefused) {
    auto wav = [] {
        const auto path = TempPath("whole.wav");
        Write(path, SF_FORMAT_WAV | SF_FORMAT_PCM_16, 1, 48000, TestSignal(1000, 1));
        return ReadBytes(path);
    }();
    const std::vector<std::vector<uint8_t>> inputs = {
        {},
        Garbage(1, 1),
        Garbage(4096, 2),
        Prefixed("RIFF", Garbage(2000, 3)),
        Prefixed("OggS", Garbage(2000, 4)),
        Prefixed("fLaC", Garbage(2000, 5)),
        std::vector<uint8_t>(wav.begin(), wav.begin() + 44),  // a header with no samples
        std::vector<uint8_t>(wav.begin(), wav.begin() + 20),  // half a header
    };
    for (size_t i = 0; i < inputs.size(); ++i) {
        // A fresh string for each input, so a message left by an earlier one cannot satisfy the
        // check below.
        std::string error;
        EXPECT_EQ(LoadClipMemory(inputs[i], "bad", &error), nullptr) << "input " << i;
        EXPECT_FALSE(error.empty()) << "input " << i;
        const auto path = TempPath("bad" + std::to_string(i) + ".wav");
        // The temporary stream closes at the end of this statement, so the bytes are on disk
        // before LoadClipFile opens the path.
        std::ofstream(path, std::ios::binary)
            .write(reinterpret_cast<const char*>(inputs[i].data()),
                   static_cast<std::streamsize>(inputs[i].size()));
        EXPECT_EQ(LoadClipFile(path, &error), nullptr) << "file " << i;
    }
}

TEST(Decode, TruncatedFileKeepsWhatItHolds) {
    const auto path = TempPath("long.wav");
    Write(path, SF_FORMAT_WAV | SF_FORMAT_PCM_16, 1, 48000, TestSignal(1000, 1));
    auto bytes = ReadBytes(path);
    // Mono 16-bit takes 2 bytes a frame, so 44 header bytes and 1200 sample bytes remain, and the
    // clip must report 600 frames.
    bytes.resize(44 + 600 * 2);  // header claims 1000 frames, 600 arrive
    std::string error;
    auto clip = LoadClipMemory(bytes, "cut", &error);
    ASSERT_NE(clip, nullptr) << error;
    EXPECT_EQ(clip->Frames(), 600);
}

}  // namespace
}  // namespace lumo::audio
