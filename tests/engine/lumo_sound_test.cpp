// The sound component: conversion to 16-bit stereo, settings pushed only when they differ and
// read back, failure to load.

#include "engine/lumo_sound.h"
#include "engine_test_util.h"
#include "platform/audio/audio_source_component.h"
#include "platform/audio/clip_data.h"
#include "platform/log/log.h"

#include <gtest/gtest.h>

#include <cmath>

namespace lumo {
namespace {

using enginetest::EngineApp;
using enginetest::FakeLib;

// The index counts 16-bit samples, not bytes or frames: in interleaved stereo, frame f has its
// left sample at 2f and its right at 2f + 1. The low byte comes first, and the final cast restores
// the sign, so the bytes 01 80 give 0x8001, which is -32767.
int16_t SampleAt(const std::vector<uint8_t>& bytes, size_t i) {
    return static_cast<int16_t>(static_cast<uint16_t>(bytes[2 * i]) |
                                static_cast<uint16_t>(bytes[2 * i + 1]) << 8);
}

TEST(LumoSoundConversion, SamplesScaleBy32767AndTruncate) {
    struct Row {
        float in;
        int16_t out;
    };
    // Scaling comes first, then the limit to the 16-bit range, then truncation toward zero. 0.5
    // gives 16383.5 and so 16383, and -0.5 gives -16383. That order is why -1.0 becomes -32767
    // while -1.5, scaled to -49150.5, stops at -32768. The last row scales to just under 1 and so
    // becomes 0.
    const Row rows[] = {{1.0f, 32767}, {-1.0f, -32767}, {0.5f, 16383},      {-0.5f, -16383},
                        {0.0f, 0},     {1e-5f, 0},      {-1e-5f, 0},        {0.99999f, 32766},
                        {1.5f, 32767}, {-1.5f, -32768}, {3.0517578e-05f, 0}};
    std::vector<float> samples;
    for (const Row& r : rows) {
        // Left and right get the same value, so row i is frame i and its left sample is found at
        // index 2 * i.
        samples.push_back(r.in);
        samples.push_back(r.in);
    }
    auto clip = audio::AudioClip::Create("rows", 2, 48000, samples);
    ASSERT_NE(clip, nullptr);
    const auto bytes = LumoSound::ToPcm16Stereo(*clip);
    // Two bytes for each float: 11 rows make 22 samples and 44 bytes.
    ASSERT_EQ(bytes.size(), samples.size() * 2);
    for (size_t i = 0; i < std::size(rows); ++i)
        EXPECT_EQ(SampleAt(bytes, 2 * i), rows[i].out) << rows[i].in;
    EXPECT_EQ(bytes[0], 0xFF);  // little-endian 32767
    EXPECT_EQ(bytes[1], 0x7F);
}

TEST(LumoSoundConversion, MonoIsWrittenTwiceAndEveryFrameTakesFourBytes) {
    auto mono = audio::AudioClip::Create("mono", 1, 22050, {0.5f, -1.0f, 0.25f});
    auto bytes = LumoSound::ToPcm16Stereo(*mono);
    ASSERT_EQ(bytes.size(), 4u * 3u);
    EXPECT_EQ(SampleAt(bytes, 0), 16383);
    EXPECT_EQ(SampleAt(bytes, 1), 16383);
    EXPECT_EQ(SampleAt(bytes, 2), -32767);
    EXPECT_EQ(SampleAt(bytes, 3), -32767);
    // Index 5 is the right sample of the third frame: 0.25 * 32767 is 8191.75, truncated to 8191.
    EXPECT_EQ(SampleAt(bytes, 5), 8191);
    // Ten interleaved floats are five stereo frames, so the size follows the frame count and not
    // the number of floats.
    auto stereo = audio::AudioClip::Create("stereo", 2, 48000, std::vector<float>(10, 0.1f));
    EXPECT_EQ(LumoSound::ToPcm16Stereo(*stereo).size(), 4u * 5u);
}

// A sound component over a recording library.
struct SoundOnFake : ::testing::Test {
    EngineApp env;
    // Not an owner: LumoStudio::tslib holds the library, and this pointer is good only until
    // TearDown replaces it.
    FakeLib* fake = nullptr;
    // Keeps the library that the app booted with alive while the recording one stands in for it.
    std::unique_ptr<ILSLib> saved;

    void SetUp() override {
        ASSERT_TRUE(env.Boot());
        auto lib = std::make_unique<FakeLib>();
        fake = lib.get();
        // The booted library has to be moved out before the next line, since assigning over tslib
        // would destroy it.
        saved = std::move(LumoStudio::tslib);
        LumoStudio::tslib = std::move(lib);
    }
    // Runs before env is destroyed, so the app is taken down with its own library back in place.
    // The assignment also destroys the recording one.
    void TearDown() override { LumoStudio::tslib = std::move(saved); }

