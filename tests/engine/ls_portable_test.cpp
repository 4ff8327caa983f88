// The audio library contract, run against the portable back end in headless virtual time
// (one frame = 1/60 s; the capture output renders exactly the frames of each frame).

#include "engine/ls_portable.h"
#include "engine_test_util.h"
#include "platform/input/device_events.h"
#include "platform/log/log.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>

namespace lumo {
namespace {

using enginetest::EngineApp;
using enginetest::StereoPcm;
constexpr uint32_t kNone = ILSLib::INVALID_ID;
// Rate of the loaded clips, and also the factor from seconds to rendered frames. One game frame of
// 1/60 s is 800 output frames, so a start that slips by a game frame shows up as an error of 800.
constexpr int kRate = 48000;

// Drives the library by hand on an app booted without the engine's hooks. `env` is declared before
// `lib`, so the library is destroyed while the app it refers to still exists.
struct Portable {
    EngineApp env{"portable", false};
    std::unique_ptr<LSPortable> lib;
    LSSettings settings;
    std::vector<uint32_t> downs, ups;

    Portable() {
        EXPECT_TRUE(env.Boot());
        lib = std::make_unique<LSPortable>(*env.app);
        EXPECT_TRUE(lib->InitAudio(settings));
        // The callbacks hold `this`, so the object has to stay where it was built. They collect
        // the key codes in the order the library reports them.
        lib->initinput(
            true, [this](uint32_t c) { downs.push_back(c); },
            [this](uint32_t c) { ups.push_back(c); });
    }
    uint32_t Load(size_t frames, float value = 0.5f) {
        // The buffer dies when this call returns, while the sound plays later, so the library has
        // to take what it needs from it inside loaddata.
        auto pcm = StereoPcm(frames, value);
        return lib->loaddata(pcm.data(), static_cast<uint32_t>(pcm.size()), kRate, 0);
    }
    // One frame of the game: render (start of frame), then the engine's tick.
    void Frame() {
        // The order matters: what a test schedules after this call can be heard at the earliest in
        // the next frame's render, and the tick sees the time that the render has reached.
        env.Frame();
        lib->tick();
    }
    // EngineApp has a loop like this one, but it would advance the app without ticking the
    // library.
    void RunUntil(double seconds) {
        while (env.app->Time().time < seconds - 1e-9)
            Frame();
    }
    double Now() const { return env.app->Time().time; }
};

struct Case {
    // Becomes part of the test's name, so it has to be unique and made of letters, digits and
    // underscores.
    const char* name;
    std::function<void(Portable&)> run;
};

// Without this GoogleTest would print a failing parameter as raw bytes.
void PrintTo(const Case& c, std::ostream* os) {
    *os << c.name;
}

// Each case gets a Portable of its own, so ids start at 0 again and no case depends on another's
// order.
const Case kCases[] = {
    {"ClockIsZeroBeforeStartAndFreezesWhenStopped",
     [](Portable& p) {
         EXPECT_EQ(p.lib->getclock(), 0.0);
         EXPECT_FALSE(p.lib->clockrunning());
         // Time passing must not move a clock that has not been started.
         p.RunUntil(0.25);
         EXPECT_EQ(p.lib->getclock(), 0.0);
         p.lib->startclock();
         const double started = p.Now();
         p.RunUntil(started + 0.5);
         EXPECT_NEAR(p.lib->getclock(), 0.5, 1e-9);
         p.lib->stopclock();
         // Stopping keeps the last reading instead of going back to 0; half a second later it must
         // still be the same, also when read twice in a row.
         const double frozen = p.lib->getclock();
         p.RunUntil(started + 1.0);
         EXPECT_EQ(p.lib->getclock(), frozen);
         EXPECT_EQ(p.lib->getclock(), frozen);
         p.lib->startclock();  // restarts from 0
         EXPECT_NEAR(p.lib->getclock(), 0.0, 1e-9);
         EXPECT_TRUE(p.lib->clockrunning());
     }},
    {"StartAtClockZeroBeginsWithTheClock",
     [](Portable& p) {
         // The music clock schedules its music at clock 0 and then starts the clock, in one
         // frame: the music must sound from the clock's first sample, not a frame later.
         const uint32_t id = p.Load(4800);
         // Puts a quarter second of silence in front, so a sound that wrongly began at output
         // frame 0 could not be taken for a correct start.
         p.RunUntil(0.25);
         p.lib->scheduleclock(id, 0);
         p.lib->startclock();
         // The clock starts at 0.25 s, which is output frame 12000; music that waited for the next
         // game frame would begin at 12800.
         const auto clockStart = std::llround(p.Now() * kRate);
         p.RunUntil(0.5);
         EXPECT_EQ(p.env.FirstSound(), clockStart);
     }},
    {"ClockScheduledStartsLandOnTheirSamples",
     [](Portable& p) {
         const uint32_t id = p.Load(480);
         p.RunUntil(0.1);
         p.lib->startclock();
         const double base = p.Now();
         p.lib->scheduleclock(id, 0.5);
         p.lib->scheduleclock(id, 0.75);
         p.RunUntil(base + 1.0);
         const auto first = p.env.FirstSound();
         // With `base` at 0.1 the first start belongs at 0.6 s, frame 28800.
         EXPECT_EQ(first, std::llround((base + 0.5) * kRate));
         // The first start ends where the second begins; the second plays its 480 frames.
         const auto second = std::llround((base + 0.75) * kRate);
         EXPECT_NE(p.env.rendered[static_cast<size_t>(second) * 2], 0.0f);
         // The second start is at 0.85 s, frame 40800. It plays 480 frames, and 200 more leave
         // room for a short tail, so nothing may sound from frame 41480 on.
         EXPECT_EQ(p.env.FirstSound(second + 480 + 200), -1);
     }},
    {"ClockReadsWhatIsHeardWhileStartsLandOnRenderedSamples",
     [](Portable& p) {
         // A device heard 20 ms after it renders: music started at clock 0.5 is rendered at
         // 0.5 and heard when the clock reads 0.5.
         constexpr double kLatency = 0.020;
         p.env.app->Audio().SetCaptureLatency(kLatency);
         const uint32_t id = p.Load(480);
         p.RunUntil(0.1);
         p.lib->startclock();
         const double base = p.Now();
         // Nothing rendered since the start has been heard yet, so the plain sum would be -0.020.
         EXPECT_EQ(p.lib->getclock(), 0.0);  // never below 0
         p.lib->scheduleclock(id, 0.5);
         double last = 0;
         // Steps one frame at a time so that a single backward step of the clock would be caught.
         while (p.Now() < base + 1.0 - 1e-9) {
             p.Frame();
             const double c = p.lib->getclock();
             EXPECT_GE(c, last);
             last = c;
             // After the first frame only 16.7 ms have passed and the clock is still held at 0.
             // After the second, 33.3 ms less the 20 ms latency gives 13.3 ms.
             if (p.Now() - base > kLatency) {
                 EXPECT_NEAR(c, p.Now() - base - kLatency, 1e-9);
             }
         }
         // The latency shifts the clock's reading but not the rendering: the sample is still
         // exactly at `base` + 0.5.
         EXPECT_EQ(p.env.FirstSound(), std::llround((base + 0.5) * kRate));
         p.lib->stopclock();
         EXPECT_NEAR(p.lib->getclock(), 1.0 - kLatency, 1e-9);
     }},
    {"APressIsTimedWhenItsEventHappened",
     [](Portable& p) {
         std::vector<double> at;
         // Replaces the fixture's callbacks, so these presses go to `at` and not to `downs`. The
         // clock is read inside the callback because that is where the press's own time applies.
         p.lib->initinput(
             true, [&](uint32_t) { at.push_back(p.lib->getclock()); }, [](uint32_t) {});
         InputState& input = p.env.app->Input();
         input.BeginFrame();
         input.Press(KeyCode::Space, DeviceEvents::Ticks());  // clock stopped: reads 0
         p.lib->tick();
         p.lib->startclock();
         p.RunUntil(0.5);
         const double now = p.lib->getclock();
         // Space is still down from the first press; it has to be released in a frame of its own
         // before a second press can count as new.
         input.BeginFrame();
         input.Release(KeyCode::Space);
         input.BeginFrame();
         input.Press(KeyCode::Space, DeviceEvents::Ticks() - 30);  // 30 ms before the frame
         input.Press(KeyCode::Return);                             // scripted: no stamp
         p.lib->tick();
         ASSERT_EQ(at.size(), 3u);
         EXPECT_EQ(at[0], 0.0);
         EXPECT_EQ(at[1], now);  // Return comes first in the table
         // Event stamps are whole milliseconds, so this comparison allows 1.5 ms where the
         // unstamped Return must match exactly.
         EXPECT_NEAR(at[2], now - 0.030, 0.0015);
         EXPECT_EQ(p.lib->getclock(), now);  // only inside the press
     }},
    {"SchedulingAgainstAnotherReferenceDropsPendingTimes",
     [](Portable& p) {
         const uint32_t ref = p.Load(48000);
         const uint32_t id = p.Load(48000);
         p.lib->startclock();
         p.lib->scheduleclock(id, 0.2);
         p.lib->schedulesound(id, ref, 0.5);  // the clock time is gone
         // Runs well past 0.2, so a clock start that had survived would be heard by now.
         p.RunUntil(0.5);
         EXPECT_FALSE(p.lib->isscheduled(id));  // reference not playing: nothing handed over
         EXPECT_FALSE(p.lib->isplaying(id));
         EXPECT_EQ(p.env.FirstSound(), -1);
         p.lib->play(ref);
         const double refStart = p.Now();
         p.Frame();
         EXPECT_TRUE(p.lib->isscheduled(id));
         // The start lies 0.5 s after the reference began, so 0.1 s later the sound must be
         // playing.
         p.RunUntil(refStart + 0.6);
         EXPECT_TRUE(p.lib->isplaying(id));
     }},
    {"StartsWaitingOnASoundAreHandedOverWhenItIsPlayed",
     [](Portable& p) {
         const uint32_t cue = p.Load(480, 0.5f);
         const uint32_t ref = p.Load(48000, 0.0f);  // silent: the cue is the first sound
         p.lib->schedulesound(cue, ref, 0.005);
         p.RunUntil(0.25);
         // The cue is due 5 ms after this call, but the next tick is 16.7 ms away. The waiting
         // start must therefore be handed over inside play itself, which is why isscheduled is
         // checked before another frame runs.
         p.lib->play(ref);
         // 0.25 + 0.005 s is output frame 12240.
         const int64_t expected = std::llround((p.Now() + 0.005) * kRate);
         EXPECT_TRUE(p.lib->isscheduled(cue));
         p.RunUntil(0.5);
         EXPECT_EQ(p.env.FirstSound(), expected);
         EXPECT_NEAR(p.env.rendered[static_cast<size_t>(expected) * 2], 16383.0f / 32767.0f, 1e-4f);
     }},
    {"ClockThenSoundThenClockAgain",
     [](Portable& p) {
         const uint32_t ref = p.Load(48000);
         const uint32_t id = p.Load(48000);
         p.lib->schedulesound(id, ref, 0.1);
         p.lib->scheduleclock(id, 0.3);  // back to the clock: the reference time is dropped
         p.lib->play(ref);
         p.lib->startclock();
         const double base = p.Now();
         // By now the reference has played past 0.1, so a reference time that was still kept would
         // have started the sound.
         p.RunUntil(base + 0.25);
         EXPECT_FALSE(p.lib->isplaying(id));
         p.RunUntil(base + 0.4);
         EXPECT_TRUE(p.lib->isplaying(id));
     }},
    {"StartTimeAlreadyPastStartsAtOnce",
     [](Portable& p) {
         const uint32_t id = p.Load(4800);
         p.lib->startclock();
         p.RunUntil(1.0);
         // The clock reads 1.0, so this start is 0.8 s overdue. The sound begins now and from its
         // beginning; it does not skip the 0.8 s it missed.
         p.lib->scheduleclock(id, 0.2);  // handed over at once: it begins with the next render
         const auto handedOver = std::llround(p.Now() * kRate);
         EXPECT_TRUE(p.lib->isscheduled(id));
         p.Frame();
         EXPECT_TRUE(p.lib->isplaying(id));
         EXPECT_EQ(p.env.FirstSound(), handedOver);
         EXPECT_NEAR(p.env.rendered[static_cast<size_t>(handedOver) * 2], 16383.0f / 32767.0f,
                     1e-4f);  // from its first sample
     }},
    {"SourcesSwapBackAfterTheLastStart",
     [](Portable& p) {
         const uint32_t id = p.Load(48000);
         p.lib->startclock();
         p.lib->scheduleclock(id, 0.1);
         p.lib->scheduleclock(id, 0.2);
         p.Frame();
         // A start counts as scheduled while it waits, and as playing only once its time has come.
         EXPECT_TRUE(p.lib->isscheduled(id));
         EXPECT_FALSE(p.lib->isplaying(id));  // the main source has not started yet
         p.RunUntil(0.15);
         // Between the two starts both answers are true: the first instance sounds while the
         // second waits.
         EXPECT_TRUE(p.lib->isplaying(id));
         EXPECT_TRUE(p.lib->isscheduled(id));
         // Goes one frame past 0.2 so that a tick has seen the second start begin.
         p.RunUntil(0.2 + 1.0 / 60);
         EXPECT_FALSE(p.lib->isscheduled(id));
         EXPECT_TRUE(p.lib->isplaying(id));  // the newest start is the main source
         // The position belongs to the second instance: it counts from 0.2, not from 0.1.
         EXPECT_NEAR(p.lib->getposition(id), p.lib->getclock() - 0.2, 1e-6);
         p.lib->stop(id);
         p.Frame();
         EXPECT_FALSE(p.lib->isplaying(id));
     }},
    {"UnscheduleCancelsAStartAlreadyHandedOver",
     [](Portable& p) {
         const uint32_t id = p.Load(480);
         p.lib->startclock();
         p.lib->scheduleclock(id, 0.5);
         // This tick hands the start to the output long before 0.5, so cancelling has to reach
         // further than the library's own list.
         p.Frame();
         EXPECT_TRUE(p.lib->isscheduled(id));
         p.lib->unschedule(id);
         EXPECT_FALSE(p.lib->isscheduled(id));
         p.RunUntil(1.0);
         EXPECT_EQ(p.env.FirstSound(), -1);
     }},
    {"UnscheduleLeavesThePlayingInstanceAlone",
     [](Portable& p) {
         const uint32_t id = p.Load(48000 * 2);
         p.lib->startclock();
         p.lib->scheduleclock(id, 0.5);
         p.lib->scheduleclock(id, 1.0);
         p.RunUntil(0.6);
         p.lib->unschedule(id);  // the start at 1.0 is gone, and with it the end it brought
         // The first instance began at 0.5, so at 1.5 it is 1.0 s into its 2 s clip.
         p.RunUntil(1.5);
         EXPECT_TRUE(p.lib->isplaying(id));
         EXPECT_NEAR(p.lib->getposition(id), 1.0, 1e-3);
         // At 1.2 s the output would be silent if the cancelled start had still cut the first
         // instance off at 1.0.
         EXPECT_NE(p.env.rendered[static_cast<size_t>(1.2 * kRate) * 2], 0.0f);
     }},
    {"DuplicateStartTimeIsRefused",
     [](Portable& p) {
         const uint32_t id = p.Load(480);
         // Has to exist before the second call, which is the one that logs. The first sound loaded
         // has id 0, hence "sound 0" in the message.
         log::Capture capture;
         p.lib->scheduleclock(id, 0.5);
         p.lib->scheduleclock(id, 0.5);
         EXPECT_TRUE(capture.Contains(log::Level::Error,
                                      "Start time 0.5 is already scheduled for sound 0"));
     }},
    {"PositionAtSpeedOneAndAHalf",
     [](Portable& p) {
         const uint32_t id = p.Load(48000 * 4);
         p.lib->setspeed(id, 1.5f);
         EXPECT_FLOAT_EQ(p.lib->getspeed(id), 1.5f);
         // Positions are in output seconds: 2 s at speed 1.5 is 3 s into the clip, and getposition
         // divides by the speed again.
         p.lib->setposition(id, 2);  // source time 3
         EXPECT_NEAR(p.lib->getposition(id), 2.0, 1e-9);
         // Here the offset is clip time, so the same 2 reads back as 2 / 1.5 = 1.333.
         p.lib->playfrom(id, 2);  // source time 2, not scaled
         EXPECT_NEAR(p.lib->getposition(id), 2.0 / 1.5, 1e-9);
         p.Frame();
         p.Frame();  // position moves at one second per output second
         EXPECT_NEAR(p.lib->getposition(id), 2.0 / 1.5 + 1.0 / 60, 1e-4);
     }},
    {"VolumeFadeAndGlobalVolumeAreClamped",
     [](Portable& p) {
         const uint32_t id = p.Load(480);
         p.lib->setvolume(id, 1.7f);
         EXPECT_EQ(p.lib->getvolume(id), 1.0f);
         p.lib->setfade(id, -0.2f);
         EXPECT_EQ(p.lib->getfade(id), 0.0f);
         // NaN fails every comparison, so a plain clamp could let it through; it has to end as
         // silence.
         p.lib->setvolume(id, std::nanf(""));
         EXPECT_EQ(p.lib->getvolume(id), 0.0f);
         p.lib->setglobalvolume(2.0f);
         EXPECT_EQ(p.lib->getglobalvolume(), 1.0f);
         p.lib->setglobalvolume(-1.0f);
         EXPECT_EQ(p.lib->getglobalvolume(), 0.0f);
     }},
    {"GainIsKeptInDecibels",
     [](Portable& p) {
         const uint32_t id = p.Load(480);
         // 0 dB is a factor of 1: a new sound plays at its own level.
         EXPECT_NEAR(p.lib->getgain(id), 0.0f, 1e-6);
         p.lib->setgain(id, -6.0f);
         EXPECT_NEAR(p.lib->getgain(id), -6.0f, 1e-4);
     }},
    {"LevelIsGainTimesVolumeTimesFade",
     [](Portable& p) {
         const uint32_t loud = p.Load(4800, 0.5f);
         p.lib->play(loud);
         p.RunUntil(0.05);
         // The last left sample of what has been rendered; `loud` lasts 0.1 s and is still playing
         // at 0.05.
         const float reference = std::abs(p.env.rendered[p.env.rendered.size() - 2]);
         const uint32_t id = p.Load(4800, 0.5f);
         // Stopped first, so that the later reading holds the new sound alone.
         p.lib->stop(loud);
         // 10^(-6.0206 / 20) is 0.5, and with volume and fade at 0.5 the product is 0.5 * 0.5 *
         // 0.5 = 0.125 of the reference.
         p.lib->setgain(id, -6.0206f);  // x 0.5
         p.lib->setvolume(id, 0.5f);
         p.lib->setfade(id, 0.5f);
         p.lib->play(id);
         p.Frame();
         p.Frame();
         const float level = std::abs(p.env.rendered[p.env.rendered.size() - 2]);
         EXPECT_NEAR(level, reference * 0.125f, reference * 0.01f);
     }},
    {"PanSpeedAndLoopAreReadBack",
     [](Portable& p) {
         const uint32_t id = p.Load(480);
         p.lib->setpan(id, -0.5f);
         p.lib->setloop(id, true);
         p.lib->setduckmusic(id, true);
         EXPECT_FLOAT_EQ(p.lib->getpan(id), -0.5f);
         EXPECT_TRUE(p.lib->getloop(id));
         EXPECT_TRUE(p.lib->getduckmusic(id));
     }},
    {"IdsCountUpAndAreNeverReused",
     [](Portable& p) {
         EXPECT_EQ(p.Load(10), 0u);
         EXPECT_EQ(p.Load(10), 1u);
         p.lib->unload(1);
         EXPECT_EQ(p.Load(10), 2u);
         // Counts the sounds now loaded, 0 and 2, not the ids handed out.
         EXPECT_EQ(p.lib->SoundCount(), 2u);
         p.lib->stop(1);      // not loaded: ignored
         p.lib->stop(kNone);  // never loaded
         p.Frame();           // the unloaded sound's object goes at the next tick
         p.Frame();
         EXPECT_EQ(p.env.app->Scenes().FindObject("LumoSound 1"), nullptr);
         EXPECT_NE(p.env.app->Scenes().FindObject("LumoSound 2"), nullptr);
     }},
    {"LoadDataTakesFourBytesPerFrame",
     [](Portable& p) {
         // 4800 frames are 19200 bytes, two 16-bit samples each. Counting two bytes per frame
         // instead would double the length to 9600, far outside the allowed 200.
         const uint32_t id = p.Load(4800);  // 0.1 s
         p.lib->play(id);
         p.RunUntil(0.2);
         EXPECT_FALSE(p.lib->isplaying(id));
         const int64_t first = p.env.FirstSound();
         int64_t last = first;
         for (int64_t f = first; f * 2 < static_cast<int64_t>(p.env.rendered.size()); ++f) {
             if (p.env.rendered[static_cast<size_t>(f) * 2] != 0) last = f;
         }
         EXPECT_NEAR(static_cast<double>(last - first), 4800.0, 200.0);
         EXPECT_EQ(p.lib->loaddata(nullptr, 16, kRate, 0), kNone);
         auto pcm = StereoPcm(10);
         // The 40 bytes are 10 valid frames, so the zero sample rate alone causes the refusal.
         EXPECT_EQ(p.lib->loaddata(pcm.data(), 40, 0, 0), kNone);  // no sample rate
         EXPECT_EQ(p.lib->loadfile("a.wav", 0), kNone);
     }},
    {"InitTwiceFailsAndBufferChoicesMap",
     [](Portable& p) {
         log::Capture capture;
         // The fixture has already initialised the library, so this is the second call.
         EXPECT_FALSE(p.lib->InitAudio(p.settings));
         EXPECT_TRUE(capture.Contains(log::Level::Error, "Audio is already initialised"));
         const int def = p.lib->DefaultBufferSize();
         EXPECT_GT(def, 0);
         EXPECT_EQ(p.lib->BufferFrames(DSPBufferSize::SystemDefault), def);
         EXPECT_EQ(p.lib->BufferFrames(DSPBufferSize::BestPerformance), 1024);
         EXPECT_EQ(p.lib->BufferFrames(DSPBufferSize::GoodLatency), 512);
         EXPECT_EQ(p.lib->BufferFrames(DSPBufferSize::BestLatency), 256);
         // A value outside the enum falls back to the default size and logs an error; it does not
         // fail.
         EXPECT_EQ(p.lib->BufferFrames(static_cast<DSPBufferSize>(7)), def);
         EXPECT_TRUE(capture.Contains(log::Level::Error, "Invalid dspBufferSizeSetting: 7"));
         p.settings.portableSettings.dspBufferSize = DSPBufferSize::BestLatency;
         // The changed setting takes effect through the reinit, which has to reach the output's
         // own configuration and not just the library's settings.
         EXPECT_TRUE(p.lib->ReinitAudio(p.settings));
         EXPECT_EQ(p.env.app->Audio().GetConfiguration().bufferFrames, 256);
         // Freeing lifts the refusal above: InitAudio may be called again.
         p.lib->freeaudio();
         EXPECT_FALSE(p.lib->IsInit());
         EXPECT_TRUE(p.lib->InitAudio(p.settings));
     }},
    {"ReinitKeepsSoundsPlayingAndResetsTheClock",
     [](Portable& p) {
         const uint32_t id = p.Load(48000 * 2);
         p.lib->setvolume(id, 0.25f);
         p.lib->play(id);
         p.lib->startclock();
         p.RunUntil(0.5);
         const double before = p.lib->getposition(id);
         // The sound is in mid-play here. It must go on from the same position with its volume
         // kept, while the clock stops at 0 and needs a new startclock.
         EXPECT_TRUE(p.lib->ReinitAudio(p.settings));
         EXPECT_TRUE(p.lib->isplaying(id));
         EXPECT_NEAR(p.lib->getposition(id), before, 1e-6);
         EXPECT_EQ(p.lib->getvolume(id), 0.25f);
         EXPECT_FALSE(p.lib->clockrunning());
         EXPECT_EQ(p.lib->getclock(), 0.0);
     }},
    {"KeysAreReportedInTableOrderOnlyWhenPolled",
     [](Portable& p) {
         InputState& input = p.env.app->Input();
         input.Press(KeyCode::Return);
         input.Press(KeyCode::Space);
         input.Press(Letter('W'));  // not in the table
         input.Press(JoystickButton(4));
         // A single tick reports all presses made since the last one; W has no table entry and
         // leaves no trace.
         p.lib->tick();
         EXPECT_EQ(p.downs, (std::vector<uint32_t>{13, 32, 200}));
         input.BeginFrame();
         input.Release(KeyCode::Space);
         p.lib->tick();
         EXPECT_EQ(p.ups, (std::vector<uint32_t>{32}));
         // After this a tick no longer reports keys, so the Escape below must leave the count at
         // 3.
         p.lib->freeinput();
         input.BeginFrame();
         input.Press(KeyCode::Escape);
         p.lib->tick();
         EXPECT_EQ(p.downs.size(), 3u);
     }},
    {"AxisHysteresis",
     [](Portable& p) {
         InputState& input = p.env.app->Input();
         // Each call is one tick at one axis value, so the sequences below show what the library
         // remembers from tick to tick.
         auto at = [&](float v) {
             input.SetAxis(6, v);  // "JoyAxis6": d-pad right (206) / left (205)
             p.lib->tick();
         };
         // A held axis reports once. Dropping to 0.3 does not arm it again, so four ticks give one
         // 206; after 0.2 the next 0.6 gives another.
         at(0.6f);
         at(0.6f);
         at(0.3f);  // still above the release threshold
         at(0.6f);
         EXPECT_EQ(p.downs, (std::vector<uint32_t>{206}));
         at(0.2f);
         at(0.6f);
         EXPECT_EQ(p.downs, (std::vector<uint32_t>{206, 206}));
         // The left side follows the same rule: -0.6 reports 205, -0.3 keeps it held, and -0.1
         // lets -0.7 report again.
         at(-0.6f);
         at(-0.3f);
         at(-0.6f);
         at(-0.1f);
         at(-0.7f);
         EXPECT_EQ(p.downs, (std::vector<uint32_t>{206, 206, 205, 205}));
         EXPECT_TRUE(p.ups.empty());  // axes never report ups
     }},
    {"NoDeviceListAndNoLowLevelStart",
     [](Portable& p) {
         bool called = false;
         EXPECT_FALSE(p.lib->enumaudiodevices(
             [&](const std::string&, const std::string&) { called = true; }));
         EXPECT_FALSE(called);
         float ex = -1, sh = -1;
         EXPECT_FALSE(p.lib->initaudio(0, false, 0, 0, false, false, ex, sh, std::nullopt));
         EXPECT_EQ(p.lib->getversion(), 0u);
         EXPECT_TRUE(p.lib->pauseaudio());
         EXPECT_EQ(p.lib->getmaxsample(), 0u);
         EXPECT_EQ(p.lib->getlimiterscale(), 0.0f);
         // Limiter and duck values are kept and read back as given, without the 0..1 clamp that
         // volume has.
         p.lib->setlimiterthreshold(-3);
         p.lib->setduckhold(50);
         EXPECT_EQ(p.lib->getlimiterthreshold(), -3.0f);
         EXPECT_EQ(p.lib->getduckhold(), 50.0f);
     }},
};

class LSPortableContract : public ::testing::TestWithParam<Case> {};

TEST_P(LSPortableContract, Holds) {
    Portable p;
    // An ASSERT inside a case leaves only that case's function, so nothing that relies on its
    // success may follow here.
    GetParam().run(p);
}

struct TicksCase {
    const char* name;
    uint32_t event, now;
    double clockNow, expected;
};

TEST(LSPortableClock, DeviceTicksMapOntoTheClock) {
    // The age of an event is taken off the clock: 12 ms from 2.0 gives 1.988. 0xFFFFFFF6 is 10
    // ticks before the wrap, so with 6 after it the age is 16 ms. An event stamped later than the
    // reading counts as no age at all, and one 3 s old against a clock at 1.0 stops at 0 instead
    // of -2.
    const TicksCase cases[] = {
        {"TwelveMsAgo", 1000, 1012, 2.0, 1.988},
        {"SameTick", 5000, 5000, 2.0, 2.0},
        {"AcrossTheTickWrap", 0xFFFFFFF6u, 6, 2.0, 1.984},
        {"StampedAfterTheReading", 1010, 1000, 2.0, 2.0},
        {"BeforeTheClockStarted", 0, 3000, 1.0, 0.0},
    };
    for (const TicksCase& c : cases) {
        EXPECT_NEAR(LSPortable::ClockAtTicks(c.event, c.now, c.clockNow), c.expected, 1e-12)
            << c.name;
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, LSPortableContract, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<Case>& info) {
                             // The case's name replaces GoogleTest's running number, so a failure
                             // can be found and rerun by name.
                             return std::string(info.param.name);
                         });

// A sound scheduled against music that starts in the same frame, as the music clock does it:
// set the position, schedule the music on the clock, start the clock. The music is silent, so
// the first sound heard is the cue; it must begin on its own sample and with its first sample.
struct NearMusicStart {
    const char* name;
    double position;       // on the music, seconds
    // Both load orders are tried so that the result cannot hang on which of the two sounds has the
    // lower id.
    bool cueLoadedFirst;   // the cue's id is lower than the music's
    bool cueBeforeClock;   // scheduled before startclock rather than after it
    // When above 0, the cue is scheduled after the clock start and `cueBeforeClock` has no effect.
    int framesAfterStart;  // scheduled this many frames after the music's start
};

void PrintTo(const NearMusicStart& c, std::ostream* os) {
    *os << c.name;
}

class LSPortableNearMusicStart : public ::testing::TestWithParam<NearMusicStart> {};

TEST_P(LSPortableNearMusicStart, CueLandsOnItsSampleWithItsAttack) {
    const NearMusicStart& c = GetParam();
    Portable p;
    uint32_t cue = kNone;
    if (c.cueLoadedFirst) cue = p.Load(4800, 0.5f);
    const uint32_t music = p.Load(48000 * 4, 0.0f);
    if (!c.cueLoadedFirst) cue = p.Load(4800, 0.5f);
    p.RunUntil(0.25);
    const double start = p.Now();
    // Position, schedule, then clock start, all without a frame in between, so the cue may be
    // scheduled against music that has not sounded yet.
    p.lib->setposition(music, 0);
    p.lib->scheduleclock(music, 0);
    if (c.cueBeforeClock && c.framesAfterStart == 0) p.lib->schedulesound(cue, music, c.position);
    p.lib->startclock();
    if (!c.cueBeforeClock && c.framesAfterStart == 0) p.lib->schedulesound(cue, music, c.position);
    for (int f = 0; f < c.framesAfterStart; ++f)
        p.Frame();
    // After one frame the music is at 1/60 s. A cue at 1/60 is due with the very next sample to be
    // rendered, and one at 0.02 only 160 samples later.
    if (c.framesAfterStart > 0) p.lib->schedulesound(cue, music, c.position);
    p.RunUntil(start + 0.5);
    // `start` is 0.25 s, so a cue at 0.005 belongs on frame 12240 and one at 1/60 on frame 12800.
    const int64_t expected = std::llround((start + c.position) * kRate);
    const int64_t first = p.env.FirstSound();
    EXPECT_EQ(first, expected) << "late by " << (first - expected) * 1000.0 / kRate << " ms";
    // Without any sound `first` is -1, which must not be used as an index below.
    ASSERT_GE(first, 0);
    // No ramp-in from inside the clip: the very first sample is the clip's own.
    EXPECT_NEAR(p.env.rendered[static_cast<size_t>(first) * 2], 16383.0f / 32767.0f, 1e-4f);
}

// Covers a cue together with the music, one inside the first game frame, one exactly on a frame
// boundary and one just past it, with little or no time left to hand it over.
const NearMusicStart kNearMusicStart[] = {
    {"AtZero", 0.0, false, false, 0},
    {"AtZeroLowerId", 0.0, true, false, 0},
    {"AtZeroBeforeTheClock", 0.0, true, true, 0},
    {"At5ms", 0.005, false, false, 0},
    {"At5msLowerId", 0.005, true, false, 0},
    {"AtAFrameBoundary", 1.0 / 60, true, false, 0},
    {"AtAFrameBoundaryOneFrameLater", 1.0 / 60, true, false, 1},
    {"PastAFrameBoundaryOneFrameLater", 0.02, true, false, 1},
};

INSTANTIATE_TEST_SUITE_P(Cases, LSPortableNearMusicStart, ::testing::ValuesIn(kNearMusicStart),
                         [](const ::testing::TestParamInfo<NearMusicStart>& info) {
                             return std::string(info.param.name);
                         });

// Starts of one sound longer than the gap between them: each start ends the instance before
// it, so the level never exceeds one instance's, whenever the times were scheduled and
// whether or not they fall on frame boundaries.
struct Overlap {
    const char* name;
    // Has to be in ascending order with at least one entry: the test takes the front as the first
    // start and the back as the last.
    std::vector<double> times;  // clock seconds
    double addLastAt;  // clock time at which the last start is scheduled (0: with the rest)
};

void PrintTo(const Overlap& c, std::ostream* os) {
    *os << c.name;
}

class LSPortableOneInstance : public ::testing::TestWithParam<Overlap> {};

TEST_P(LSPortableOneInstance, NeverTwoAtOnce) {
    const Overlap& c = GetParam();
    Portable p;
    const uint32_t id = p.Load(48000 * 2, 0.5f);  // 2 s
    const float level = 16383.0f / 32767.0f;
    p.lib->startclock();
    // Leaves out the last time, which is scheduled either right below or later, while the clock
    // runs.
    for (size_t i = 0; i + 1 < c.times.size(); ++i)
        p.lib->scheduleclock(id, c.times[i]);
    if (c.addLastAt == 0) p.lib->scheduleclock(id, c.times.back());
    if (c.addLastAt > 0) {
        // At 0.6 an instance begun at 0.5 is already playing without a known end; the new start at
        // 1.0 still has to cut it off there.
        p.RunUntil(c.addLastAt);
        p.lib->scheduleclock(id, c.times.back());
    }
    const double last = c.times.back();
    // The last instance lasts 2 s; the extra half second shows that nothing follows it.
    p.RunUntil(last + 2.5);
    // Every millisecond from the first start to the end of the last instance reads one
    // instance's level, except the few frames where an ended instance fades out under the next.
    const double fade = 0.004;
    // Ends half a millisecond before the last instance does, so rounding cannot add a reading just
    // past the end.
    for (int ms = 0; c.times.front() + ms * 0.001 < last + 2.0 - 0.0005; ++ms) {
        const double at = c.times.front() + ms * 0.001;
        bool fading = false;
        for (double t : c.times)
            fading = fading || (at >= t && at < t + fade);
        if (fading) continue;
        const auto f = static_cast<size_t>(std::llround(at * kRate));
        // Two instances at once would read about 1.0 and a gap 0, where a single one reads 0.5.
        ASSERT_NEAR(p.env.rendered[f * 2], level, 1e-4f) << "at " << at << " s";
    }
    // For a last start at 1.0 this is frame 144000: 143999 must still have the full level, and
    // from 144200 on there is silence.
    const auto end = std::llround((last + 2.0) * kRate);
    EXPECT_NEAR(p.env.rendered[static_cast<size_t>(end - 1) * 2], level, 1e-4f);
    EXPECT_EQ(p.env.FirstSound(end + 200), -1);
}

// The starts are at most 0.5 s apart and the clip lasts 2 s, so each one comes while the one
// before is still sounding. 0.505 s is 30.3 game frames, which puts that start inside a frame.
const Overlap kOverlaps[] = {
    {"OnFrameBoundaries", {0.5, 0.75, 1.0}, 0},
    {"BetweenFrames", {0.505, 0.755, 1.005}, 0},
    {"LastAddedWhileTheFirstPlays", {0.5, 1.0}, 0.6},
    {"LastAddedBetweenFrames", {0.505, 1.005}, 0.6},
    {"LastAddedBeforeTheFirstBegins", {0.5, 1.0}, 0.2},
};

INSTANTIATE_TEST_SUITE_P(Cases, LSPortableOneInstance, ::testing::ValuesIn(kOverlaps),
                         [](const ::testing::TestParamInfo<Overlap>& info) {
                             return std::string(info.param.name);
                         });

// A scene change holds the old scene's sounds while the new scene loads its own.
TEST(LSPortableSounds, TwoLargeScenesFitSideBySide) {
    Portable p;
    auto loadScene = [&](int count) {
        std::vector<uint32_t> ids;
        // Counted and checked once after the loop, so a full library gives one message and not one
        // for each sound.
        int failed = 0;
        for (int i = 0; i < count; ++i) {
            const uint32_t id = p.Load(480);
            if (id == kNone) ++failed;
            ids.push_back(id);
        }
        EXPECT_EQ(failed, 0) << "of " << count << " with " << p.lib->SoundCount() << " loaded";
        return ids;
    };
    const std::vector<uint32_t> old = loadScene(300);
    // Nothing has been unloaded yet, so 600 sounds are held at this point.
    const std::vector<uint32_t> next = loadScene(300);
    // The last of the 600 must really play, not just have received an id.
    p.lib->play(next.back());
    p.Frame();
    EXPECT_TRUE(p.lib->isplaying(next.back()));
    for (uint32_t id : old)
        p.lib->unload(id);
    // Unloaded sounds are cleared away at a later tick, so frames have to pass before their places
    // can be used again.
    p.Frame();
    p.Frame();
    const std::vector<uint32_t> third = loadScene(300);  // the freed sources are used again
    // 300 from the second scene and 300 from the third; the unloaded first scene no longer counts.
    EXPECT_EQ(p.lib->SoundCount(), 600u);
}

}  // namespace
}  // namespace lumo
