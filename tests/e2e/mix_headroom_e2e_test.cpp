// Everything a scene plays, summed by the portable engine (which has no limiter), stays below
// full scale: a louder asset would clip the player's output at the busiest beats.
#include "platform/audio/audio.h"
#include "support/test_support.h"

#include <gtest/gtest.h>

#include <cmath>
#include <ostream>
#include <string>
#include <vector>

namespace lumo {
namespace {

struct HeadroomCase {
    const char* scene;
    const char* seconds;
    // A committed input script under tests/data, or written out from `inputText`; none if both
    // are empty.
    const char* inputFile;
    const char* inputText;
};

void PrintTo(const HeadroomCase& c, std::ostream* os) {
    *os << c.scene;
}

class MixHeadroom : public testing::TestWithParam<HeadroomCase> {};

TEST_P(MixHeadroom, TheCapturePeaksBelowFullScale) {
    const HeadroomCase& c = GetParam();
    test::TempDir dir;
    const auto wav = dir / "capture.wav";
    std::vector<std::string> arguments = {
        "--headless",      "--virtual-time", "--engine", "portable",   "--scene",
        c.scene,           "--seconds",      c.seconds,  "--data-dir", (dir / "data").string(),
        "--audio-capture", wav.string()};
    if (*c.inputFile != '\0') {
        arguments.push_back("--input-script");
        arguments.push_back(std::string(LUMO_TEST_DATA) + "/" + c.inputFile);
    } else if (*c.inputText != '\0') {
        arguments.push_back("--input-script");
        arguments.push_back(dir.Write("input.txt", c.inputText).string());
    }
    const test::ProcessResult result = test::RunLumo(arguments);
    ASSERT_EQ(result.exitCode, 0) << result.output;

    std::string error;
    const auto clip = audio::LoadClipFile(wav, &error);
    ASSERT_NE(clip, nullptr) << error;
    const std::vector<float>& samples = clip->GetData();
    float peak = 0;
    size_t at = 0;
    for (size_t i = 0; i < samples.size(); ++i) {
        if (std::abs(samples[i]) > peak) {
            peak = std::abs(samples[i]);
            at = i;
        }
    }
    const double seconds =
        static_cast<double>(at / static_cast<size_t>(clip->Channels())) / clip->SampleRate();
    EXPECT_LT(peak, 0.99f) << "at " << seconds << " s";
    // A capture that stayed silent would pass the limit without showing anything.
    EXPECT_GT(peak, 0.1f);
}

INSTANTIATE_TEST_SUITE_P(
    Scenes, MixHeadroom,
    testing::Values(
        // Every prompt, every response on its beat over the music, then the results of the run.
        HeadroomCase{"VezozeDera", "125", "vezoze_dera/perfect_run.txt", ""},
        // The results on their own (the Amazing sound), then on to the stage select.
        HeadroomCase{"VezozeDeraJudgement", "20", "",
                     "scene VezozeDeraJudgement\nat 14 tap Space\n"},
        HeadroomCase{"StageSelect", "30", "", ""}),
    [](const testing::TestParamInfo<HeadroomCase>& info) { return std::string(info.param.scene); });

}  // namespace
}  // namespace lumo
