/*
 * Runs three threads against one mixer and fails if a reported play position falls outside 0 to 1
 * second. The audio thread renders and feeds the clock, the main thread makes sources and shares
 * their handles through a mutex-guarded vector, and the press thread copies handles out and uses
 * them. One atomic flag ends both helper threads, which must be joined before the locals they
 * capture by reference go away.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <mutex>
#include <thread>

#include "platform/audio/audio.h"
#include "platform/audio/audio_test_util.h"

namespace lumo::audio {
namespace {

using namespace lumo::audio::testing;

// The threads of a running game at once: the audio thread renders, a press thread plays,
// stops and reads sources, and the main thread creates, configures and destroys them.
TEST(MixerThreaded, SourcesChangeWhileTheAudioThreadRenders) {
    Mixer mixer(kRate, 64);
    OutputClock clock;
    mixer.SetClock(&clock);
    std::atomic<bool> stop{false};

    std::thread audio([&] {
        std::vector<float> buffer(256 * 2);
        while (!stop.load()) {
            // Read before rendering, so it is the first frame of the block whose bounds the clock
            // then gets in seconds.
            const int64_t first = mixer.FramesRendered();
            mixer.Render(buffer.data(), 256);
            clock.OnBlock(static_cast<double>(first) / kRate,
                          static_cast<double>(first + 256) / kRate,
                          std::chrono::steady_clock::now());
            std::this_thread::yield();
        }
    });

    std::mutex handlesMutex;
    std::vector<AudioSource> handles;
    std::atomic<int> badReads{0};
    std::thread presses([&] {
        int i = 0;
        while (!stop.load()) {
            AudioSource s;
            {
                // The lock covers the vector only: the copied handle is used after its release, so
                // its source may be destroyed in between. While the vector is empty, a default
                // handle goes through the same calls.
                std::lock_guard lock(handlesMutex);
                if (!handles.empty())
                    s = handles[static_cast<size_t>(i) % handles.size()];
            }
            ++i;
            if (i % 3 == 0)
                s.Play();
            if (i % 7 == 0)
                s.Stop();
            if (i % 11 == 0)
                s.PlayScheduled(clock.Now() + 0.001);
            const double t = s.Time();
            // Written as a negation so that NaN counts as a bad read too.
            if (!(t >= 0.0 && t <= 1.0))
                badReads.fetch_add(1);
            s.IsPlaying();
            clock.Now();
        }
    });

    auto clip = Sine(kRate / 2, 440.0);
    auto other = Constant(kRate / 4, 0.3f, 1);
    for (int round = 0; round < 400; ++round) {
        AudioSource s = mixer.CreateSource();
        s.SetClip(round % 2 ? clip : other);
        s.SetPitch(0.5f + static_cast<float>(round % 5) * 0.3f);
        s.SetLoop(round % 3 == 0);
        s.SetVolume(0.5f);
        s.SetPanStereo(-0.5f);
        s.SetTime(0.1);
        s.Play();
        {
            std::lock_guard lock(handlesMutex);
            handles.push_back(s);
            if (handles.size() > 12) {
                // The 13th handle pushes out the oldest, not the one just added, so s still has
                // its source below.
                mixer.DestroySource(handles.front());
                handles.erase(handles.begin());
            }
        }
        if (round % 10 == 0)
            s.SetClip(round % 20 ? other : clip);
        s.SetScheduledEndTime(clock.Now() + 0.05);
        mixer.SetMasterVolume(round % 2 ? 1.0f : 0.8f);
        if (round % 50 == 0)
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    stop.store(true);
    presses.join();
    audio.join();
    EXPECT_EQ(badReads.load(), 0);
    for (const AudioSource& s : handles)
        mixer.DestroySource(s);
}

}  // namespace
}  // namespace lumo::audio
