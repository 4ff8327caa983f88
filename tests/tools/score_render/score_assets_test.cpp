// The sounds the build rendered from assets/audio: the game and the developer scenes rely on
// their format, their lengths and their immediate starts.

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "score_render/score.h"

namespace lumo::score {
namespace {

WavData LoadAsset(const std::string& relative) {
    std::string path = std::string(LUMO_BUILD_ASSETS) + "/audio/" + relative;
    WavData wav;
    std::string error;
    EXPECT_TRUE(ReadWav(path, &wav, &error)) << error << " (is lumo_assets built?)";
    EXPECT_EQ(wav.sampleRate, 48000) << relative;
    EXPECT_EQ(wav.channels, 2) << relative;
    EXPECT_TRUE(wav.pcm16) << relative;
    return wav;
}

int64_t Frames(const WavData& wav) {
    return static_cast<int64_t>(wav.samples.size()) / 2;
}

struct OneShotCase {
    const char* path;
    double maxSeconds;
};

class ScoreAssetOneShot : public testing::TestWithParam<OneShotCase> {};

TEST_P(ScoreAssetOneShot, IsShortAndSoundsOnItsFirstSample) {
    WavData wav = LoadAsset(GetParam().path);
    ASSERT_GE(wav.samples.size(), 2u);
    EXPECT_TRUE(wav.samples[0] != 0 || wav.samples[1] != 0);
    EXPECT_LT(static_cast<double>(Frames(wav)) / 48000.0, GetParam().maxSeconds);
}

INSTANTIATE_TEST_SUITE_P(Sounds, ScoreAssetOneShot,
                         testing::Values(OneShotCase{"dev/click.wav", 0.15},
                                         OneShotCase{"common/metronome_high.wav", 0.1},
                                         OneShotCase{"common/metronome_low.wav", 0.1}));

TEST(ScoreAssets, TimingMusicIsFortyEightBeatsAt120) {
    WavData wav = LoadAsset("dev/timing_music.wav");
    ASSERT_EQ(Frames(wav), 48 * 24000);
    // Every beat has its kick: the 10 ms after the beat are clearly louder than the 10 ms
    // before it.
    for (int beat = 1; beat < 48; ++beat) {
        int64_t at = beat * 24000;
        auto energy = [&](int64_t from, int64_t to) {
            double sum = 0.0;
            for (int64_t f = from; f < to; ++f) {
                double s = wav.samples[static_cast<size_t>(2 * f)];
                sum += s * s;
            }
            return sum;
        };
        EXPECT_GT(energy(at, at + 480), 4.0 * energy(at - 480, at)) << "beat " << beat;
    }
}

}  // namespace
}  // namespace lumo::score

