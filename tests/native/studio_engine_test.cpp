/*
 * Checks the studio engine by rendering samples and looking at the frames that come out. A test
 * builds a Harness, loads sounds, sets starts, levels or ducking, renders forward, and compares
 * samples, positions and flags with figures worked out beforehand. Rendering through the harness
 * stores a block, sets the output clock to the frames done so far and then normally ticks the
 * engine, so these results do not depend on the speed of the machine. Sounds of level 0 serve as
 * references or duckers that leave the output readable.
 */
#include "core/studio_engine.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <string>
#include <vector>

namespace lumostudio {
namespace {

constexpr int kRate = 48000;

// Drives the engine as an output would, in blocks of 128 frames, with the output clock fixed
// at what was rendered (virtual time), and keeps everything it rendered.
struct Harness {
    // Declared before the engine, whose callback writes to it: members are destroyed in reverse
    // order, so the list outlives the engine.
    std::vector<std::string> errors;
    StudioEngine engine{kRate, [this](const std::string& m) { errors.push_back(m); }, 64};
    std::vector<float> out;  // interleaved stereo
    // When false, RenderToFrame leaves out Tick, so a test can see what the reads alone bring up
    // to date.
    bool tick = true;

    int64_t Frames() const { return static_cast<int64_t>(out.size() / 2); }
    // Takes an absolute time from the first frame, not a length: RenderTo(0.1) and then
    // RenderTo(0.3) adds 0.2 s. A time already passed renders nothing.
    void RenderTo(double seconds) { RenderToFrame(std::llround(seconds * kRate)); }
    // Ends on the exact frame by cutting the last block short: from 0 to 1000 it renders seven
    // blocks of 128 frames and one of 104.
    void RenderToFrame(int64_t frame) {
        float block[256];
        while (Frames() < frame) {
            const int n = static_cast<int>(std::min<int64_t>(128, frame - Frames()));
            engine.Render(block, n);
            out.insert(out.end(), block, block + 2 * n);
            // Set before the tick, so that Tick sees the time at the end of what was just
            // rendered.
            engine.Clock().SetFixed(static_cast<double>(Frames()) / kRate);
            if (tick) engine.Tick();
        }
    }
    float Left(int64_t frame) const { return out[static_cast<size_t>(frame) * 2]; }
    // Finds the first frame at or after `from` whose left sample is not exactly 0, or gives -1.
    // Starting inside a silent gap finds the next start.
    int64_t FirstSound(int64_t from = 0) const {
        for (int64_t f = from; f < Frames(); ++f) {
            if (Left(f) != 0.0f) return f;
        }
        return -1;
    }

