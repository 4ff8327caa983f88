// A long clip converts in segments on their own threads; the joins must not be heard.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

#include "platform/audio/resample.h"

namespace lumo::audio::detail {
namespace {

// Broadband noise with a loud tone over it: every frequency the filter passes is in play.
std::vector<float> Song(int64_t frames, int channels, int rate) {
    std::vector<float> data(static_cast<size_t>(frames * channels));
    uint32_t state = 777;
    for (int64_t i = 0; i < frames; ++i) {
        const double tone = 0.5 * std::sin(2 * M_PI * 997.0 * static_cast<double>(i) / rate);
        for (int c = 0; c < channels; ++c) {
            state = state * 1664525u + 1013904223u;
            const double noise = static_cast<double>(state >> 8) / (1u << 24) - 0.5;
            data[static_cast<size_t>(i * channels + c)] = static_cast<float>(tone + 0.4 * noise);
        }
    }
    return data;
}

TEST(ResampleThreaded, SegmentedConversionMatchesOnePassBelowSixteenBitQuantisation) {
    const struct {
        int channels;
        int from;
        int to;
    } cases[] = {
        {2, 44100, 48000},  // a song at CD rate on a 48 kHz device
        {1, 22050, 48000}, {2, 48000, 44100},
        {2, 32000, 48000}, {2, 44100, 48001},  // no small common measure: converted in one pass
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.channels << " ch " << c.from << " -> " << c.to);
        const int64_t frames = int64_t{c.from} * 40 + 123;
        const std::vector<float> in = Song(frames, c.channels, c.from);
        const std::vector<float> whole = ResampleOnePass(in, c.channels, frames, c.from, c.to);
        const std::vector<float> split = Resample(in, c.channels, frames, c.from, c.to);
        ASSERT_EQ(split.size(), whole.size());
        ASSERT_EQ(whole.size(),
                  static_cast<size_t>(std::llround(static_cast<double>(frames) * c.to / c.from)) *
                      c.channels);
        double worst = 0;
        for (size_t i = 0; i < whole.size(); ++i)
            worst = std::max(worst, static_cast<double>(std::abs(split[i] - whole[i])));
        // A few float roundings (-120 dB): a thirtieth of one 16-bit step, far below hearing.
        EXPECT_LT(worst, 1e-6) << "worst difference " << worst;
    }
}

}  // namespace
}  // namespace lumo::audio::detail