    // The component loads its clip and pushes its settings before AddComponent returns, so tests
    // can look at the recorded calls without running a frame.
    LumoSound* Make(LumoSound::Data data, const std::string& name = "Bell") {
        SceneObject* o = env.app->Scenes().ActiveScene()->CreateObject(name);
        return o->AddComponent<LumoSound>(std::move(data));
    }
    static std::shared_ptr<audio::AudioClip> Mono(int frames, int rate = 44100) {
        return audio::AudioClip::Create("m", 1, rate, std::vector<float>(frames, 0.25f));
    }
};

TEST_F(SoundOnFake, DefaultsSendOnlyTheLoad) {
    LumoSound::Data data;
    data.audioClip = Mono(100);
    data.bus = Bus::Music;
    LumoSound* sound = Make(data);
    // 100 mono frames at 4 bytes each make 400 bytes, followed by the sample rate and the bus. The
    // bus travels with the load, so choosing Music adds no call of its own.
    EXPECT_EQ(fake->calls, (std::vector<std::string>{"loaddata 400 44100 1"}));
    // Zero is a valid id, so a failed load has to be told by INVALID_ID and not by a test against
    // zero.
    EXPECT_EQ(sound->id, 0u);
    EXPECT_TRUE(sound->Enabled());
}

TEST_F(SoundOnFake, OnlyDifferingSettingsArePushedInOrderAndReadBack) {
    fake->speed = 1;
    LumoSound::Data data;
    data.audioClip = Mono(10);
    data.gain = -3;
    data.pan = 0.5f;
    data.playing = true;
    data.duckMusic = true;
    LumoSound* sound = Make(data);
    // The load comes first because the other calls need the id it returns. Volume was left alone
    // and the library already runs at speed 1, so neither appears.
    EXPECT_EQ(fake->calls, (std::vector<std::string>{"loaddata 40 44100 0", "setgain", "setpan",
                                                     "play", "setduckmusic"}));
    EXPECT_TRUE(sound->IsPlaying());
    EXPECT_TRUE(sound->playing && sound->currentPlaying);
    EXPECT_EQ(sound->currentGain, -3.0f);
    EXPECT_EQ(sound->pan, 0.5f);
    // Later writes go to the library only.
    fake->calls.clear();
    sound->SetVolume(0.5f);
    // The field still holds what was read back at start, while Volume() asks the library. Code
    // that needs the present value must use the getter.
    EXPECT_EQ(sound->volume, 1.0f);
    EXPECT_EQ(sound->Volume(), 0.5f);
    sound->Object()->Destroy();
    env.Frame();
    // The unload comes after the other calls that the frame records, so it is looked for at the
    // end of the list.
    EXPECT_EQ(fake->calls.back(), "unload 0");
}

TEST_F(SoundOnFake, ReadBackTakesTheLibrarysValues) {
    fake->volume = 0.75f;  // the library clamps or rounds: the component believes it
    LumoSound::Data data;
    data.audioClip = Mono(10);
    data.volume = 0.75f;
    LumoSound* sound = Make(data);
    EXPECT_EQ(sound->volume, 0.75f);
    EXPECT_EQ(sound->currentVolume, 0.75f);
}

TEST_F(SoundOnFake, ASoundThatCannotLoadIsDisabledAndQuiet) {
    log::Capture capture;
    LumoSound* sound = Make(LumoSound::Data{});  // no clip
    EXPECT_TRUE(capture.Contains(
        log::Level::Error, "Failed to load sound; LumoSound component of Bell will be disabled"));
    EXPECT_FALSE(sound->Enabled());
    EXPECT_EQ(sound->id, LumoSound::INVALID_ID);
    // With no valid id, Play and Schedule have to stop before the library; the empty call list
    // below shows that they do.
    sound->Play();
    sound->Schedule(1.0);
    EXPECT_TRUE(fake->calls.empty());
    sound->Object()->Destroy();
    env.Frame();
    // Running a frame makes the engine call the library too, so the list is not empty here. What
    // matters is that no unload is sent for a sound that never got an id; rfind with position 0
    // tests for a prefix.
    for (const std::string& call : fake->calls) {  // only the engine's own frame steps
        EXPECT_TRUE(call == "tick" || call.rfind("setlimiter", 0) == 0 ||
                    call.rfind("setduck", 0) == 0)
            << call;
    }
}

TEST_F(SoundOnFake, ScheduleAgainstASoundThatDidNotLoadIsRefused) {
    LumoSound::Data data;
    data.audioClip = Mono(10);
    LumoSound* cue = Make(data);
    log::Capture capture;
    // The second name differs from the default Bell so that the warning can show which sound was
    // to be scheduled and which one it follows.
    LumoSound* broken = Make(LumoSound::Data{}, "Drum");  // no clip: never loaded
    fake->calls.clear();
    cue->Schedule(*broken, 1.0);  // the invalid id would read as "the clock"
    EXPECT_TRUE(fake->calls.empty());
    EXPECT_TRUE(capture.Contains(
        log::Level::Warning,
        "Cannot schedule the sound of Bell: the sound of Drum it follows is not loaded"));
    broken->Schedule(*cue, 1.0);  // the other way round: the unloaded one makes no calls
    EXPECT_TRUE(fake->calls.empty());
    // A loaded sound may follow itself. This also shows that the empty lists above come from the
    // refusals and not from a library that records no schedule calls.
    cue->Schedule(*cue, 1.0);
    EXPECT_EQ(fake->calls, (std::vector<std::string>{"schedulesound"}));
}

// Through the real portable back end.
TEST(LumoSoundPortable, PlayingInSceneDataStartsTheSound) {
    EngineApp env;
    ASSERT_TRUE(env.Boot());
    LumoSound::Data data;
    data.audioClip = audio::AudioClip::Create("tone", 1, 48000, std::vector<float>(48000, 0.5f));
    data.playing = true;
    data.loop = true;
    data.volume = 2.0f;  // the library keeps 0..1
    LumoSound* sound =
        env.app->Scenes().ActiveScene()->CreateObject("Tone")->AddComponent<LumoSound>(data);
    EXPECT_TRUE(sound->IsPlaying());
    // The 2.0 from the scene data was pushed, limited by the library and read back, so the field
    // no longer holds what was asked for.
    EXPECT_EQ(sound->volume, 1.0f);
    EXPECT_TRUE(sound->loop);
    env.RunUntil(0.1);
    EXPECT_EQ(env.FirstSound(), 0);
    EXPECT_NEAR(sound->Position(), 0.1, 0.02);
    sound->Object()->Destroy();
    env.Frame();  // unloaded at the end of this frame, its object removed in the next
    EXPECT_FALSE(env.app->Scenes()
                     .FindObject("LumoSound 0")
                     ->GetComponent<AudioSourceComponent>()
                     ->Source()
                     .IsPlaying());
    env.Frame();
    EXPECT_EQ(env.app->Scenes().FindObject("LumoSound 0"), nullptr);
}

// The portable back end plays the game's clip itself: no copy of the song, and the output is
// the one the 16-bit bytes would have given, sample for sample.
TEST(LumoSoundPortable, PlaysTheClipsOwnSamplesAsItsBytesWouldSound) {
    auto clip = [](int channels) {
        std::vector<float> samples(static_cast<size_t>(9600 * channels));
        // The factor 1.1 takes the peaks beyond full scale, so the comparison also covers samples
        // that the 16-bit conversion has to limit.
        for (size_t i = 0; i < samples.size(); ++i)
            samples[i] = static_cast<float>(std::sin(0.013 * static_cast<double>(i)) * 1.1);
        return audio::AudioClip::Create("song", channels, 48000, std::move(samples));
    };
    const std::shared_ptr<audio::AudioClip> clips[] = {clip(2), clip(1)};
    // Renders both clips in an app of its own, either through components or by handing converted
    // bytes to the library. Clips, pans and order are the same in both, so any difference comes
    // from how the samples reach the mixer.
    auto rendered = [&](bool throughComponents) {
        EngineApp env;
        EXPECT_TRUE(env.Boot());
        for (const auto& c : clips) {
            if (throughComponents) {
                LumoSound::Data data;
                data.audioClip = c;
                data.playing = true;
                data.pan = c->Channels() == 1 ? -0.4f : 0.3f;
                env.app->Scenes().ActiveScene()->CreateObject("Song")->AddComponent<LumoSound>(
                    data);
            } else {
                const std::vector<uint8_t> bytes = LumoSound::ToPcm16Stereo(*c);
                const uint32_t id = LumoStudio::tslib->loaddata(
                    bytes.data(), static_cast<uint32_t>(bytes.size()), 48000, 0);
                LumoStudio::tslib->setpan(id, c->Channels() == 1 ? -0.4f : 0.3f);
                LumoStudio::tslib->play(id);
            }
        }
        if (throughComponents) {
            const auto shared = env.app->Scenes()
                                    .FindObject("LumoSound 0")
                                    ->GetComponent<AudioSourceComponent>()
                                    ->Source()
                                    .Clip();
            EXPECT_EQ(shared->Channels(), 2);
            // Compares addresses, not values: equal pointers prove that the stereo clip is played
            // from its own storage.
            EXPECT_EQ(shared->PlaybackData(48000)->samples, clips[0]->GetData().data());
        }
        env.RunUntil(0.25);
        return env.rendered;
    };
    const std::vector<float> fromBytes = rendered(false);
    const std::vector<float> shared = rendered(true);
    // Each clip has 9600 frames, or 0.2 s, and the run lasts 0.25 s. Requiring more than 19200
    // samples keeps two empty or cut-off renders from passing as equal.
    EXPECT_GT(fromBytes.size(), 9600u * 2);
    EXPECT_EQ(shared, fromBytes);
}

}  // namespace
}  // namespace lumo
