// The real executable in headless virtual time: the AudioCheck scene's capture holds the two
// clock-scheduled clicks exactly 0.5 s apart and the pressed one within a buffer of the press.

#include "platform/audio/audio.h"
#include "support/test_support.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

namespace lumo {
namespace {

// Frames where sound begins after at least `gap` frames of silence.
std::vector<int64_t> Onsets(const audio::AudioClip& clip, int64_t gap) {
    std::vector<int64_t> onsets;
    const auto& data = clip.GetData();
    const int channels = clip.Channels();
    int64_t lastSound = -gap - 1;
    for (int64_t f = 0; f < clip.Frames(); ++f) {
        bool sound = false;
        for (int c = 0; c < channels; ++c)
            sound = sound || data[static_cast<size_t>(f * channels + c)] != 0.0f;
        if (!sound) continue;
        if (f - lastSound > gap) onsets.push_back(f);
        lastSound = f;
    }
    return onsets;
}

TEST(AudioCheckEndToEnd, ScheduledClicksLandOnTheirSamplesAndThePressFollowsAtOnce) {
    test::TempDir dir;
    auto script = dir.Write("tap.txt", "at 2.0 tap Space\n");
    auto wav = dir / "out.wav";
    auto log = dir / "log.jsonl";
    auto result =
        test::RunLumo({"--headless", "--virtual-time", "--scene", "AudioCheck", "--seconds", "3",
                       "--audio-capture", wav.string(), "--input-script", script.string(),
                       "--log-json", log.string(), "--data-dir", (dir / "data").string()});
    ASSERT_EQ(result.exitCode, 0) << result.output;
    auto messages = test::LogMessages(log);
    EXPECT_NE(std::find(messages.begin(), messages.end(),
                        "AudioCheck: clock started, click scheduled at 1.0 and 1.5"),
              messages.end());

    std::string error;
    auto clip = audio::LoadClipFile(wav, &error);
    ASSERT_NE(clip, nullptr) << error;
    ASSERT_EQ(clip->SampleRate(), 48000);
    EXPECT_EQ(clip->Frames(), 3 * 48000);
    const auto onsets = Onsets(*clip, 2400);
    ASSERT_EQ(onsets.size(), 3u);
    // The clock starts with the scene's first frame, at output time 0.
    EXPECT_EQ(onsets[0], 48000);
    EXPECT_EQ(onsets[1] - onsets[0], 24000);  // exactly 0.5 s
    const int64_t press = 2 * 48000;
    EXPECT_GE(onsets[2], press);
    EXPECT_LE(onsets[2] - press, 1024) << "within one output buffer";
}

}  // namespace
}  // namespace lumo
