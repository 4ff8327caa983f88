/*
 * Drives the mixer offline, without an audio device, and checks its output frame by frame together
 * with the state its sources report. Nearly every test creates a source, gives it a clip of known
 * samples, issues commands and calls RenderFrames, which is also what moves the mixer's time
 * forward. Commands given between two renders take effect in the next one, while reads such as
 * IsPlaying and Time must reflect them at once. Frame numbers in the checks are therefore offsets
 * from the render that produced the buffer, not from the mixer's start.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "platform/audio/audio.h"
#include "platform/audio/audio_test_util.h"
#include "platform/log/log.h"

namespace lumo::audio {
namespace {

using namespace lumo::audio::testing;

// Rounds to the nearest frame, as the mixer is expected to: 0.0123456 s * 48000 is 592.59, so
// frame 593.
int64_t FrameOf(double seconds) {
    return std::llround(seconds * kRate);
}

// A stereo clip whose left channel is `left` and right channel `right` throughout.
std::shared_ptr<AudioClip> Channels(int64_t frames, float left, float right) {
    std::vector<float> data(static_cast<size_t>(frames) * 2);
    for (int64_t i = 0; i < frames; ++i) {
        data[i * 2] = left;
        data[i * 2 + 1] = right;
    }
    return AudioClip::Create("channels", 2, kRate, std::move(data));
}

// Each test gets a fresh mixer whose time starts at frame 0, so in a first render a scheduled time
// in seconds times kRate is directly an index into the output.
class MixerTest : public ::testing::Test {
protected:
    Mixer mixer{kRate};
    AudioSource Source(std::shared_ptr<AudioClip> clip) {
        AudioSource s = mixer.CreateSource();
        s.SetClip(std::move(clip));
        return s;
    }
};

// [SECTION] Timing

struct StartCase {
    double time;
    int block;
};

class ScheduledStart : public ::testing::TestWithParam<StartCase> {};

TEST_P(ScheduledStart, FirstSampleLandsOnRoundedFrame) {
    Mixer mixer(kRate);
    AudioSource s = mixer.CreateSource();
    s.SetClip(Constant(kRate));
    s.PlayScheduled(GetParam().time);
    const auto out = RenderFrames(mixer, FrameOf(GetParam().time) + 1000, GetParam().block);
    const int64_t expected = FrameOf(GetParam().time);
    EXPECT_EQ(FirstNonZero(out), expected);
    // Full level on the very first frame: a start from the clip's beginning gets no ramp-in,
    // unlike a start inside the clip.
    EXPECT_EQ(Left(out, expected), 1.0f);
    EXPECT_EQ(Right(out, expected), 1.0f);
    EXPECT_EQ(Left(out, expected + 500), 1.0f);
}

// The same start time is tried with different blocks so that it falls at different offsets: frame
// 593 is 81 frames into a block of 256 but 11 into a block of 97. With blocks of 4800, the start
// at frame 4800 is the first frame of the second block.
INSTANTIATE_TEST_SUITE_P(Mixer, ScheduledStart,
                         ::testing::Values(StartCase{0.1, 256}, StartCase{0.0123456, 256},
                                           StartCase{0.0123456, 97},
                                           StartCase{100.5 / kRate, 64},     // half a frame
                                           StartCase{4800.0 / kRate, 4800},  // block boundary
                                           StartCase{0.25, 1}));

TEST_F(MixerTest, ScheduledEndFadesFromItsFrame) {
    AudioSource s = Source(Constant(kRate));
    s.Play();
    const double end = 0.0304321;
    s.SetScheduledEndTime(end);
    const auto out = RenderFrames(mixer, 4800, 100);
    // 0.0304321 s is frame 1460.74, so the fade begins at 1461. The end frame itself is already
    // attenuated, by about 1/144, and frame e + 143 is the first that must be silent.
    const int64_t e = FrameOf(end);
    EXPECT_EQ(Left(out, e - 1), 1.0f);
    EXPECT_LT(Left(out, e), 1.0f);
    EXPECT_GT(Left(out, e), 0.95f);
    EXPECT_LE(MaxStep(out, 0, e - 1, e + kFadeFrames), 1.0f / kFadeFrames + 1e-5f);
    for (int64_t f = e + kFadeFrames - 1; f < 4800; ++f)
        ASSERT_EQ(Left(out, f), 0.0f) << f;
    EXPECT_FALSE(s.IsPlaying());
}

TEST_F(MixerTest, CancelledEndLetsTheSourcePlayOn) {
    // Cancelled before the audio thread saw the end, and after it did.
    for (bool renderedBetween : {false, true}) {
        AudioSource s = Source(Constant(kRate));
        s.Play();
        // Both passes share one mixer, so the end is set relative to the frames rendered so far,
        // 480 frames ahead. Rendering 100 frames in between shows the audio thread the end without
        // reaching it.
        s.SetScheduledEndTime(mixer.FramesRendered() / double{kRate} + 0.01);
        if (renderedBetween) RenderFrames(mixer, 100);
        s.CancelScheduledEnd();
        const auto out = RenderFrames(mixer, 4800);
        EXPECT_EQ(Left(out, 4799), 1.0f) << renderedBetween;
        EXPECT_TRUE(s.IsPlaying());
        s.Stop();
        // Lets the 144-frame stop fade run out, so this source adds nothing to the next pass's
        // output.
        RenderFrames(mixer, 480);
    }
}

TEST_F(MixerTest, StartAlreadyRenderedStartsAtOnce) {
    // Long after its time (2 s): it just starts, from its beginning.
    AudioSource s = Source(Constant(kRate));
    // Renders 100800 frames, which puts the start at frame 2400 behind by 98400. Catching up by
    // that much would land beyond the end of the one-second clip, so full level at frame 0 shows
    // that playback began at the clip's start.
    RenderFrames(mixer, 2 * kRate + 4800);
    s.PlayScheduled(0.05);
    const auto out = RenderFrames(mixer, 256);
    EXPECT_EQ(Left(out, 0), 1.0f);
}

TEST_F(MixerTest, SlightlyLateStartCatchesUpWithItsTimeline) {
    // A ramp clip whose sample n reads n / kRate: 2400 frames late, it resumes at sample 2400
    // (after the short ramp-in), so it stays in step with the clock it was scheduled on.
    AudioSource s = Source(Ramp(kRate, 1.0f / kRate));
    RenderFrames(mixer, 4800);
    s.PlayScheduled(0.05);  // frame 2400, already rendered
    const auto out = RenderFrames(mixer, 1024);
    const int settled = 512;  // well past the ramp-in
    // Output frame 512 is 2912 frames after the scheduled start, so the ramp should read 2912 /
    // 48000, about 0.0607. Starting from the clip's beginning would give 0.0107 instead.
    EXPECT_NEAR(Left(out, settled), (2400.0f + settled) / kRate, 1e-4f);
}

TEST_F(MixerTest, StartAndEndBothRenderedPlayNothing) {
    AudioSource s = Source(Constant(kRate));
    RenderFrames(mixer, 4800);
    // The start at frame 480 and the end at frame 960 both lie before frame 4800, so the whole
    // span has passed. Catching up must not turn that into a short burst of sound.
    s.PlayScheduled(0.01);
    s.SetScheduledEndTime(0.02);
    const auto out = RenderFrames(mixer, 1024);
    EXPECT_EQ(FirstNonZero(out), -1);
    EXPECT_FALSE(s.IsPlaying());
}

// Two sources taking turns, each start ending the previous one, as the engine's scheduler
// drives them: one in the left channel, one in the right.
TEST_F(MixerTest, AlternatingSourcesLeaveNoGap) {
    AudioSource a = Source(Channels(kRate, 1.0f, 0.0f));
    AudioSource b = Source(Channels(kRate, 0.0f, 1.0f));
    // These round to frames 485, 1210 and 1934. Each render below stops before the next switch, so
    // each new start is still in the future when it is scheduled.
    const double t1 = 0.0101, t2 = 0.0252, t3 = 0.0403;
    a.PlayScheduled(t1);
    a.SetScheduledEndTime(t2);
    auto out = RenderFrames(mixer, FrameOf(t1) + 300);
    b.PlayScheduled(t2);
    b.SetScheduledEndTime(t3);
    // `out.size() / 2` is the number of frames so far, so this render runs from frame 785 to 1510.
    // By then `a` has ended at 1210 and faded out by 1354, which leaves it free to be scheduled
    // again for t3.
    auto more = RenderFrames(mixer, FrameOf(t2) + 300 - static_cast<int64_t>(out.size() / 2));
    out.insert(out.end(), more.begin(), more.end());
    a.PlayScheduled(t3);
    more = RenderFrames(mixer, FrameOf(0.06) - static_cast<int64_t>(out.size() / 2));
    out.insert(out.end(), more.begin(), more.end());

    const int64_t s1 = FrameOf(t1), s2 = FrameOf(t2), s3 = FrameOf(t3);
    EXPECT_EQ(Left(out, s1 - 1), 0.0f);
    EXPECT_EQ(Left(out, s1), 1.0f);
    EXPECT_EQ(Left(out, s2 - 1), 1.0f);
    EXPECT_EQ(Right(out, s2 - 1), 0.0f);
    EXPECT_EQ(Right(out, s2), 1.0f);
    EXPECT_EQ(Right(out, s3 - 1), 1.0f);
    EXPECT_EQ(Left(out, s3), 1.0f);
    for (int64_t f = s1; f < FrameOf(0.06); ++f) {
        // The new source enters at full level while the old one fades over it, so the sum may rise
        // above 1 during a switch. Only a gap can bring it below 1.
        ASSERT_GE(Left(out, f) + Right(out, f), 1.0f - 1e-6f) << "gap at frame " << f;
    }
}

TEST_F(MixerTest, ScheduledStartRestartsAPlayingSource) {
    AudioSource s = Source(Ramp(kRate, 1.0f / kRate));
    s.Play();
    RenderFrames(mixer, 1000);
    const double t = 2000.0 / kRate;
    s.PlayScheduled(t);
    // This buffer covers mixer frames 1000 to 2999, so index 999 is frame 1999, the last before
    // the restart, and 1000 frames of the new instance follow it.
    const auto out = RenderFrames(mixer, 2000);
    EXPECT_NEAR(Left(out, 999), 1999.0f / kRate, 1e-6);  // the old instance plays up to t
    EXPECT_TRUE(s.IsPlaying());
    EXPECT_NEAR(s.Time(), 1000.0 / kRate, 1e-9);  // and the new one from 0 at t
}

// [SECTION] Pitch, time and position

struct PitchCase {
    float pitch;
};

class PitchReads : public ::testing::TestWithParam<PitchCase> {};

TEST_P(PitchReads, RampSamplesAtPitchPositions) {
    // A power of two keeps each sample exact in float, so what the tolerance covers is
    // interpolation and not the clip. At pitch 2 the 2000 output frames read up to position 3998,
    // well inside the 8192 frames.
    const float step = 1.0f / 8192;
    Mixer mixer(kRate);
    AudioSource s = mixer.CreateSource();
    s.SetClip(Ramp(8192, step));
    s.SetPitch(GetParam().pitch);
    s.Play();
    const auto out = RenderFrames(mixer, 2000, 128);
    EXPECT_EQ(Left(out, 0), 0.0f);
    // The first frames are left out because the cubic there wants a sample from before the clip.
    // At pitch 0.5, output frame 1 reads position 0.5, whose left outer neighbour is sample -1, so
    // the result need not lie on the line.
    for (int64_t k = 4; k < 2000; ++k) {
        // Cubic interpolation is exact on a straight line.
        ASSERT_NEAR(Left(out, k), static_cast<float>(k) * GetParam().pitch * step, 2e-6) << k;
    }
    EXPECT_NEAR(s.Time(), 2000.0 * GetParam().pitch / kRate, 1e-9);
}

INSTANTIATE_TEST_SUITE_P(Mixer, PitchReads,
                         ::testing::Values(PitchCase{2.0f}, PitchCase{0.5f}, PitchCase{1.37f},
                                           PitchCase{1.0f}));

// Each channel of a clip of noise, at pitches that move on by one, two and many frames, in floats
// and read through 16 bits: every output frame is the cubic through its own four neighbours.
TEST(MixerPitch, EachChannelInterpolatesItsOwnFourNeighbours) {
    std::vector<float> noise(4000 * 2);
    uint32_t state = 4242;
    for (auto& v : noise) {
        // A fixed seed and generator give the same noise on each run, so a failure can be
        // reproduced.
        state = state * 1664525u + 1013904223u;
        // Values lie within about ±0.5 and are rounded to multiples of 1/32768, so they fit the
        // 16-bit grid and both clips can be held to the same expected output.
        v = std::round((static_cast<float>(state >> 8) / (1u << 24) - 0.5f) * 32768.0f) / 32768.0f;
    }
    const std::shared_ptr<const AudioClip> floats = AudioClip::Create("noise", 2, kRate, noise);
    const std::shared_ptr<const AudioClip> clips[] = {floats,
                                                      AudioClip::Pcm16Of("sound", floats, true)};
    // The Catmull-Rom cubic between x0 and x1, with xm1 and x2 as outer neighbours: t = 0 gives x0
    // and t = 1 gives x1. It is written out here so the expected value does not come from the
    // mixer's own code.
    auto hermite = [](float xm1, float x0, float x1, float x2, float t) {
        const float c1 = 0.5f * (x1 - xm1);
        const float c2 = xm1 - 2.5f * x0 + 2.0f * x1 - 0.5f * x2;
        const float c3 = 0.5f * (x2 - xm1) + 1.5f * (x0 - x1);
        return ((c3 * t + c2) * t + c1) * t + x0;
    };
    for (const auto& clip : clips) {
        const std::vector<float>& x = clip->GetData();
        for (float pitch : {0.61f, 1.37f, 2.0f, 5.3f}) {
            SCOPED_TRACE(::testing::Message() << clip->Name() << " at pitch " << pitch);
            Mixer mixer(kRate);
            AudioSource s = mixer.CreateSource();
            s.SetClip(clip);
            s.SetPitch(pitch);
            s.Play();
            // Keeps positions below 3900, so `j + 2` stays inside the 4000 frames. At pitch 5.3
            // this is 735 output frames, the last reading near position 3890.
            const int64_t frames = static_cast<int64_t>(3900 / pitch);
            const auto out = RenderFrames(mixer, frames, 256);
            for (int64_t k = 1; k < frames; ++k) {
                const double pos = static_cast<double>(k) * pitch;
                const auto j = static_cast<int64_t>(pos);
                // Below position 1 the left outer neighbour would be frame -1, which `at` cannot
                // index.
                if (j < 1) continue;
                const auto t = static_cast<float>(pos - static_cast<double>(j));
                for (int c = 0; c < 2; ++c) {
                    auto at = [&](int64_t f) { return x[static_cast<size_t>(f * 2 + c)]; };
                    const float want = hermite(at(j - 1), at(j), at(j + 1), at(j + 2), t);
                    ASSERT_NEAR(c == 0 ? Left(out, k) : Right(out, k), want, 1e-4)
                        << "frame " << k << " channel " << c;
                }
            }
        }
    }
}

TEST_F(MixerTest, TimeIsContinuousBetweenRenders) {
    OutputClock clock;
    mixer.SetClock(&clock);
    AudioSource s = Source(Constant(kRate * 4));
    s.SetPitch(1.5f);
    s.Play();
    for (int block = 1; block <= 20; ++block) {
        RenderFrames(mixer, 256, 256);
        const int64_t end = block * 256;
        // Reads follow the output clock inside a rendered buffer, not just at its ends.
        for (int64_t at : {end - 200, end - 128, end - 1, end}) {
            // With the clock held at a frame inside the last block, Time must be worked out for
            // that frame. In the first block, frame 56 at pitch 1.5 gives 84 clip frames, or
            // 0.00175 s.
            clock.SetFixed(static_cast<double>(at) / kRate);
            ASSERT_NEAR(s.Time(), at * 1.5 / kRate, 1e-9) << at;
        }
    }
}

TEST_F(MixerTest, StartInsideARenderedBufferReadsItsStartTime) {
    OutputClock clock;
    mixer.SetClock(&clock);
    AudioSource s = Source(Constant(kRate));
    s.SetTime(0.5);
    s.PlayScheduled(300.0 / kRate);
    RenderFrames(mixer, 512, 512);
    // The whole buffer, start included, is already rendered, but the listener is only at frame
    // 100. The source has to report its set position until the clock passes frame 300; at frame
    // 400 it has advanced by 100 frames.
    clock.SetFixed(100.0 / kRate);  // before the start frame
    EXPECT_TRUE(s.IsPlaying());
    EXPECT_DOUBLE_EQ(s.Time(), 0.5);
    clock.SetFixed(400.0 / kRate);
    EXPECT_NEAR(s.Time(), 0.5 + 100.0 / kRate, 1e-9);
}

TEST_F(MixerTest, PositionScalesWithPitch) {
    AudioSource s = Source(Constant(kRate * 2));
    s.SetPitch(1.5f);
    s.SetTime(0.25);
    EXPECT_DOUBLE_EQ(s.Time(), 0.25);  // before the audio thread has seen it
    s.Play();
    EXPECT_TRUE(s.IsPlaying());
    RenderFrames(mixer, 4800);
    // 4800 frames are 0.1 s of output, and at pitch 1.5 they move the clip by 0.15 s, so the
    // position reads 0.4.
    EXPECT_NEAR(s.Time(), 0.25 + 0.1 * 1.5, 1e-9);
}

TEST_F(MixerTest, ReadsReflectCommandsAtOnce) {
    AudioSource s = Source(Constant(kRate));
    s.SetTime(0.3);
    EXPECT_DOUBLE_EQ(s.Time(), 0.3);
    EXPECT_FALSE(s.IsPlaying());
    RenderFrames(mixer, 256);
    EXPECT_DOUBLE_EQ(s.Time(), 0.3);
    s.PlayScheduled(10.0);
    EXPECT_TRUE(s.IsPlaying());  // a pending start counts as playing
    EXPECT_DOUBLE_EQ(s.Time(), 0.3);
    // The start is due at frame 480000 and only 512 frames have been rendered, so the source stays
    // pending: it counts as playing, but its position must not move.
    RenderFrames(mixer, 256);
    EXPECT_TRUE(s.IsPlaying());
    EXPECT_DOUBLE_EQ(s.Time(), 0.3);
    s.Stop();
    EXPECT_FALSE(s.IsPlaying());
    EXPECT_EQ(s.Time(), 0.0);
}

TEST_F(MixerTest, EndOfClipStopsAndRewinds) {
    AudioSource s = Source(Constant(100));
    s.Play();
    const auto out = RenderFrames(mixer, 300);
    EXPECT_EQ(Left(out, 99), 1.0f);
    // Silence follows directly after the clip's last sample: reaching the natural end adds no fade
    // tail, unlike a stop or a scheduled end.
    EXPECT_EQ(Left(out, 100), 0.0f);
    EXPECT_FALSE(s.IsPlaying());
    EXPECT_EQ(s.Time(), 0.0);
    s.Play();  // plays again from the start
    const auto again = RenderFrames(mixer, 10);
    EXPECT_EQ(Left(again, 0), 1.0f);
}

TEST_F(MixerTest, PlayRestartsFromTheSetTimeOtherwiseFromZero) {
    AudioSource s = Source(Ramp(kRate, 1.0f / kRate));
    s.Play();
    RenderFrames(mixer, 1000);
    // A set position serves one Play only. The first Play goes from 0.5 and 480 frames bring it to
    // 0.51; the second finds no new position, restarts from zero and reaches 0.01.
    s.SetTime(0.5);
    s.Play();
    RenderFrames(mixer, 480);
    EXPECT_NEAR(s.Time(), 0.51, 1e-9);
    s.Play();
    RenderFrames(mixer, 480);
    EXPECT_NEAR(s.Time(), 0.01, 1e-9);
}

// [SECTION] Levels

struct PanCase {
    int channels;
    float pan;
    float left;
    float right;
};

class PanLaw : public ::testing::TestWithParam<PanCase> {};

TEST_P(PanLaw, GainsAtPan) {
    const PanCase& c = GetParam();
    Mixer mixer(kRate);
    AudioSource s = mixer.CreateSource();
    s.SetClip(Constant(1000, 1.0f, c.channels));
    s.SetPanStereo(c.pan);
    s.Play();
    // Checked on frame 0, so pan must be in force from the first sample and not glide in from the
    // centre. For stereo at 0.5 only the left channel is lowered, to cos(pi / 4), about 0.7071,
    // while the right keeps its level.
    const auto out = RenderFrames(mixer, 10);
    EXPECT_NEAR(Left(out, 0), c.left, 1e-6);
    EXPECT_NEAR(Right(out, 0), c.right, 1e-6);
}

// Mono: constant power. Stereo: balance, the centre leaves both channels unchanged.
INSTANTIATE_TEST_SUITE_P(
    Mixer, PanLaw,
    ::testing::Values(PanCase{1, -1.0f, 1.0f, 0.0f}, PanCase{1, 0.0f, 0.70710678f, 0.70710678f},
                      PanCase{1, 1.0f, 0.0f, 1.0f}, PanCase{2, -1.0f, 1.0f, 0.0f},
                      PanCase{2, 0.0f, 1.0f, 1.0f}, PanCase{2, 1.0f, 0.0f, 1.0f},
                      PanCase{2, 0.5f, 0.70710678f, 1.0f}));

struct GainCase {
    float volume;
    float master;
};

class GainChain : public ::testing::TestWithParam<GainCase> {};

TEST_P(GainChain, VolumeTimesMaster) {
    Mixer mixer(kRate);
    mixer.SetMasterVolume(GetParam().master);
    AudioSource s = mixer.CreateSource();
    s.SetClip(Constant(kRate));
    s.SetVolume(GetParam().volume);
    s.Play();
    const auto out = RenderFrames(mixer, 10);
    // Levels set before the start apply in full from frame 0; only changes made while playing
    // glide, as VolumeChangeGlidesWithoutAStep checks.
    EXPECT_FLOAT_EQ(Left(out, 0), GetParam().volume * GetParam().master);
}

INSTANTIATE_TEST_SUITE_P(Mixer, GainChain,
                         ::testing::Values(GainCase{1, 1}, GainCase{0.5f, 1}, GainCase{1, 0.25f},
                                           GainCase{0.5f, 0.5f}, GainCase{0, 1}));

TEST_F(MixerTest, VolumeAndOutOfRangeValues) {
    AudioSource s = Source(Constant(kRate));
    s.SetVolume(1.7f);
    EXPECT_EQ(s.Volume(), 1.0f);
    s.SetVolume(-0.2f);
    EXPECT_EQ(s.Volume(), 0.0f);
    s.SetVolume(NAN);
    EXPECT_EQ(s.Volume(), 0.0f);
    s.SetPanStereo(3.0f);
    EXPECT_EQ(s.PanStereo(), 1.0f);
    mixer.SetMasterVolume(2.0f);
    EXPECT_EQ(mixer.MasterVolume(), 1.0f);
}

TEST_F(MixerTest, VolumeChangeGlidesWithoutAStep) {
    AudioSource s = Source(Constant(kRate));
    s.Play();
    RenderFrames(mixer, 256);
    s.SetVolume(0.25f);
    mixer.SetMasterVolume(0.5f);
    const auto out = RenderFrames(mixer, 512);
    // The level goes from 1 to 0.25 * 0.5 = 0.125. A drop of 0.875 in steps under 0.02 takes at
    // least 44 frames, and it must be finished by the last of the 512.
    EXPECT_LT(MaxStep(out, 0, 0, 512), 0.02f);
    EXPECT_FLOAT_EQ(Left(out, 511), 0.125f);
}

// [SECTION] Clicks

TEST_F(MixerTest, StopFadesOut) {
    AudioSource s = Source(Constant(kRate));
    s.Play();
    auto out = RenderFrames(mixer, 1000);
    s.Stop();
    // The control side reports the source as stopped and rewound right away, although its fade has
    // yet to be rendered.
    EXPECT_FALSE(s.IsPlaying());
    EXPECT_EQ(s.Time(), 0.0);
    const auto after = RenderFrames(mixer, 1000);
    // Joining both renders lets MaxStep see the change from frame 999 to 1000, where a click would
    // occur if the fade did not start from the full level.
    out.insert(out.end(), after.begin(), after.end());
    EXPECT_LE(MaxStep(out, 0, 0, 2000), 1.0f / kFadeFrames + 1e-5f);
    EXPECT_EQ(Left(out, 1000 + kFadeFrames), 0.0f);
}

TEST_F(MixerTest, StartInsideTheClipRampsIn) {
    AudioSource s = Source(Constant(kRate));
    s.SetTime(0.5);
    s.Play();
    const auto out = RenderFrames(mixer, 400);
    // Starting at 0.5 s would jump from silence into the middle of a sound, so the level climbs
    // from 0 by at most 1/144 a frame and has reached 1 well before frame 300.
    EXPECT_EQ(Left(out, 0), 0.0f);
    EXPECT_LE(MaxStep(out, 0, 0, 400), 1.0f / kFadeFrames + 1e-5f);
    EXPECT_EQ(Left(out, 300), 1.0f);
}

TEST_F(MixerTest, DestroyWhilePlayingFadesOut) {
    AudioSource s = Source(Constant(kRate));
    s.Play();
    auto out = RenderFrames(mixer, 500);
    // The handle becomes invalid at once, but the slot has to keep sounding until the fade is
    // over. The Play below goes through the dead handle and must not disturb that fade.
    mixer.DestroySource(s);
    EXPECT_FALSE(s.IsValid());
    EXPECT_FALSE(s.IsPlaying());
    s.Play();  // ignored
    const auto after = RenderFrames(mixer, 500);
    out.insert(out.end(), after.begin(), after.end());
    EXPECT_LE(MaxStep(out, 0, 0, 1000), 1.0f / kFadeFrames + 1e-5f);
    EXPECT_EQ(Left(out, 999), 0.0f);
}

TEST_F(MixerTest, LoopSeamIsContinuous) {
    // A sawtooth jumps from 1 to 0 at every seam.
    AudioSource s = Source(Ramp(480, 1.0f / 479));
    s.SetLoop(true);
    s.Play();
    const auto out = RenderFrames(mixer, 4800);
    EXPECT_LT(MaxStep(out, 0, 0, 4800), 0.02f);
    EXPECT_NEAR(s.Time(), 0.0, 1e-9);  // ten whole loops
}

TEST_F(MixerTest, LoopKeepsItsPeriod) {
    // 480 frames hold exactly one cycle of 100 Hz: looping it is a steady sine.
    AudioSource s = Source(Sine(480, 100.0));
    s.SetLoop(true);
    s.Play();
    // Blocks of 333 do not divide the 480-frame loop, so seams fall at changing places within a
    // block. Smoothing a seam must not shorten the loop either, or the output would drift away
    // from the reference sine.
    const auto out = RenderFrames(mixer, 4800, 333);
    for (int64_t f = 0; f < 4800; ++f) {
        ASSERT_NEAR(Left(out, f), 0.5 * std::sin(2 * M_PI * 100.0 * f / kRate), 2e-3) << f;
    }
    // Half a loop further, 240 of 480 frames, the position is 0.005 s.
    RenderFrames(mixer, 240);
    EXPECT_NEAR(s.Time(), 0.005, 1e-9);
}

// [SECTION] Sources

TEST_F(MixerTest, SetClipKeepsAScheduledStart) {
    AudioSource s = Source(Constant(kRate, 0.5f));
    s.PlayScheduled(0.01);
    RenderFrames(mixer, 256);
    s.SetClip(Constant(kRate, 1.0f));
    const auto out = RenderFrames(mixer, 1000);
    // The start stays at frame 480, which is index 224 in this second buffer. A level of 1.0
    // instead of 0.5 shows that the new clip is the one that plays.
    EXPECT_EQ(FirstNonZero(out), FrameOf(0.01) - 256);
    EXPECT_EQ(Left(out, FrameOf(0.01) - 256), 1.0f);
}

TEST_F(MixerTest, DestroyedSlotIsReusedWithoutReviving) {
    // With room for one source only, the second has to take over the first one's slot.
    Mixer small(kRate, 1);
    AudioSource first = small.CreateSource();
    first.SetClip(Constant(kRate));
    first.Play();
    RenderFrames(small, 256);
    small.DestroySource(first);
    RenderFrames(small, 512);  // the fade ends and the slot is handed back
    AudioSource second = small.CreateSource();
    ASSERT_TRUE(second.IsValid());
    // Both ids name the same slot, yet only `second` is valid, so the slot index alone does not
    // identify a source. An old handle must not be able to start the new one.
    EXPECT_EQ(second.Id().slot, first.Id().slot);
    EXPECT_FALSE(first.IsValid());
    EXPECT_FALSE(second.IsPlaying());
    EXPECT_EQ(second.Clip(), nullptr);
    first.Play();
    EXPECT_FALSE(second.IsPlaying());
}

// A clip's samples stay while its last sound fades, then go.
TEST_F(MixerTest, ReplacedAndDestroyedClipsAreReleasedAfterTheirFade) {
    auto first = Constant(kRate);
    // Weak pointers watch the samples without keeping them alive. Once `first` is reset below,
    // only the source and the mixer can still be holding them.
    std::weak_ptr<const detail::ClipData> firstData = first->PlaybackData(kRate);
    AudioSource s = Source(first);
    first.reset();
    s.Play();
    RenderFrames(mixer, 256);
    s.SetClip(Constant(kRate, 0.5f));
    EXPECT_FALSE(firstData.expired());
    // 64 frames are fewer than the 144 of the fade, so Collect must leave the samples alone. The
    // 256 frames that follow complete the fade, and the next Collect may let them go.
    RenderFrames(mixer, 64);  // the old sound is still fading
    mixer.Collect();
    EXPECT_FALSE(firstData.expired());
    RenderFrames(mixer, 256);
    mixer.Collect();
    EXPECT_TRUE(firstData.expired());

    std::weak_ptr<const AudioClip> second = s.Clip();
    std::weak_ptr<const detail::ClipData> secondData = s.Clip()->PlaybackData(kRate);
    s.Play();
    RenderFrames(mixer, 256);
    mixer.DestroySource(s);
    RenderFrames(mixer, 512);
    mixer.Collect();
    EXPECT_TRUE(second.expired());
    EXPECT_TRUE(secondData.expired());
}

TEST_F(MixerTest, RefusesSourcesBeyondItsLimit) {
    log::Capture capture;
    Mixer small(kRate, 2);
    // The returned handles are temporaries that are gone after each statement, yet both slots stay
    // taken: dropping a handle does not destroy its source, only DestroySource does.
    EXPECT_TRUE(small.CreateSource().IsValid());
    EXPECT_TRUE(small.CreateSource().IsValid());
    AudioSource third = small.CreateSource();
    EXPECT_FALSE(third.IsValid());
    EXPECT_TRUE(capture.Contains(log::Level::Warning, "No free audio source (limit 2)"));
    third.Play();  // harmless
}

TEST_F(MixerTest, OutputDoesNotDependOnBlockSize) {
    // Each run builds its own mixer and issues all commands before the first render, so the block
    // size is the only difference. The start at frame 480 and the end at frame 3840 both fall
    // inside blocks of 1000, and the seams of the looping clip are crossed in between.
    auto run = [](int block) {
        Mixer m(kRate);
        AudioSource a = m.CreateSource();
        a.SetClip(Sine(1000, 441.0));
        a.SetLoop(true);
        a.SetPitch(1.37f);
        a.SetPanStereo(0.3f);
        a.SetVolume(0.7f);
        a.PlayScheduled(0.01);
        a.SetScheduledEndTime(0.08);
        AudioSource b = m.CreateSource();
        b.SetClip(Ramp(kRate, 1.0f / kRate, 1));
        b.SetPitch(0.5f);
        b.SetTime(0.1);
        b.Play();
        return RenderFrames(m, 4800, block);
    };
    const auto reference = run(4800);
    // Compared for exact equality, so even a rounding difference from handling position or gain
    // per block would show.
    EXPECT_EQ(run(64), reference);
    EXPECT_EQ(run(1000), reference);
}

TEST(AudioClip, KeepsItsDataAndRefusesBadShapes) {
    auto clip = AudioClip::Create("c", 2, 44100, {0.1f, 0.2f, 0.3f, 0.4f, 0.5f});
    ASSERT_NE(clip, nullptr);
    // Five samples in two channels make two whole frames; the odd fifth sample is dropped.
    EXPECT_EQ(clip->Frames(), 2);
    EXPECT_EQ(clip->GetData(), (std::vector<float>{0.1f, 0.2f, 0.3f, 0.4f}));
    EXPECT_DOUBLE_EQ(clip->Length(), 2.0 / 44100);
    log::Capture capture;
    EXPECT_EQ(AudioClip::Create("bad", 0, 48000, {}), nullptr);
    EXPECT_EQ(AudioClip::Create("bad", 1, 0, {}), nullptr);
}

TEST(AudioClip, ResamplesToTheOutputRate) {
    // One second of 1 kHz at 44.1 kHz plays as one second of 1 kHz at 48 kHz.
    Mixer mixer(kRate);
    AudioSource s = mixer.CreateSource();
    auto clip = Sine(44100, 1000.0, 44100);
    clip->Prepare(kRate);
    s.SetClip(clip);
    s.Play();
    const auto out = RenderFrames(mixer, kRate + 100);
    // The first and last 1000 frames are left out, so only the steady part of the resampled sine
    // is compared with the ideal one.
    for (int64_t f = 1000; f < kRate - 1000; ++f) {
        ASSERT_NEAR(Left(out, f), 0.5 * std::sin(2 * M_PI * 1000.0 * f / kRate), 1e-3) << f;
    }
    // 44100 frames at 44.1 kHz last 48000 output frames, so frame 48050 lies past the end. Without
    // resampling the clip would have run out at frame 44100 and failed the loop above.
    EXPECT_EQ(Left(out, kRate + 50), 0.0f);
    EXPECT_EQ(clip->GetData().size(), 44100u * 2);  // the clip itself is untouched
}

TEST(AudioClip, MoreThanTwoChannelsFoldToStereo) {
    Mixer mixer(kRate);
    AudioSource s = mixer.CreateSource();
    // Four distinct values per frame make the fold visible: even channel indexes go left and odd
    // ones right, and each side is averaged rather than summed, so it cannot grow louder than its
    // loudest input.
    std::vector<float> data;
    for (int i = 0; i < 100; ++i)
        data.insert(data.end(), {0.2f, 0.4f, 0.6f, 0.8f});
    s.SetClip(AudioClip::Create("quad", 4, kRate, data));
    s.Play();
    const auto out = RenderFrames(mixer, 10);
    EXPECT_FLOAT_EQ(Left(out, 0), 0.4f);   // (0.2 + 0.6) / 2
    EXPECT_FLOAT_EQ(Right(out, 0), 0.6f);  // (0.4 + 0.8) / 2
}

}  // namespace
}  // namespace lumo::audio
