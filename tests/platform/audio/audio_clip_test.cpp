// Clips kept in 16 bits and clips that read another clip's samples through 16 bits: they play
// exactly what a float clip of the same (converted) samples plays, in less memory.

#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <functional>
#include <span>

#include "platform/audio/audio.h"
#include "platform/audio/audio_test_util.h"
#include "platform/audio/clip_data.h"

namespace lumo::audio {
namespace {

using namespace lumo::audio::testing;

// A song-like signal with the awkward values: truncation, full scale, beyond it, NaN. From a
// 16-bit file: every sample a whole number of 1/32768 steps.
std::shared_ptr<AudioClip> Awkward(int channels, int rate, int64_t frames = 6000,
                                   bool from16Bits = false) {
    std::vector<float> data(static_cast<size_t>(frames * channels));
    for (int64_t i = 0; i < frames; ++i) {
        for (int c = 0; c < channels; ++c) {
            float s =
                static_cast<float>(0.6 * std::sin(0.01 * i * (c + 1)) + 0.3 * std::sin(0.37 * i));
            if (i % 97 == 0) s = 1.0f;
            if (i % 101 == 0) s = -1.3f;
            if (i % 103 == 0) s = 1.0f / 32768.0f * static_cast<float>(c + 1);
            if (i == 500) s = std::nanf("");
            if (from16Bits)
                s = std::clamp(std::round(s * 32768.0f), -32768.0f, 32767.0f) / 32768.0f;
            if (from16Bits && std::isnan(s)) s = 0.5f;
            data[i * channels + c] = s;
        }
    }
    return AudioClip::Create("song", channels, rate, std::move(data));
}

// What the 16-bit stereo hand-over made before: a stereo copy of the samples through 16 bits.
std::shared_ptr<AudioClip> ConvertedCopy(const AudioClip& clip) {
    std::vector<float> out;
    for (float s : clip.GetData()) {
        const float v = static_cast<float>(ToPcm16(s)) / 32767.0f;
        out.push_back(v);
        if (clip.Channels() == 1) out.push_back(v);
    }
    return AudioClip::Create("copy", 2, clip.SampleRate(), std::move(out));
}

struct PlayCase {
    const char* name;
    int channels;
    int rate;
    std::function<void(AudioSource&)> setup;
    bool from16Bits = false;
};

void PrintTo(const PlayCase& c, std::ostream* os) {
    *os << c.name;
}

std::vector<float> Play(std::shared_ptr<const AudioClip> clip, const PlayCase& c) {
    Mixer mixer(kRate);
    clip->Prepare(kRate);
    AudioSource s = mixer.CreateSource();
    s.SetClip(std::move(clip));
    c.setup(s);
    return RenderFrames(mixer, 9000, 300);
}

const PlayCase kPlays[] = {
    {"StereoAsItIs", 2, kRate, [](AudioSource& s) { s.Play(); }},
    {"MonoOnBothChannels", 1, kRate, [](AudioSource& s) { s.Play(); }},
    {"PitchedAndLooped", 2, kRate,
     [](AudioSource& s) {
         s.SetPitch(1.37f);
         s.SetLoop(true);
         s.Play();
     }},
    {"MonoSlowFromInside", 1, kRate,
     [](AudioSource& s) {
         s.SetPitch(0.5f);
         s.SetTime(0.01);
         s.Play();
     }},
    {"PannedQuieterWithAnEnd", 2, kRate,
     [](AudioSource& s) {
         s.SetPanStereo(-0.6f);
         s.SetVolume(0.7f);
         s.PlayScheduled(0.002);
         s.SetScheduledEndTime(0.09);
     }},
    {"ResampledFrom44100", 2, 44100, [](AudioSource& s) { s.Play(); }},
    {"MonoResampledAndLooped", 1, 22050,
     [](AudioSource& s) {
         s.SetLoop(true);
         s.Play();
     }},
    {"StereoFrom16Bits", 2, kRate,
     [](AudioSource& s) {
         s.SetPitch(0.8f);
         s.SetLoop(true);
         s.Play();
     },
     true},
    {"MonoFrom16BitsResampled", 1, 44100, [](AudioSource& s) { s.Play(); }, true},
    {"MonoFrom16Bits", 1, kRate, [](AudioSource& s) { s.Play(); }, true},
};

class Pcm16Plays : public ::testing::TestWithParam<PlayCase> {};

TEST_P(Pcm16Plays, TheSameSamplesAsAConvertedCopy) {
    const PlayCase& c = GetParam();
    auto song = Awkward(c.channels, c.rate, 6000, c.from16Bits);
    auto shared = AudioClip::Pcm16Of("shared", song, true);
    ASSERT_NE(shared, nullptr);
    const auto copy = ConvertedCopy(*song);
    EXPECT_EQ(shared->Channels(), 2);
    EXPECT_EQ(shared->Frames(), copy->Frames());
    EXPECT_EQ(shared->SampleRate(), c.rate);
    EXPECT_DOUBLE_EQ(shared->Length(), copy->Length());
    const auto expected = Play(copy, c);
    const auto got = Play(shared, c);
    ASSERT_EQ(got.size(), expected.size());
    for (size_t i = 0; i < got.size(); ++i)
        ASSERT_EQ(got[i], expected[i]) << "sample " << i;
    // Reading the samples gives the converted ones too.
    EXPECT_EQ(shared->GetData(), copy->GetData());
}

INSTANTIATE_TEST_SUITE_P(AudioClip, Pcm16Plays, ::testing::ValuesIn(kPlays),
                         [](const auto& info) { return std::string(info.param.name); });

// 16-bit PCM kept as it came plays and reads exactly as the floats k / 32767 it stands for.
class Pcm16Kept : public ::testing::TestWithParam<PlayCase> {};

TEST_P(Pcm16Kept, PlaysAsTheFloatsItStandsFor) {
    const PlayCase& c = GetParam();
    const int64_t frames = 6000;
    std::vector<int16_t> pcm(static_cast<size_t>(frames * c.channels));
    for (size_t i = 0; i < pcm.size(); ++i)
        pcm[i] = static_cast<int16_t>(static_cast<int>(i * 7919 % 65536) - 32768);
    pcm[0] = 32767;
    pcm[1] = -32768;
    std::vector<float> floats;
    for (int16_t k : pcm)
        floats.push_back(static_cast<float>(k) / 32767.0f);
    auto kept = AudioClip::CreatePcm16("kept", c.channels, c.rate, pcm);
    auto asFloats = AudioClip::Create("floats", c.channels, c.rate, floats);
    ASSERT_NE(kept, nullptr);
    EXPECT_TRUE(kept->PlaybackData(c.rate)->storage->Is16());
    EXPECT_EQ(kept->Frames(), frames);
    EXPECT_EQ(kept->GetData(), floats);
    EXPECT_EQ(Play(kept, c), Play(asFloats, c));
    // Through 16 bits it is the same values, mono doubled without a copy.
    auto shared = AudioClip::Pcm16Of("shared", kept, true);
    EXPECT_EQ(shared->PlaybackData(c.rate)->storage, kept->PlaybackData(c.rate)->storage);
    EXPECT_EQ(shared->GetData(), ConvertedCopy(*asFloats)->GetData());
    EXPECT_EQ(Play(shared, c), Play(ConvertedCopy(*asFloats), c));
}

INSTANTIATE_TEST_SUITE_P(AudioClip, Pcm16Kept, ::testing::ValuesIn(kPlays),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(AudioClip, Pcm16KeptDropsAPartialFrameAndRefusesBadFormats) {
    auto clip = AudioClip::CreatePcm16("odd", 2, kRate, {1, 2, 3});
    ASSERT_NE(clip, nullptr);
    EXPECT_EQ(clip->Frames(), 1);
    EXPECT_EQ(clip->GetData(), (std::vector<float>{1.0f / 32767.0f, 2.0f / 32767.0f}));
    EXPECT_EQ(AudioClip::CreatePcm16("none", 2, kRate, {})->Frames(), 0);
    EXPECT_EQ(AudioClip::CreatePcm16("bad", 0, kRate, {1}), nullptr);
    EXPECT_EQ(AudioClip::CreatePcm16("bad", 1, 0, {1}), nullptr);
}

TEST(AudioClip, Pcm16OfSharesTheSourceSamplesAtTheOutputRate) {
    auto song = Awkward(2, kRate);
    const float* samples = song->GetData().data();
    auto shared = AudioClip::Pcm16Of("LumoSound 0", song, true);
    EXPECT_EQ(shared->Name(), "LumoSound 0");
    EXPECT_EQ(shared->PlaybackData(kRate)->samples, samples);
    auto mono = AudioClip::Pcm16Of("m", Awkward(1, kRate), true);
    EXPECT_EQ(mono->PlaybackData(kRate)->storage->Size(), 6000u);  // not doubled in memory
    auto file = Awkward(2, kRate, 6000, true);
    EXPECT_EQ(AudioClip::Pcm16Of("f", file, true)->PlaybackData(kRate)->storage,
              file->PlaybackData(kRate)->storage);
    // The song's memory lives as long as a clip that reads it.
    std::weak_ptr<const detail::SampleStore> storage = shared->PlaybackData(kRate)->storage;
    song.reset();
    EXPECT_FALSE(storage.expired());
    shared.reset();
    EXPECT_TRUE(storage.expired());
}

TEST(AudioClip, Pcm16OfRefusesWhatItCannotCarry) {
    EXPECT_EQ(AudioClip::Pcm16Of("x", nullptr, true), nullptr);
    EXPECT_EQ(AudioClip::Pcm16Of("x", Constant(10, 0.5f, 3), true), nullptr);
    // Through 16 bits twice is through 16 bits once: every 16-bit value survives the float.
    auto once = AudioClip::Pcm16Of("once", Awkward(1, kRate), false);
    EXPECT_EQ(once->Channels(), 1);
    auto twice = AudioClip::Pcm16Of("twice", once, true);
    EXPECT_EQ(twice->Channels(), 2);
    EXPECT_EQ(twice->GetData(), ConvertedCopy(*once)->GetData());
    for (int v = -32768; v <= 32767; ++v)
        ASSERT_EQ(ToPcm16(static_cast<float>(v) / 32767.0f), v);
}

// What a 16-bit file decodes to is kept in 16 bits; it reads and plays as the floats it was.
TEST(AudioClip, WholeSixteenBitStepsAreKeptInSixteenBits) {
    auto file = Awkward(2, kRate, 6000, true);
    std::vector<float> given = file->GetData();
    EXPECT_TRUE(file->PlaybackData(kRate)->storage->Is16());
    EXPECT_EQ(file->PlaybackData(kRate)->storage->Size(), given.size());
    std::vector<float> read(given.size() + 10, 7.0f);
    file->ReadSamples(0, read);
    for (size_t i = 0; i < given.size(); ++i)
        ASSERT_EQ(std::bit_cast<uint32_t>(read[i]), std::bit_cast<uint32_t>(given[i])) << i;
    EXPECT_EQ(read[given.size()], 7.0f);  // nothing past the end
    std::fill(read.begin(), read.end(), 7.0f);
    file->ReadSamples(given.size() - 2, std::span(read).first(5));
    EXPECT_EQ(read[0], given[given.size() - 2]);
    EXPECT_EQ(read[2], 7.0f);
    // A float clip of the same values (one -0, which is not a 16-bit value but sums as 0).
    std::vector<float> floats = given;
    floats[1] = -0.0f;
    given[1] = 0.0f;
    auto asFloats = AudioClip::Create("floats", 2, kRate, floats);
    EXPECT_FALSE(asFloats->PlaybackData(kRate)->storage->Is16());
    auto sixteen = AudioClip::Create("sixteen", 2, kRate, given);
    const PlayCase pitched{"pitched", 2, kRate, [](AudioSource& s) {
                               s.SetPitch(1.5f);
                               s.SetLoop(true);
                               s.Play();
                           }};
    EXPECT_EQ(Play(sixteen, pitched), Play(asFloats, pitched));
    const PlayCase resampled{"resampled", 2, kRate, [](AudioSource& s) { s.Play(); }};
    auto at441 = AudioClip::Create("a", 2, 44100, given);
    auto at441Floats = AudioClip::Create("b", 2, 44100, floats);
    EXPECT_EQ(Play(at441, resampled), Play(at441Floats, resampled));
    // Off the steps, or beyond them, a clip stays in floats.
    for (float odd : {1.0f / 65536.0f, 1.0f, -1.5f, 0.1f}) {
        auto clip = AudioClip::Create("odd", 1, kRate, {0.5f, odd});
        EXPECT_FALSE(clip->PlaybackData(kRate)->storage->Is16()) << odd;
        EXPECT_EQ(clip->GetData()[1], odd);
    }
    EXPECT_TRUE(
        AudioClip::Create("low", 1, kRate, {-1.0f, 0.5f})->PlaybackData(kRate)->storage->Is16());
    // A song long enough to convert in several slices, its floats given back as it goes.
    std::vector<float> song(700001);
    for (size_t i = 0; i < song.size(); ++i)
        song[i] = static_cast<float>(static_cast<int>(i * 7919 % 65536) - 32768) / 32768.0f;
    auto long16 = AudioClip::Create("song", 1, kRate, song);
    ASSERT_TRUE(long16->PlaybackData(kRate)->storage->Is16());
    EXPECT_EQ(long16->GetData(), song);
}

TEST(AudioClip, RenamedSharesTheSamples) {
    auto clip = Awkward(2, 44100, 100);
    auto renamed = clip->Renamed("file:///song.wav");
    EXPECT_EQ(renamed->Name(), "file:///song.wav");
    EXPECT_EQ(renamed->GetData().data(), clip->GetData().data());
    EXPECT_EQ(renamed->SampleRate(), 44100);
    EXPECT_EQ(renamed->Frames(), 100);
}

}  // namespace
}  // namespace lumo::audio
