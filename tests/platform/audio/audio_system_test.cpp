/*
 * Drives AudioSystem through its capture output, where time moves only when AdvanceTo is called,
 * and through its real-time outputs, where rendering goes on while the test sleeps. Capture tests
 * can therefore check exact frames and samples, while the threaded ones compare readings taken
 * before and after a wait. Across both kinds, Reset must keep sources playing and the timeline
 * running on. The threaded tests accept either a device or the null output, so they also run on a
 * machine without a sound card.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <thread>

#include "platform/audio/audio.h"
#include "platform/audio/audio_test_util.h"
#include "platform/log/log.h"

namespace lumo::audio {
namespace {

using namespace lumo::audio::testing;

// The process id in the folder name keeps test processes running side by side out of each other's
// files. Creating a folder that already exists is no error, so each call may do it.
std::filesystem::path TempPath(const std::string& name) {
    auto dir =
        std::filesystem::temp_directory_path() / ("lumo_audio_test_" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    return dir / name;
}

TEST(AudioCapture, RendersExactlyUpToEachVirtualTime) {
    auto audio = AudioSystem::OpenCapture();
    EXPECT_EQ(audio->Kind(), OutputKind::Capture);
    int64_t previous = 0;
    // The repeated 0.05 must render nothing. Frame counts come from the absolute time and not from
    // a sum of rounded steps, so odd values such as 0.1234567 leave no error for later ones.
    for (double t : {1.0 / 60, 2.0 / 60, 0.05, 0.05, 0.1234567, 1.0, 1.0 + 1.0 / 144}) {
        audio->AdvanceTo(t);
        const int64_t expected = std::llround(t * kRate);
        EXPECT_EQ(audio->GetMixer().FramesRendered(), expected) << t;
        // Two floats per frame, left and right, for this step alone.
        EXPECT_EQ(static_cast<int64_t>(audio->LastRendered().size()), (expected - previous) * 2);
        EXPECT_EQ(audio->OutputTime(), t);  // not rounded to frames
        previous = expected;
    }
    audio->AdvanceTo(0.5);  // going back renders nothing
    EXPECT_EQ(audio->GetMixer().FramesRendered(), previous);
    EXPECT_EQ(audio->OutputTime(), 1.0 + 1.0 / 144);
}

TEST(AudioCapture, RecordingWritesAReadableWav) {
    auto audio = AudioSystem::OpenCapture();
    audio->SetRecording(true);
    AudioSource s = audio->CreateSource();
    s.SetClip(Constant(kRate / 10, 0.5f));
    const double start = 0.0377;
    s.PlayScheduled(start);
    // Thirty steps of 1/60 s make half a second, hence the kRate / 2 frames expected in the file.
    for (int frame = 1; frame <= 30; ++frame)
        audio->AdvanceTo(frame / 60.0);
    const auto path = TempPath("capture.wav");
    ASSERT_TRUE(audio->WriteWav(path));

    std::string error;
    auto clip = LoadClipFile(path, &error);
    ASSERT_NE(clip, nullptr) << error;
    EXPECT_EQ(clip->Channels(), 2);
    EXPECT_EQ(clip->SampleRate(), kRate);
    EXPECT_EQ(clip->Frames(), kRate / 2);
    const auto& data = clip->GetData();
    // Samples are interleaved, so frame n has its left value at n * 2 and its right one at n * 2 +
    // 1. The frame before the onset must still be silent. The last check looks 0.05 s in, halfway
    // through the 0.1 s clip, on the right.
    const int64_t onset = std::llround(start * kRate);
    EXPECT_EQ(data[(onset - 1) * 2], 0.0f);
    EXPECT_NEAR(data[onset * 2], 0.5f, 1e-4);
    EXPECT_NEAR(data[(onset + kRate / 20) * 2 + 1], 0.5f, 1e-4);
}

TEST(AudioCapture, WriteFailureIsReported) {
    log::Capture capture;
    auto audio = AudioSystem::OpenCapture();
    audio->SetRecording(true);
    audio->AdvanceTo(0.1);
    // TempPath creates only the top folder, so the parent of this file is missing and it cannot be
    // opened.
    EXPECT_FALSE(audio->WriteWav(TempPath("no/such/dir/capture.wav")));
    ASSERT_EQ(capture.Records().size(), 1u);
    EXPECT_EQ(capture.Records()[0].level, log::Level::Error);
}

TEST(AudioCapture, ResetToAnotherRateKeepsSourcesAndTimeline) {
    auto audio = AudioSystem::OpenCapture();
    AudioSource playing = audio->CreateSource();
    playing.SetClip(Ramp(kRate * 2, 1.0f / (kRate * 2)));
    // Hard panning gives each source a channel of its own, so the left one stays silent until the
    // scheduled source starts.
    playing.SetPanStereo(1.0f);  // right only
    playing.Play();
    AudioSource later = audio->CreateSource();
    later.SetClip(Constant(kRate));
    later.SetPanStereo(-1.0f);  // left only
    later.PlayScheduled(0.75);
    audio->AdvanceTo(0.5);
    const double before = playing.Time();

    ASSERT_TRUE(audio->Reset({44100, 512}));
    EXPECT_EQ(audio->GetConfiguration().sampleRate, 44100);
    EXPECT_EQ(audio->GetMixer().SampleRate(), 44100);
    EXPECT_EQ(audio->OutputTime(), 0.5);
    // A position may move by up to one frame of the new rate when it is carried over.
    EXPECT_NEAR(playing.Time(), before, 1.0 / 44100);
    EXPECT_TRUE(playing.IsPlaying());

    audio->AdvanceTo(1.0);
    EXPECT_NEAR(playing.Time(), 1.0, 1.0 / 44100);
    const auto out = audio->LastRendered();
    // The scheduled start lands on its frame at the new rate.
    const int64_t start = std::llround(0.75 * 44100) - std::llround(0.5 * 44100);
    // The last render begins at 0.5 s, frame 22050, and the source is due at 0.75 s, frame 33075,
    // so it starts 11025 frames into this buffer.
    EXPECT_EQ(out[(start - 1) * 2], 0.0f);
    EXPECT_GT(out[start * 2], 0.5f);
}

TEST(AudioCapture, InvalidConfigurationChangesNothing) {
    log::Capture capture;
    auto audio = AudioSystem::OpenCapture();
    EXPECT_FALSE(audio->Reset({0, 0}));
    // Here the rate is usable and the buffer of 5 frames alone is refused.
    EXPECT_FALSE(audio->Reset({48000, 5}));
    EXPECT_EQ(audio->GetConfiguration().sampleRate, kRate);
    EXPECT_TRUE(
        capture.Contains(log::Level::Warning, "Invalid audio configuration: 0 Hz, 0 frames"));
}

// The device opens when the game's own audio is first used, not before: with another engine
// playing the sound there is no second device client (nor its warnings on a machine with none).
TEST(AudioSystemThreaded, DeviceOnFirstUseOpensOnlyWhenUsed) {
    // Two separate first uses are tried, a Reset and a CreateSource, each on a fresh system.
    for (const bool byReset : {false, true}) {
        log::Capture capture;
        const auto warned = [&] {
            for (const std::string& m : capture.Messages())
                if (m.starts_with("No audio device")) return true;
            return false;
        };
        auto audio = AudioSystem::OpenDeviceOnFirstUse({kRate, 512});
        // Until the first use the system reports the null output and has logged no warning, which
        // shows that no device was tried and refused.
        EXPECT_EQ(audio->Kind(), OutputKind::Null);
        EXPECT_FALSE(warned());
        AudioSource s;
        if (byReset) {
            ASSERT_TRUE(audio->Reset({kRate, 256}));
        } else {
            s = audio->CreateSource();
        }
        // Either the device opened, or the attempt was made and reported.
        EXPECT_TRUE(audio->Kind() == OutputKind::Device || warned()) << "by reset: " << byReset;
        // The reset pass never created a source, so there is none to destroy.
        if (!byReset) audio->DestroySource(s);
    }
}

// On a machine without a sound card this runs the null output; with one, the device.
TEST(AudioSystemThreaded, ResetKeepsPlayingSourcesAndTime) {
    log::Capture capture;
    auto audio = AudioSystem::OpenDevice({kRate, 512});
    ASSERT_TRUE(audio->Kind() == OutputKind::Device || audio->Kind() == OutputKind::Null);
    AudioSource s = audio->CreateSource();
    // Ten seconds of looped sound is far longer than the test's sleeps, so the position should not
    // wrap back to 0 and upset the comparisons below.
    s.SetClip(Constant(kRate * 10, 0.1f));
    s.SetLoop(true);
    s.Play();
    std::this_thread::sleep_for(std::chrono::milliseconds(60));
    const double timeBefore = audio->OutputTime();
    const double positionBefore = s.Time();
    EXPECT_GT(timeBefore, 0.0);
    EXPECT_TRUE(s.IsPlaying());

    ASSERT_TRUE(audio->Reset({kRate, 256}));
    EXPECT_EQ(audio->GetConfiguration().bufferFrames, 256);
    // Equality is allowed here since no buffer need have been rendered since the first reading;
    // after the next sleep both values must have grown.
    EXPECT_GE(audio->OutputTime(), timeBefore);
    EXPECT_GE(s.Time(), positionBefore);
    EXPECT_TRUE(s.IsPlaying());
    std::this_thread::sleep_for(std::chrono::milliseconds(60));
    EXPECT_GT(audio->OutputTime(), timeBefore);
    EXPECT_GT(s.Time(), positionBefore);
    audio->DestroySource(s);
}

// Time read from another thread while the output renders in real time.
TEST(AudioSystemThreaded, SourceTimeIsSmoothAndMonotonic) {
    log::Capture capture;
    auto audio = AudioSystem::OpenDevice({kRate, 1024});
    AudioSource s = audio->CreateSource();
    s.SetClip(Constant(kRate * 10, 0.0f));
    s.Play();
    std::thread reader([&] {
        double last = 0;
        int distinct = 0;
        // Sleeping at least 0.5 ms between readings gives at most about 300 in 150 ms. A time that
        // moved only once per buffer would give around 7 distinct values, so the bound of 40 tells
        // the two apart even on a slow machine.
        const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(150);
        while (std::chrono::steady_clock::now() < end) {
            const double t = s.Time();
            EXPECT_GE(t, last);
            if (t > last) ++distinct;
            last = t;
            std::this_thread::sleep_for(std::chrono::microseconds(500));
        }
        // Far more distinct readings than the ~7 buffers rendered meanwhile.
        EXPECT_GT(distinct, 40);
    });
    // The reader uses the source by reference, so it has to end before the source and the audio
    // system go out of scope.
    reader.join();
}

}  // namespace
}  // namespace lumo::audio
