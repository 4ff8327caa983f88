/*
 * Checks the path from score text to sound: text is parsed, rendered to interleaved stereo floats
 * at 48 kHz, converted to 16-bit samples and written as WAV. Short inline scores go through Parse
 * and Render, and the measuring helpers then look at the buffer frame by frame for onsets and
 * levels. Expected positions follow from beats * 60 / tempo * 48000, so one beat at 120 bpm is
 * 24000 frames. Tests that expect sound from a drum or instrument track are skipped when no
 * default SoundFont is on disk; synth voices need none.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "score_render/score.h"

namespace lumo::score {
namespace {

bool HaveSoundFont() {
    for (const std::string& path : DefaultSoundFonts()) {
        if (std::filesystem::exists(path)) {
            return true;
        }
    }
    return false;
}

// Uses EXPECT because gtest's ASSERT macros cannot return from a function with a result. After a
// failed parse the test is marked failed but goes on with whatever score came back.
Score Parse(const std::string& text) {
    ParseResult parsed = ParseScore(text, "test.score");
    EXPECT_TRUE(parsed.ok) << (parsed.errors.empty() ? "" : parsed.errors[0].Format("error"));
    return parsed.score;
}

// Passes on the audio alone. Tests that look at warnings, the error text or options call
// RenderScore themselves.
Audio Render(const std::string& text) {
    RenderResult rendered = RenderScore(Parse(text));
    EXPECT_TRUE(rendered.ok) << rendered.error;
    return rendered.audio;
}

// The louder of the two channels, so a sound panned to one side still counts. There is no bounds
// check: `frame` must lie in 0 to Frames() - 1.
float FrameLevel(const Audio& audio, int64_t frame) {
    return std::max(std::fabs(audio.samples[static_cast<size_t>(2 * frame)]),
                    std::fabs(audio.samples[static_cast<size_t>(2 * frame + 1)]));
}

// The first frame louder than `threshold`, or -1.
int64_t Onset(const Audio& audio, float threshold) {
    for (int64_t f = 0; f < audio.Frames(); ++f) {
        // Strictly greater, so a threshold of 0 finds the first sample that is not exactly zero.
        if (FrameLevel(audio, f) > threshold) {
            return f;
        }
    }
    return -1;
}

// Root mean square over both channels of the half-open range [from, to). `to` must be greater than
// `from`, or the division is 0 / 0, and must not exceed Frames().
double Rms(const Audio& audio, int64_t from, int64_t to) {
    double sum = 0.0;
    for (int64_t f = from; f < to; ++f) {
        double l = audio.samples[static_cast<size_t>(2 * f)];
        double r = audio.samples[static_cast<size_t>(2 * f + 1)];
        sum += l * l + r * r;
    }
    return std::sqrt(sum / static_cast<double>(2 * (to - from)));
}

struct LengthCase {
    const char* name;
    const char* header;
    // True picks a General MIDI track, which needs a SoundFont; false picks a synth voice.
    bool instruments;
    int64_t frames;
};

class ScoreRenderLength : public testing::TestWithParam<LengthCase> {};

TEST_P(ScoreRenderLength, IsExactlyTheBeatsPlusTheTail) {
    const LengthCase& c = GetParam();
    if (c.instruments && !HaveSoundFont()) {
        GTEST_SKIP() << "no General MIDI SoundFont installed";
    }
    std::string tracks = c.instruments ? "track p program 1 {\n  at 0 C4 1\n}\n"
                                       : "synth s sine {\n  at 0 C4 1\n}\n";
    Audio audio = Render(std::string(c.header) + tracks);
    EXPECT_EQ(audio.Frames(), c.frames);
    EXPECT_EQ(audio.samples.size(), static_cast<size_t>(c.frames) * kChannels);
}

// The beats are rounded to the nearest frame: 48 beats at 130 bpm make 1063384.6 frames, hence
// 1063385. The tail is in seconds whatever the tempo, so 1.2 adds 57600 frames and 0.001 adds 48.
INSTANTIATE_TEST_SUITE_P(
    Cases, ScoreRenderLength,
    testing::Values(
        LengthCase{"Instrument", "tempo 120\nlength 4\n", true, 96000},
        LengthCase{"Voice", "tempo 120\nlength 4\n", false, 96000},
        LengthCase{"RoundedBeats", "tempo 130\nlength 48\n", false, 1063385},
        LengthCase{"InstrumentTail", "tempo 110\nlength 16\ntail 1.2\n", true, 418909 + 57600},
        LengthCase{"ShortTail", "tempo 120\nlength 0.25\ntail 0.001\n", false, 6000 + 48}),
    [](const testing::TestParamInfo<LengthCase>& info) { return std::string(info.param.name); });

TEST(ScoreRender, DrumHitAtBeatFourLandsAtTwoSeconds) {
    if (!HaveSoundFont()) {
        GTEST_SKIP() << "no General MIDI SoundFont installed";
    }
    Audio audio = Render("tempo 120\nlength 6\ngain 0\ntrack d drums {\n  at 4 kick\n}\n");
    // Gain 0 keeps the level as rendered, so this threshold is not shifted by normalizing. The
    // 0.003 s allowed below is 144 frames, a little over two 64-frame blocks.
    int64_t onset = Onset(audio, 1e-4f);
    ASSERT_GE(onset, 0);
    // FluidSynth starts notes on 64-frame blocks and the sample has its own short attack.
    EXPECT_NEAR(static_cast<double>(onset) / kSampleRate, 2.0, 0.003);
}

TEST(ScoreRender, SynthVoiceStartsOnItsExactFrame) {
    // 1.5 beats at 100 bpm: frame 43200. White noise is non-zero on its first sample.
    Audio audio = Render("tempo 100\nlength 4\nsynth n noise {\n  at 1.5 24000hz 0.5\n}\n");
    // With a zero threshold, a single non-zero sample before the note would fail this too.
    EXPECT_EQ(Onset(audio, 0.0f), 43200);
}

struct TrimCase {
    const char* name;
    const char* settings;
    const char* tracks;
    bool instruments;
};

class ScoreRenderTrim : public testing::TestWithParam<TrimCase> {};

TEST_P(ScoreRenderTrim, OneShotStartsOnItsFirstSample) {
    const TrimCase& c = GetParam();
    if (c.instruments && !HaveSoundFont()) {
        GTEST_SKIP() << "no General MIDI SoundFont installed";
    }
    std::string header = "tempo 120\nlength 2\n";
    // The score is kept, not just its audio, because FrameCount() gives the untrimmed length to
    // compare with. Here that is 2 beats, or 48000 frames.
    Score score = Parse(header + c.settings + c.tracks);
    RenderResult rendered = RenderScore(score);
    ASSERT_TRUE(rendered.ok) << rendered.error;
    std::vector<int16_t> pcm = ToPcm16(rendered.audio);
    ASSERT_GE(pcm.size(), 2u);
    // Tested after conversion to 16 bits, since a float can be above zero and still round to a
    // silent 0.
    EXPECT_TRUE(pcm[0] != 0 || pcm[1] != 0) << "first frame " << pcm[0] << " " << pcm[1];
    // The silence before the note (half a beat, 12000 frames) is gone.
    EXPECT_LE(rendered.audio.Frames(), score.FrameCount() - 12000);
    // At most 480 frames (10 ms) more may go, to cover a slow attack. The trimmed length must
    // therefore be above 35520 and no more than 36000.
    EXPECT_GT(rendered.audio.Frames(), score.FrameCount() - 12000 - 480);
}

// In the last case -100 dB is an amplitude of 0.00001, about a third of one 16-bit step (1/32767),
// so the threshold alone would keep frames that round to 0.
INSTANTIATE_TEST_SUITE_P(
    Cases, ScoreRenderTrim,
    testing::Values(
        TrimCase{"Drum", "trim start\n", "track d drums {\n  at 0.5 snare\n}\n", true},
        TrimCase{"Piano", "trim start\n", "track p program 1 {\n  at 0.5 C5 0.5\n}\n", true},
        TrimCase{"SineVoice", "trim start\n", "synth s sine {\n  at 0.5 A5 0.5\n}\n", false},
        // A threshold below one 16-bit step must still keep a first sample that is heard.
        TrimCase{"QuietWithLowThreshold", "normalize -40\ntrim start -100\n",
                 "synth s sine attack 0.01 {\n  at 0.5 A3 0.5\n}\n", false}),
    [](const testing::TestParamInfo<TrimCase>& info) { return std::string(info.param.name); });

// A score without tracks has no first sound to trim to, so its one beat keeps all 24000 frames and
// the render succeeds with a warning.
TEST(ScoreRender, TrimmingSilenceKeepsItWhole) {
    RenderResult rendered = RenderScore(Parse("tempo 120\nlength 1\ntrim start\n"));
    ASSERT_TRUE(rendered.ok);
    EXPECT_EQ(rendered.audio.Frames(), 24000);
    ASSERT_FALSE(rendered.warnings.empty());
    EXPECT_NE(rendered.warnings[0].find("silence"), std::string::npos);
}

// The score sets neither gain nor normalize, so this pins the default level. The quiet 0.1 voice
// has to be raised to 32767 * 0.891, which is about 29204.
TEST(ScoreRender, NormalizesThePeakToMinusOneDb) {
    Audio audio = Render("synth s saw volume 0.1 {\n  at 0 C4 2\n}\n");
    std::vector<int16_t> pcm = ToPcm16(audio);
    int peak = 0;
    for (int16_t s : pcm) {
        peak = std::max(peak, std::abs(static_cast<int>(s)));
    }
    EXPECT_NEAR(peak, 32767.0 * std::pow(10.0, -1.0 / 20.0), 1.0);
}

TEST(ScoreRender, GainKeepsTheLevelAsWritten) {
    // Volume 0.5 at full velocity, panned hard left: a 0.5 peak on the left, nothing right.
    Audio audio = Render(
        "gain 0\nsynth s square attack 0 sustain 1 volume 0.5 pan -1 {\n  at 0 100hz 2 vel "
        "127\n}\n");
    // The channels are measured apart because FrameLevel would hide which side the sound is on.
    float left = 0.0f;
    float right = 0.0f;
    for (int64_t f = 0; f < audio.Frames(); ++f) {
        left = std::max(left, std::fabs(audio.samples[static_cast<size_t>(2 * f)]));
        right = std::max(right, std::fabs(audio.samples[static_cast<size_t>(2 * f + 1)]));
    }
    EXPECT_NEAR(left, 0.5f, 0.02f);
    EXPECT_LT(right, 1e-6f);
}

// 12 dB is a factor of about 4, which drives the square past full scale. That is a warning and not
// an error: `ok` stays true and the samples are held at 32767.
TEST(ScoreRender, ClippingGainIsReported) {
    RenderResult rendered =
        RenderScore(Parse("gain 12\nsynth s square sustain 1 {\n  at 0 100hz 1 vel 127\n}\n"));
    ASSERT_TRUE(rendered.ok);
    ASSERT_FALSE(rendered.warnings.empty());
    EXPECT_NE(rendered.warnings[0].find("clips"), std::string::npos);
    std::vector<int16_t> pcm = ToPcm16(rendered.audio);
    EXPECT_EQ(*std::max_element(pcm.begin(), pcm.end()), 32767);
}

TEST(ScoreRender, RestrikingASoundingKeyIsNotCutShortByTheEarlierNote) {
    if (!HaveSoundFont()) {
        GTEST_SKIP() << "no General MIDI SoundFont installed";
    }
    // The first C4 ends at beat 1, while the second, struck at 0.5, lasts until 2.5.
    std::string header = "tempo 120\nlength 3\ngain 0\ntrack p program flute {\n";
    // Both renders use gain 0; normalizing would scale each by its own peak and spoil the
    // comparison.
    Audio both = Render(header + "  at 0 C4 1\n  at 0.5 C4 2\n}\n");
    Audio alone = Render(header + "  at 0.5 C4 2\n}\n");
    // Between beats 1.5 and 2 both renders should hold the second note.
    double heldBoth = Rms(both, 36000, 48000);
    // Frames 36000 to 48000 come after the first note's end at frame 24000 and before the second's
    // at 60000. The alone render must be audible there, or the ratio would say nothing.
    double heldAlone = Rms(alone, 36000, 48000);
    ASSERT_GT(heldAlone, 1e-3);
    EXPECT_GT(heldBoth, 0.5 * heldAlone);
}

TEST(ScoreRender, AMissingSoundFontIsAnError) {
    RenderOptions options;
    // The path does not exist on purpose, so the result is the same with or without an installed
    // SoundFont and no skip is needed.
    options.soundFonts = {"/nonexistent/none.sf2"};
    RenderResult rendered = RenderScore(Parse("track p program 1 {\n  at 0 C4 1\n}\n"), options);
    EXPECT_FALSE(rendered.ok);
    EXPECT_NE(rendered.error.find("SoundFont"), std::string::npos);
    // Synthesised voices need none.
    EXPECT_TRUE(RenderScore(Parse("synth s sine {\n  at 0 C4 1\n}\n"), options).ok);
}

// Mixes a repeated pattern, drums, chords, noise, pitch slides and filters, so that many parts of
// the renderer take part in the repeat test. The two-beat groove played four times fills the 8
// beats.
const char* kMixedScore =
    "tempo 110\nlength 8\ntail 0.5\n"
    "pattern groove length 2 {\n  at 0,1 kick\n  at 0.5,1.5 closed_hi_hat 0.25 vel 60\n}\n"
    "track d drums {\n  play groove x4\n}\n"
    "track p program marimba pan 0.3 {\n  at 0,2,4,6 C5:maj 1\n}\n"
    "synth w noise attack 0.05 decay 0.3 sustain 0 lowpass 500>6000 {\n"
    "  at 1 24000hz 1\n  at 5 2000hz>200hz 1\n}\n"
    "synth z saw lowpass 3000 volume 0.4 pan -0.5 {\n  at 3 C4>C6 1\n}\n";

// A file that cannot be opened gives an empty vector, so assert that the write succeeded before
// comparing.
std::vector<char> FileBytes(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

TEST(ScoreRender, TheSameScoreGivesTheSameBytes) {
    if (!HaveSoundFont()) {
        GTEST_SKIP() << "no General MIDI SoundFont installed";
    }
    // Parsed once and rendered twice, so a difference can only come from rendering or what follows
    // it.
    Score score = Parse(kMixedScore);
    RenderResult first = RenderScore(score);
    RenderResult second = RenderScore(score);
    ASSERT_TRUE(first.ok && second.ok);
    std::vector<int16_t> a = ToPcm16(first.audio);
    std::vector<int16_t> b = ToPcm16(second.audio);
    ASSERT_EQ(a.size(), b.size());
    EXPECT_TRUE(a == b);

    std::filesystem::path dir = testing::TempDir();
    std::filesystem::path one = dir / "lumo_score_same_1.wav";
    std::filesystem::path two = dir / "lumo_score_same_2.wav";
    std::string error;
    ASSERT_TRUE(WriteWav(a, one.string(), &error)) << error;
    ASSERT_TRUE(WriteWav(b, two.string(), &error)) << error;
    EXPECT_TRUE(FileBytes(one) == FileBytes(two));
    std::filesystem::remove(one);
    std::filesystem::remove(two);
}

TEST(ScoreWav, RoundTripsAs16BitStereoAt48k) {
    // Four stereo frames, with both 16-bit extremes and the smallest steps around zero.
    std::vector<int16_t> pcm = {0, 1, -1, 32767, -32768, 1234, 0, -5};
    std::filesystem::path path = std::filesystem::path(testing::TempDir()) / "lumo_score_rt.wav";
    std::string error;
    ASSERT_TRUE(WriteWav(pcm, path.string(), &error)) << error;
    // No ".part" file may remain beside the finished one.
    EXPECT_FALSE(std::filesystem::exists(path.string() + ".part"));
    WavData wav;
    ASSERT_TRUE(ReadWav(path.string(), &wav, &error)) << error;
    EXPECT_EQ(wav.sampleRate, 48000);
    EXPECT_EQ(wav.channels, 2);
    EXPECT_TRUE(wav.pcm16);
    EXPECT_EQ(wav.samples, pcm);
    std::filesystem::remove(path);
}

TEST(ScoreWav, AFailedWriteLeavesNoFile) {
    std::filesystem::path path = "/nonexistent/dir/out.wav";
    std::string error;
    EXPECT_FALSE(WriteWav({0, 0}, path.string(), &error));
    EXPECT_FALSE(error.empty());
    EXPECT_FALSE(std::filesystem::exists(path));
}

// The scale is 32767 both ways, so -1.0 gives -32767 while -2.0 is clamped to -32768. 0.5 gives
// 16383.5, which rounds to 16384.
TEST(ScoreWav, ConversionRoundsAndClamps) {
    Audio audio;
    audio.samples = {0.0f, 1.0f, -1.0f, 2.0f, -2.0f, 0.5f};
    EXPECT_EQ(ToPcm16(audio), (std::vector<int16_t>{0, 32767, -32767, 32767, -32768, 16384}));
}

}  // namespace
}  // namespace lumo::score

