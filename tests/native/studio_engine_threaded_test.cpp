// Sounds loaded as 16-bit data while the output thread renders them and a press thread starts
// them: the samples are read where they were handed over, and freed once unloaded.

#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <thread>
#include <vector>

#include "core/studio_engine.h"

namespace lumostudio {
namespace {

constexpr int kRate = 48000;

// Makes a stereo 16-bit sine, low byte first and equal in both channels. Its peak is 12000 /
// 32767, about 0.37, which the final check on `loudest` builds on.
std::vector<uint8_t> Tone(size_t frames, double hz, int rate) {
    std::vector<uint8_t> pcm(frames * 4);
    for (size_t f = 0; f < frames; ++f) {
        const auto k =
            static_cast<int16_t>(std::lround(12000 * std::sin(6.283185307179586 * hz * f / rate)));
        for (int c = 0; c < 2; ++c) {
            pcm[4 * f + 2 * c] = static_cast<uint8_t>(static_cast<uint16_t>(k) & 0xff);
            pcm[4 * f + 2 * c + 1] = static_cast<uint8_t>(static_cast<uint16_t>(k) >> 8);
        }
    }
    return pcm;
}

TEST(StudioEngineThreaded, DataLoadedAndUnloadedWhileTheOutputAndPressesPlayIt) {
    StudioEngine engine(kRate, {}, 64);
    std::atomic<bool> stop{false};
    std::atomic<int64_t> renders{0};
    std::atomic<float> loudest{0};
    std::thread output([&] {
        std::vector<float> block(256 * 2);
        while (!stop.load()) {
            engine.Render(block.data(), 256);
            float peak = 0;
            for (float s : block)
                peak = std::max(peak, std::fabs(s));
            // Only this thread writes `loudest`, so a load followed by a store loses no peak.
            if (peak > loudest.load()) loudest.store(peak);
            engine.Clock().SetFixed(static_cast<double>(engine.FramesRendered()) / kRate);
            renders.fetch_add(1);
            std::this_thread::yield();
        }
    });
    std::atomic<uint32_t> pressed{kInvalidId};
    std::thread presses([&] {
        while (!stop.load()) {
            const uint32_t id = pressed.load();
            // The id may have been read just before it was cleared, so Play can come after Unload
            // and must cope with an id that is gone.
            if (id != kInvalidId) engine.Play(id);
            std::this_thread::yield();
        }
    });

    for (int round = 0; round < 30; ++round) {
        // Every third sound at another rate, resampled for the output.
        const int rate = round % 3 ? kRate : 44100;
        const std::vector<uint8_t> pcm = Tone(2000 + 97 * round, 330.0 + round, rate);
        const uint32_t id = engine.LoadData(pcm.data(), static_cast<uint32_t>(pcm.size()),
                                            static_cast<uint32_t>(rate), round % 3);
        ASSERT_NE(id, kInvalidId);
        // The remainders mix the settings: round 0 is resampled, faster, looped and ducking on bus
        // 0, while round 1 is plain on bus 1.
        engine.SetSpeed(id, round % 2 ? 1.0f : 1.3f);
        engine.SetLoop(id, round % 4 == 0);
        engine.SetDuckMusic(id, round % 5 == 0);
        pressed.store(id);
        // A block may be under way when the count is read, so three more renders mean at least two
        // whole blocks after the sound was set up.
        const int64_t until = renders.load() + 3;
        while (renders.load() < until) {
            engine.Tick();
            std::this_thread::yield();
        }
        pressed.store(kInvalidId);
        engine.Unload(id);
        engine.Tick();
    }
    // Both loops end only on `stop`, so it is set before the joins, after which `loudest` is
    // final.
    stop.store(true);
    presses.join();
    output.join();
    EXPECT_GT(loudest.load(), 0.2f);
}

}  // namespace
}  // namespace lumostudio