    // A constant stereo sound of `seconds` at 48 kHz.
    uint32_t Constant(float value, double seconds, uint32_t bus = 0) {
        const auto frames = static_cast<size_t>(seconds * kRate);
        const auto sample = static_cast<int16_t>(std::lround(value * 32767));
        // Four bytes a frame: two channels of two bytes, low byte first.
        std::vector<uint8_t> pcm(frames * 4);
        for (size_t i = 0; i < frames * 2; ++i) {
            pcm[2 * i] = static_cast<uint8_t>(sample & 0xff);
            pcm[2 * i + 1] = static_cast<uint8_t>((static_cast<uint16_t>(sample) >> 8) & 0xff);
        }
        return engine.LoadData(pcm.data(), static_cast<uint32_t>(pcm.size()), kRate, bus);
    }
};

TEST(StudioEngine, ClockScheduledStartsLandOnTheExactSample) {
    struct Case {
        int64_t clockStartFrame;
        double at;  // clock seconds
    };
    // Clock starts at 1000, 777 and 130 fall inside a 128-frame block, not on its edge. For 777,
    // 0.25001 s is 12000.48 frames, rounded to 12000, so the sound is due at frame 12777. A time
    // of 0 is already reached, so nothing is left pending.
    for (const Case c : {Case{0, 0.01}, Case{1000, 0.01}, Case{777, 0.25001}, Case{130, 0.0}}) {
        Harness h;
        const uint32_t id = h.Constant(0.5f, 0.5);
        h.RenderToFrame(c.clockStartFrame);
        h.engine.StartClock();
        h.engine.ScheduleClock(id, c.at);
        EXPECT_EQ(h.engine.IsScheduled(id), c.at > 0);
        h.RenderTo(c.clockStartFrame / double(kRate) + c.at + 0.01);
        EXPECT_EQ(h.FirstSound(), c.clockStartFrame + std::llround(c.at * kRate))
            << "clock started at frame " << c.clockStartFrame << ", start at " << c.at;
        EXPECT_NEAR(h.Left(h.Frames() - 1), 0.5f, 1e-3);
        EXPECT_FALSE(h.engine.IsScheduled(id));
        EXPECT_TRUE(h.engine.IsPlaying(id));
    }
}

TEST(StudioEngine, SoundScheduledOnAnotherSoundStartsAtItsPosition) {
    Harness h;
    const uint32_t music = h.Constant(0.0f, 2.0, 1);
    const uint32_t cue = h.Constant(0.25f, 0.2);
    // The music has level 0, so FirstSound can only find the cue. The music starts at frame 4800
    // and the cue is due 2400 frames later, at 7200.
    h.engine.ScheduleSound(cue, music, 0.05);
    h.RenderTo(0.1);
    EXPECT_EQ(h.FirstSound(), -1) << "waits while the reference does not play";
    const int64_t musicStart = h.Frames();
    h.engine.Play(music);
    h.RenderTo(0.3);
    EXPECT_EQ(h.FirstSound(), musicStart + std::llround(0.05 * kRate));
}

TEST(StudioEngine, PendingStartsHappenInTimeOrderWhateverTheOrderTheyCameIn) {
    Harness h;
    const uint32_t id = h.Constant(0.3f, 0.05);
    h.engine.StartClock();
    h.engine.ScheduleClock(id, 0.5);  // handed to the output at once
    h.engine.ScheduleClock(id, 0.3);  // earlier: takes its place
    h.engine.ScheduleClock(id, 0.4);
    // Each start sounds for 0.05 s, which leaves gaps from 0.35 to 0.4 and from 0.45 to 0.5. The
    // searches from 0.36 and 0.46 begin in those gaps, so they find the second and third starts.
    h.RenderTo(0.6);
    EXPECT_EQ(h.FirstSound(), std::llround(0.3 * kRate));
    EXPECT_EQ(h.FirstSound(std::llround(0.36 * kRate)), std::llround(0.4 * kRate));
    EXPECT_EQ(h.FirstSound(std::llround(0.46 * kRate)), std::llround(0.5 * kRate));
}

TEST(StudioEngine, SchedulingAgainstAnotherReferenceDropsThePendingTimes) {
    Harness h;
    const uint32_t ref = h.Constant(0.0f, 1.0);
    const uint32_t id = h.Constant(0.5f, 0.1);
    h.engine.StartClock();
    h.engine.ScheduleClock(id, 0.3);
    h.engine.ScheduleClock(id, 0.5);
    h.engine.ScheduleSound(id, ref, 0.1);  // the reference never plays
    // Runs past 0.3 and 0.5, so a clock start that outlived the change of reference would be
    // heard.
    h.RenderTo(0.7);
    EXPECT_EQ(h.FirstSound(), -1) << "both clock times were dropped";
    EXPECT_TRUE(h.engine.IsScheduled(id)) << "the start on the reference still waits";
}

TEST(StudioEngine, ALaterScheduledStartEndsTheEarlierInstance) {
    Harness h;
    const uint32_t id = h.Constant(0.3f, 1.0);
    h.engine.StartClock();
    h.engine.ScheduleClock(id, 0.1);
    h.engine.ScheduleClock(id, 0.2);
    h.RenderTo(0.15);
    // The tolerance of 3 ms is a little more than one block of 128 frames, 2.667 ms.
    EXPECT_NEAR(h.engine.GetPosition(id), 0.05, 0.003);
    // Without the restart the position would be 0.15 here. The sound lasts 1 s, so an earlier
    // instance left running would still add its 0.3 at 0.24 and give 0.6.
    h.RenderTo(0.25);
    EXPECT_NEAR(h.engine.GetPosition(id), 0.05, 0.003) << "restarted at 0.2";
    EXPECT_NEAR(h.Left(std::llround(0.24 * kRate)), 0.3f, 1e-3) << "one instance, not two";
    EXPECT_FALSE(h.engine.IsScheduled(id));
}

TEST(StudioEngine, ReadsFollowAScheduledStartBeforeTheNextTick) {
    Harness h;
    h.tick = false;  // as between two frames of the game
    const uint32_t id = h.Constant(0.5f, 1.0);
    h.engine.StartClock();
    h.engine.SetPosition(id, 0.3);  // the music clock sets the position first
    h.engine.ScheduleClock(id, 0.05);
    EXPECT_FALSE(h.engine.IsPlaying(id));
    // No Tick has run, so the reads must find out by themselves that the start at 0.05 has
    // happened. The position set beforehand is kept: 0.3 plus the 0.01 s played is 0.31.
    h.RenderTo(0.06);
    EXPECT_TRUE(h.engine.IsPlaying(id));
    EXPECT_NEAR(h.engine.GetPosition(id), 0.31, 0.003);
}

TEST(StudioEngine, SoundsScheduledOnEachOtherDoNotHangOrCrashReads) {
    Harness h;
    const uint32_t a = h.Constant(0.2f, 0.5);
    const uint32_t b = h.Constant(0.2f, 0.5);
    h.engine.Play(a);
    h.engine.Play(b);
    h.RenderTo(0.01);
    // Each start waits on the position of the other sound, so following the references from a
    // leads to b and back to a. The walk has to end all the same.
    h.engine.ScheduleSound(a, b, 0.1);
    h.engine.ScheduleSound(b, a, 0.1);
    h.RenderTo(0.3);  // each read and tick walks the cycle
    EXPECT_TRUE(h.engine.IsScheduled(a));
    EXPECT_GE(h.engine.GetPosition(b), 0.0);
    h.engine.Unschedule(a);
    h.engine.Unschedule(b);
    // With the cycle gone, a plain start at 0.3 s must work as usual and be at 0.05 by 0.35 s.
    h.engine.Play(a);
    h.RenderTo(0.35);
    EXPECT_NEAR(h.engine.GetPosition(a), 0.05, 0.003);
}

TEST(StudioEngine, UnscheduleCancelsAStartAlreadyHandedToTheOutput) {
    Harness h;
    const uint32_t id = h.Constant(0.5f, 0.2);
    h.engine.StartClock();
    h.engine.ScheduleClock(id, 0.05);
    h.RenderTo(0.02);
    h.engine.Unschedule(id);
    EXPECT_FALSE(h.engine.IsScheduled(id));
    // Renders past 0.05 s, because a cleared flag alone would not show that the output gave up the
    // start too.
    h.RenderTo(0.1);
    EXPECT_EQ(h.FirstSound(), -1);
}

TEST(StudioEngine, DuckingSoundsLowerOnlyTheMusicBus) {
    Harness h;
    // In seconds, the voice plays from 0.05 to 0.15, the hold lasts to 0.20 and the release to
    // 0.30. The checks fall at 0.07, 0.195, 0.25 and 0.31.
    h.engine.SetDuckVolume(-6.0f);
    h.engine.SetDuckHold(50.0f);
    h.engine.SetDuckRelease(100.0f);
    const uint32_t music = h.Constant(0.5f, 2.0, 1);
    const uint32_t voice = h.Constant(0.0f, 0.1, 2);  // silent: the output is the music alone
    const uint32_t sfx = h.Constant(0.1f, 2.0, 2);
    h.engine.SetDuckMusic(voice, true);
    EXPECT_TRUE(h.engine.GetDuckMusic(voice));
    h.engine.Play(music);
    h.RenderTo(0.05);
    EXPECT_NEAR(h.Left(h.Frames() - 1), 0.5f, 1e-3);

    const double duckAt = 0.05;
    h.engine.Play(voice);
    h.RenderTo(duckAt + 0.02);
    const float ducked = 0.5f * static_cast<float>(DecibelsToLinear(-6.0));
    EXPECT_NEAR(h.Left(h.Frames() - 1), ducked, 1e-3);
    h.RenderTo(duckAt + 0.1 + 0.045);  // the voice has ended; inside the hold
    EXPECT_NEAR(h.Left(h.Frames() - 1), ducked, 1e-3);
    h.RenderTo(duckAt + 0.1 + 0.05 + 0.05);  // half the release
    // The release is even in decibels: halfway from -6 to 0 dB is -3 dB, a level of 0.354. A
    // release even in linear gain would give about 0.375 and fail.
    EXPECT_NEAR(h.Left(h.Frames() - 1), 0.5f * DecibelsToLinear(-3.0), 2e-3);
    h.RenderTo(duckAt + 0.1 + 0.05 + 0.11);
    EXPECT_NEAR(h.Left(h.Frames() - 1), 0.5f, 1e-3);

    // A sound without the flag ducks nothing, and sounds on other buses are never ducked.
    const int64_t from = h.Frames();
    h.engine.Play(sfx);
    h.engine.SetDuckMusic(voice, false);
    h.engine.Play(voice);
    h.RenderTo(h.Frames() / double(kRate) + 0.05);
    EXPECT_NEAR(h.Left(h.Frames() - 1), 0.6f, 1e-3);
    EXPECT_GT(h.Frames(), from);
    EXPECT_EQ(h.engine.DroppedCommands(), 0u);
}

TEST(StudioEngine, ALoopingDuckerDucksUntilStopped) {
    Harness h;
    h.engine.SetDuckVolume(-12.0f);
    // With no hold and a 10 ms release, a gap in the ducking at the loop's wrap would soon let the
    // music rise. The check at 0.5 s falls right on a wrap and still expects the full -12 dB, a
    // level of about 0.126.
    h.engine.SetDuckHold(0.0f);
    h.engine.SetDuckRelease(10.0f);
    const uint32_t music = h.Constant(0.5f, 1.0, 1);
    const uint32_t loop = h.Constant(0.0f, 0.05, 0);
    h.engine.SetLoop(music, true);
    h.engine.SetLoop(loop, true);
    h.engine.SetDuckMusic(loop, true);
    h.engine.Play(music);
    h.engine.Play(loop);
    h.RenderTo(0.5);  // ten times round the ducking loop
    EXPECT_NEAR(h.Left(h.Frames() - 1), 0.5f * DecibelsToLinear(-12.0), 1e-3);
    h.engine.Stop(loop);
    h.RenderTo(0.55);
    EXPECT_NEAR(h.Left(h.Frames() - 1), 0.5f, 1e-3);
}

TEST(StudioEngine, TheLimiterHoldsTheMixAtItsThreshold) {
    Harness h;
    h.engine.SetLimiterThreshold(-3.0f);
    // The two sounds are on different buses and add up to 1.6. The threshold of -3 dB is 0.708, so
    // the limiter scale is 0.708 / 1.6 = 0.442.
    const uint32_t a = h.Constant(0.8f, 0.5);
    const uint32_t b = h.Constant(0.8f, 0.5, 2);
    EXPECT_EQ(h.engine.MaxSample(), 0u);
    h.engine.Play(a);
    h.engine.Play(b);
    h.RenderTo(0.1);
    const float threshold = static_cast<float>(DecibelsToLinear(-3.0));
    float peak = 0;
    // Covers everything rendered, the first block included, so an overshoot while the limiter
    // takes hold would fail.
    for (float s : h.out)
        peak = std::max(peak, std::fabs(s));
    EXPECT_NEAR(peak, threshold, 1e-4);
    EXPECT_NEAR(h.engine.LimiterScale(), threshold / 1.6f, 1e-3);
    // MaxSample counts in 16-bit units: 0.708 * 32767 is about 23197.
    EXPECT_NEAR(static_cast<double>(h.engine.MaxSample()), threshold * 32767.0, 2.0);
    EXPECT_FLOAT_EQ(h.engine.LimiterThreshold(), -3.0f);
}

TEST(StudioEngine, LevelIsGainTimesVolumeTimesFadeTimesGlobalVolume) {
    Harness h;
    const uint32_t id = h.Constant(0.8f, 1.0);
    h.engine.SetGain(id, -6.0f);
    h.engine.SetVolume(id, 0.5f);
    h.engine.SetFade(id, 0.5f);
    h.engine.SetGlobalVolume(0.5f);
    h.engine.Play(id);
    h.RenderTo(0.05);
    // The 0.25 is volume times fade, and the whole product is about 0.050.
    EXPECT_NEAR(h.Left(h.Frames() - 1), 0.8 * DecibelsToLinear(-6.0) * 0.25 * 0.5, 1e-3);
    EXPECT_NEAR(h.engine.GetGain(id), -6.0f, 1e-4);

    // Values outside 0 to 1 are brought to the nearer end. The fade of 0 then silences the sound
    // whatever the other factors are.
    h.engine.SetVolume(id, 1.7f);
    h.engine.SetFade(id, -0.2f);
    h.engine.SetGlobalVolume(3.0f);
    EXPECT_EQ(h.engine.GetVolume(id), 1.0f);
    EXPECT_EQ(h.engine.GetFade(id), 0.0f);
    EXPECT_EQ(h.engine.GlobalVolume(), 1.0f);
    h.RenderTo(0.1);
    EXPECT_EQ(h.Left(h.Frames() - 1), 0.0f);
}

TEST(StudioEngine, TheClockStartsStopsAndRestartsAtZero) {
    Harness h;
    EXPECT_EQ(h.engine.GetClock(), 0.0);
    EXPECT_FALSE(h.engine.ClockRunning());
    h.RenderTo(0.5);
    h.engine.StartClock();
    h.RenderTo(1.25);
    EXPECT_DOUBLE_EQ(h.engine.GetClock(), 0.75);
    h.engine.StopClock();
    // Output time moves on while the stopped clock holds 0.75. The next StartClock counts from 0
    // again instead of resuming.
    h.RenderTo(2.0);
    EXPECT_DOUBLE_EQ(h.engine.GetClock(), 0.75);
    EXPECT_DOUBLE_EQ(h.engine.GetClock(), 0.75);
    h.engine.StartClock();
    EXPECT_EQ(h.engine.GetClock(), 0.0);
    h.engine.ResetClock();
    EXPECT_FALSE(h.engine.ClockRunning());
    EXPECT_EQ(h.engine.GetClock(), 0.0);
}

TEST(StudioEngine, TheClockReadsWhatIsHeardAndStartsStillLandOnTheirSample) {
    Harness h;
    // The clock reads 10 ms behind what is rendered: at 0.505 that would be -0.005, held at 0, and
    // at 1.0 it is 1.0 - 0.5 - 0.01 = 0.49. The scheduled start has no latency added: 0.5 + 0.25
    // is 0.75, frame 36000.
    h.engine.Clock().SetLatency(0.010);
    const uint32_t id = h.Constant(0.5f, 0.01);
    h.RenderTo(0.5);
    h.engine.StartClock();
    EXPECT_EQ(h.engine.GetClock(), 0.0);  // never below 0
    h.engine.ScheduleClock(id, 0.25);
    h.RenderTo(0.505);
    EXPECT_EQ(h.engine.GetClock(), 0.0);
    h.RenderTo(1.0);
    EXPECT_NEAR(h.engine.GetClock(), 0.49, 1e-9);
    EXPECT_EQ(h.FirstSound(), std::llround(0.75 * kRate));
    h.engine.StopClock();
    EXPECT_NEAR(h.engine.GetClock(), 0.49, 1e-9);
}

TEST(StudioEngine, OutputTimeMovesSmoothlyBetweenCallbacksAndNeverBack) {
    Harness h;
    using namespace std::chrono;
    lumo::audio::OutputClock& clock = h.engine.Clock();
    const auto t0 = steady_clock::time_point(seconds(100));
    const double block = 128.0 / kRate;  // 2.667 ms
    // OnBlock takes the span of a block in output time and the moment of its callback. Between
    // callbacks, Now adds the time passed since then to the start of the span and stops at its
    // end.
    clock.OnBlock(0, block, t0);
    EXPECT_DOUBLE_EQ(clock.Now(t0), 0.0);
    EXPECT_NEAR(clock.Now(t0 + milliseconds(1)), 0.001, 1e-9);
    EXPECT_DOUBLE_EQ(clock.Now(t0 + milliseconds(5)), block) << "never past what was rendered";
    // The next callback comes late, then one comes early: reads stay monotonic.
    clock.OnBlock(block, 2 * block, t0 + milliseconds(4));
    EXPECT_NEAR(clock.Now(t0 + milliseconds(5)), block + 0.001, 1e-9);
    clock.OnBlock(2 * block, 3 * block, t0 + milliseconds(5));
    double last = 0;
    // Reads from 5.0 to 8.9 ms. The last would be 5.333 + 3.9 ms, past the third block's end at 8
    // ms, so it is held there.
    for (int us = 5000; us < 9000; us += 100) {
        const double now = clock.Now(t0 + microseconds(us));
        EXPECT_GE(now, last);
        last = now;
    }
    EXPECT_DOUBLE_EQ(last, 3 * block);
}

// Loaded data plays sample for sample as the float clip of raw / 32767 that it once became.
TEST(StudioEngine, LoadedDataPlaysAsTheFloatsOfItsSixteenBitValues) {
    struct Case {
        const char* name;
        uint32_t frequency;
        float speed, pan, gainDb;
        bool loop;
    };
    const Case cases[] = {
        {"as it is", kRate, 1, 0, 0, false},
        {"faster, panned, louder, looped", kRate, 1.37f, -0.4f, 4, true},
        {"slower", kRate, 0.61f, 0.8f, -3, false},
        {"resampled", 44100, 1, 0, 0, false},
        {"resampled and looped", 22050, 1.1f, 0.2f, 0, true},
    };
    const size_t frames = 7001;
    std::vector<uint8_t> pcm(frames * 4 + 3);  // with a partial frame
    std::vector<float> floats;
    for (size_t i = 0; i < frames * 2; ++i) {
        auto k = static_cast<int16_t>(static_cast<int>(i * 7919 % 65536) - 32768);
        // The first samples are the extremes: -32768 / 32767 is a little below -1 and must come
        // out the same on both paths.
        if (i < 4) k = std::array<int16_t, 4>{32767, -32768, -32767, 0}[i];
        pcm[2 * i] = static_cast<uint8_t>(static_cast<uint16_t>(k) & 0xff);
        pcm[2 * i + 1] = static_cast<uint8_t>(static_cast<uint16_t>(k) >> 8);
        floats.push_back(static_cast<float>(k) / 32767.0f);
    }
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::array<Harness, 2> h;
        const uint32_t kept =
            h[0].engine.LoadData(pcm.data(), static_cast<uint32_t>(pcm.size()), c.frequency, 2);
        const uint32_t old = h[1].engine.LoadClip(
            lumo::audio::AudioClip::Create("old", 2, static_cast<int>(c.frequency), floats), 2);
        // The settings below use `kept` for both engines, so the ids have to match.
        ASSERT_EQ(kept, old);
        for (Harness& x : h) {
            // A threshold of +60 dB is far above these levels, so the limiter changes nothing.
            x.engine.SetLimiterThreshold(60);  // only the sounds
            x.engine.SetSpeed(kept, c.speed);
            x.engine.SetPan(kept, c.pan);
            x.engine.SetGain(kept, c.gainDb);
            x.engine.SetLoop(kept, c.loop);
            x.engine.Play(kept);
            // The longest unlooped case lasts 7001 / 0.61 frames, about 0.24 s, so 0.4 s takes in
            // the end of each unlooped sound and at least one wrap of the looped ones.
            x.RenderTo(0.4);
        }
        ASSERT_EQ(h[0].out.size(), h[1].out.size());
        for (size_t i = 0; i < h[0].out.size(); ++i)
            ASSERT_EQ(h[0].out[i], h[1].out[i]) << "sample " << i;
        // Two silent outputs would also match, so one must have sounded.
        EXPECT_NE(h[0].FirstSound(), -1);
        EXPECT_TRUE(h[0].errors.empty());
    }
}

TEST(StudioEngine, BadInputIsRefusedWithAMessageAndUnknownIdsAreHarmless) {
    Harness h;
    const uint8_t pcm[8] = {};
    // Refused in turn are missing data, 2 bytes where a stereo frame needs 4, a rate of 0 and an
    // unknown bus. Each gives one message and none uses up an id: the next good load still gets 0.
    EXPECT_EQ(h.engine.LoadData(nullptr, 8, kRate, 0), kInvalidId);
    EXPECT_EQ(h.engine.LoadData(pcm, 2, kRate, 0), kInvalidId);
    EXPECT_EQ(h.engine.LoadData(pcm, 8, 0, 0), kInvalidId);
    EXPECT_EQ(h.engine.LoadData(pcm, 8, kRate, 7), kInvalidId);
    EXPECT_EQ(h.errors.size(), 4u);
    EXPECT_NE(h.errors.back().find("bus 7"), std::string::npos) << h.errors.back();

    const uint32_t id = h.engine.LoadData(pcm, 8, 44100, 2);
    EXPECT_EQ(id, 0u) << "ids count from 0";
    h.engine.Unload(id);
    h.engine.Unload(id);
    EXPECT_FALSE(h.engine.IsLoaded(id));
    for (uint32_t unknown : {id, 12345u, kInvalidId}) {
        h.engine.Play(unknown);
        h.engine.Stop(unknown);
        h.engine.ScheduleClock(unknown, 1.0);
        h.engine.SetVolume(unknown, 0.5f);
        EXPECT_FALSE(h.engine.IsPlaying(unknown));
        EXPECT_FALSE(h.engine.IsScheduled(unknown));
        EXPECT_EQ(h.engine.GetPosition(unknown), 0.0);
    }
    EXPECT_EQ(h.Constant(0.1f, 0.1), 1u) << "ids are never reused";
    h.RenderTo(0.01);
}

TEST(StudioEngine, EverySoundSlotCanBeUsedAndFreedAgain) {
    Harness h;  // 64 voices a bus: 32 sounds
    std::vector<uint32_t> ids;
    for (int i = 0; i < 32; ++i)
        ids.push_back(h.Constant(0.1f, 0.01));
    for (uint32_t id : ids)
        EXPECT_NE(id, kInvalidId);
    EXPECT_EQ(h.Constant(0.1f, 0.01), kInvalidId);
    EXPECT_FALSE(h.errors.empty());
    for (uint32_t id : ids)
        h.engine.Unload(id);
    // Gives the engine output blocks and ticks between the unloads and the next load, in which the
    // slots can come free.
    h.RenderTo(0.02);
    EXPECT_NE(h.Constant(0.1f, 0.01), kInvalidId);
}

}  // namespace
}  // namespace lumostudio
