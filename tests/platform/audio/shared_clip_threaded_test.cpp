// A song shared between the game's clip and the sounds that play it through 16 bits, while
// the audio thread renders: scenes load and unload it, and its memory goes once nothing reads it.

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "platform/audio/audio.h"
#include "platform/audio/audio_test_util.h"
#include "platform/audio/clip_data.h"

namespace lumo::audio {
namespace {

using namespace lumo::audio::testing;

TEST(SharedClipThreaded, ScenesComeAndGoWhileTheAudioThreadPlaysTheSong) {
    Mixer mixer(kRate, 64);
    std::atomic<bool> stop{false};
    std::atomic<int64_t> renders{0};
    std::thread audio([&] {
        std::vector<float> buffer(256 * 2);
        while (!stop.load()) {
            mixer.Render(buffer.data(), 256);
            renders.fetch_add(1);
            std::this_thread::yield();
        }
    });

    std::vector<std::weak_ptr<const detail::SampleStore>> songs;
    for (int scene = 0; scene < 40; ++scene) {
        // The scene's clip, and two sounds of the engine over it (main and spare source each).
        // Every third song as a 16-bit file gives it, kept in 16 bits.
        std::shared_ptr<const AudioClip> song =
            scene % 3 ? Sine(kRate / 4, 220.0 + scene, kRate, 1 + scene % 2)
                      : Constant(kRate / 4, 0.25f, 1 + scene % 2);
        std::vector<AudioSource> sources;
        for (int sound = 0; sound < 2; ++sound) {
            auto shared = AudioClip::Pcm16Of("LumoSound", song, true);
            shared->Prepare(kRate);
            songs.push_back(shared->PlaybackData(kRate)->storage);
            for (int i = 0; i < 2; ++i) {
                AudioSource s = mixer.CreateSource();
                s.SetClip(shared);
                s.SetPitch(sound ? 1.0f : 1.25f);
                s.SetLoop(true);
                s.Play();
                sources.push_back(s);
            }
        }
        const int64_t until = renders.load() + 3;
        while (renders.load() < until)
            std::this_thread::yield();
        // The scene goes: its clip first, then its sounds, some while they still sound.
        song.reset();
        for (const AudioSource& s : sources)
            mixer.DestroySource(s);
        mixer.Collect();
    }
    // Long enough for every fade to end.
    const int64_t until = renders.load() + 20;
    while (renders.load() < until)
        std::this_thread::yield();
    mixer.Collect();
    stop.store(true);
    audio.join();
    for (const auto& song : songs)
        EXPECT_TRUE(song.expired());
}

}  // namespace
}  // namespace lumo::audio
