/*
 * Drives a JukeboxScript against a fake sound library whose clock, running flag, positions and
 * playing flags are set by hand, then reads back the times it computes and the schedules it
 * issues. Musical time is derived from either the library clock or the music's position, shifted
 * by the beat 0 offset, a lead or a start beat. Some readings are live and others come from a
 * cache that UpdateTime fills, so tests move the clock first and refresh before using the cached
 * calls. Creating a jukebox stops the clock and resets its start beat, which is why both are set
 * after Make.
 */
#include "timing/jukebox_script.h"

#include "platform/log/log.h"
#include "timing/timing_test_util.h"

#include <gtest/gtest.h>

#include <thread>

namespace lumo {
namespace {

using timingtest::ClockLib;
using timingtest::TimingApp;
constexpr float kNotSet = JukeboxScript::kNotSet;

class Jukebox : public ::testing::Test {
protected:
    // Components need a booted app, and a fatal assertion is possible here but not in a
    // constructor.
    void SetUp() override { ASSERT_TRUE(t.Boot()); }

    // Each call adds another scene object; jukeboxes made earlier in the same test stay in the
    // scene and share the one fake library.
    JukeboxScript* Make(JukeboxScript::Data data) {
        return t.Create("Jukebox")->AddComponent<JukeboxScript>(data);
    }
    JukeboxScript::Data Clock120(float beat0Offset, float leadSeconds = kNotSet) {
        JukeboxScript::Data d;
        d.bpm = 120;
        d.beat0Offset = beat0Offset;
        d.leadSeconds = leadSeconds;
        d.useClock = true;
        return d;
    }

    TimingApp t;
    // Bound to the library inside t, so t has to be declared before it.
    ClockLib& lib = *t.lib;
};

// On the clock, the second is the clock minus the lead if one is set, otherwise minus the offset.
// A start beat replaces that shift and adds its own time: clock 1 with start beat 8 gives 1 + 8 *
// 0.5 = 5. Off the clock, it is the music position minus the offset, 3 - 0.5 = 2.5, and without
// music the position counts as 0.
TEST_F(Jukebox, RealtimeSecondFollowsClockOrPosition) {
    struct Case {
        const char* name;
        bool useClock;
        bool music;
        float beat0Offset;
        float leadSeconds;
        float startBeat;
        bool running;
        double clock;
        double position;
        double expected;
    };
    const Case cases[] = {
        {"beat 0 at the offset", true, true, 0.5f, kNotSet, kNotSet, true, 0.5, 0, 0},
        {"two seconds later", true, true, 0.5f, kNotSet, kNotSet, true, 2.5, 0, 2},
        {"lead seconds replace the offset", true, true, 0.5f, 2, kNotSet, true, 2, 0, 0},
        {"lead shorter than the offset", true, true, 0.5f, 0.2f, kNotSet, true, 0, 0, -0.2},
        {"start beat adds its seconds", true, true, 0.5f, kNotSet, 8, true, 1, 0, 5},
        {"start beat wins over lead", true, true, 0.5f, 2, 8, true, 1, 0, 5},
        {"stopped clock reads 0", true, true, 0.5f, kNotSet, kNotSet, false, 7, 0, -0.5},
        {"position without music", false, false, 0.5f, kNotSet, kNotSet, true, 9, 0, -0.5},
        {"position of the music", false, true, 0.5f, kNotSet, kNotSet, true, 9, 3, 2.5},
    };
    for (const Case& c : cases) {
        JukeboxScript::Data d = Clock120(c.beat0Offset, c.leadSeconds);
        d.useClock = c.useClock;
        if (c.music) d.music = t.Sound("Music");
        JukeboxScript* j = Make(d);
        j->startBeat = c.startBeat;
        // Must come after Make, because creating the jukebox stops the clock and would undo the
        // row's running flag.
        lib.running = c.running;
        lib.clock = c.clock;
        if (c.music) lib.positions[d.music->id] = c.position;
        EXPECT_NEAR(j->CurrentSecondRealtime(), c.expected, 1e-6) << c.name;
        // CurrentSecond and CurrentBeat answer from the cache, so they would not see this row's
        // clock without the refresh. At 120 bpm the beat is twice the second.
        j->UpdateTime();
        EXPECT_NEAR(j->CurrentSecond(), c.expected, 1e-6) << c.name;
        EXPECT_FLOAT_EQ(j->CurrentBeat(), static_cast<float>(c.expected * 2)) << c.name;
    }
}

TEST_F(Jukebox, PlayMusicPlacesBeat0OnTheClock) {
    struct Case {
        const char* name;
        float beat0Offset;
        float leadSeconds;
        float startBeat;
        bool positioned;
        double position;
        double clockStart;
    };
    const Case cases[] = {
        {"from the top", 0.5f, kNotSet, kNotSet, false, 0, 0},
        {"lead longer than the offset waits", 0.5f, 2, kNotSet, false, 0, 1.5},
        {"lead shorter than the offset skips in", 0.5f, 0.2f, kNotSet, true, 0.3, 0},
        {"lead equal to the offset", 0.5f, 0.5f, kNotSet, false, 0, 0},
        {"start beat", 0.5f, kNotSet, 4, true, 2.5, 0},
    };
    for (const Case& c : cases) {
        JukeboxScript::Data d = Clock120(c.beat0Offset, c.leadSeconds);
        d.music = t.Sound("Music");
        JukeboxScript* j = Make(d);
        j->startBeat = c.startBeat;
        // Dropping what earlier rows scheduled lets the size check below prove that PlayMusic
        // issues exactly one schedule.
        lib.schedules.clear();
        j->PlayMusic();
        ASSERT_EQ(lib.schedules.size(), 1u) << c.name;
        EXPECT_EQ(lib.schedules[0].sound, d.music->id) << c.name;
        EXPECT_EQ(lib.schedules[0].reference, ILSLib::INVALID_ID) << c.name << ": on the clock";
        EXPECT_NEAR(lib.schedules[0].seconds, c.clockStart, 1e-6) << c.name;
        EXPECT_EQ(lib.positions.count(d.music->id) > 0, c.positioned) << c.name;
        if (c.positioned) {
            EXPECT_NEAR(lib.positions[d.music->id], c.position, 1e-6) << c.name;
        }
    }
}

TEST_F(Jukebox, SchedulesSoundsAgainstMusicOrClock) {
    JukeboxScript::Data d = Clock120(0.5f);
    d.music = t.Sound("Music");
    JukeboxScript* j = Make(d);
    LumoSound* click = t.Sound("Click");
    // Both calls compute 4 * 0.5 + 0.5 = 2.5 s; the reference tells them apart. ScheduleClock
    // counts from the library clock, marked by INVALID_ID, while Schedule counts from the music
    // sound.
    j->ScheduleClock(*click, 4);
    j->Schedule(*click, 4);
    auto s = lib.SchedulesOf(click->id);
    ASSERT_EQ(s.size(), 2u);
    EXPECT_EQ(s[0].reference, ILSLib::INVALID_ID);
    EXPECT_DOUBLE_EQ(s[0].seconds, 2.5);
    EXPECT_EQ(s[1].reference, d.music->id);
    EXPECT_DOUBLE_EQ(s[1].seconds, 2.5);
}

// A sound is let through when its beat is at or after the start beat, so 3.99 is dropped and 4
// passes with start beat 4.
TEST_F(Jukebox, NothingIsScheduledBeforeTheStartBeat) {
    struct Case {
        float startBeat;
        double beat;
        bool scheduled;
    };
    // Unset is -1, and the comparison is still made.
    const Case cases[] = {{kNotSet, -1, true}, {kNotSet, -1.5, false}, {kNotSet, 0, true},
                          {4, 3.99, false},    {4, 4, true},           {4, 12, true}};
    JukeboxScript::Data d = Clock120(0);
    d.music = t.Sound("Music");
    JukeboxScript* j = Make(d);
    LumoSound* click = t.Sound("Click");
    for (const Case& c : cases) {
        j->startBeat = c.startBeat;
        lib.schedules.clear();
        j->Schedule(*click, c.beat);
        j->ScheduleClock(*click, c.beat);
        // Two schedules mean that both calls passed the same test; a count of 1 would show that
        // just one of them filters.
        EXPECT_EQ(lib.schedules.size(), c.scheduled ? 2u : 0u)
            << "beat " << c.beat << " with start beat " << c.startBeat;
    }
}

TEST_F(Jukebox, DeltaAndWindowBounds) {
    JukeboxScript* j = Make(Clock120(0));
    // Positive is late: beat 4 falls at 2 s, so second 2.25 gives +0.25. These values are exact in
    // binary, which makes the inclusive and strict bound checks below meaningful.
    EXPECT_FLOAT_EQ(j->GetDelta(4, 2.25), 0.25f);
    EXPECT_FLOAT_EQ(j->GetDelta(4, 1.75), -0.25f);
    lib.running = true;
    lib.clock = 2.25;
    // GetDelta without a second, IsWithin and IsBeyond depend on the cached time, so the new clock
    // value has to be stored first.
    j->UpdateTime();
    EXPECT_FLOAT_EQ(j->GetDelta(4), 0.25f);
    EXPECT_TRUE(j->IsWithin(4, 0.25)) << "the bound is inclusive";
    EXPECT_FALSE(j->IsBeyond(4, 0.25)) << "beyond is strict";
    EXPECT_FALSE(j->IsWithin(4, 0.2));
    EXPECT_TRUE(j->IsBeyond(4, 0.2));
    EXPECT_TRUE(j->IsWithin(4.5, 0.25)) << "early by 0.25";
    EXPECT_FALSE(j->IsBeyond(4.5, 0.2)) << "early is never beyond";
}

// Compared bit for bit rather than within a tolerance: the beat is divided by bpm in double,
// multiplied by 60, and narrowed to float last. Reordering the steps or dividing in float can
// change the final bits, since 1/140 has no exact binary form.
TEST_F(Jukebox, ConversionsWidenBeforeDividing) {
    JukeboxScript::Data d = Clock120(0);
    d.bpm = 140;
    JukeboxScript* j = Make(d);
    EXPECT_EQ(j->BeatsToSeconds(1.0), 1.0 / 140.0 * 60.0);
    EXPECT_EQ(j->BeatsToSecondsDouble(7.0), 7.0 / 140.0 * 60.0);
    EXPECT_EQ(j->BeatsToSeconds(7.0f), static_cast<float>(7.0 / 140.0 * 60.0));
    EXPECT_EQ(j->SecondsToBeats(3.0), static_cast<float>(3.0 / 60.0 * 140.0));
    const IJukeboxTimeless& timeless = j->Timeless();
    EXPECT_EQ(timeless.GetDelta(7, 3.5), static_cast<float>(3.5 - 7.0 / 140.0 * 60.0));
}

TEST_F(Jukebox, CreationStopsTheClockAndClearsTheStartBeat) {
    // Set before Make so that the false reading afterwards can only come from creating the
    // jukebox.
    lib.running = true;
    JukeboxScript* j = Make(Clock120(0));
    EXPECT_FALSE(lib.running.load());
    EXPECT_EQ(lib.stopClocks, 1);
    EXPECT_EQ(j->startBeat, kNotSet);
    EXPECT_FALSE(j->IsPlaying());
}

// Play merely files a request, and the next Update carries it out by starting the clock and
// scheduling the music. A later Update that sees the sound playing sets started. Done needs both
// that flag and silence, otherwise the gap between scheduling and the first audible moment would
// count as the end.
TEST_F(Jukebox, PlayStartsAtTheNextFrameStepAndDoneWaitsForTheMusic) {
    JukeboxScript::Data d = Clock120(0, 1);
    d.music = t.Sound("Music");
    JukeboxScript* j = Make(d);
    const uint32_t music = d.music->id;
    j->Play();
    EXPECT_FALSE(j->Done()) << "not done before the music was ever seen playing";
    EXPECT_EQ(lib.startClocks, 0) << "the start waits for the frame step";
    j->Update();
    EXPECT_EQ(lib.startClocks, 1);
    EXPECT_TRUE(j->IsPlaying());
    EXPECT_EQ(lib.SchedulesOf(music).size(), 1u);
    EXPECT_FALSE(j->Done()) << "scheduled, not yet playing";
    // The fake is told by hand that the sound is playing; scheduling it did not make Done change.
    lib.playing[music] = true;
    j->Update();
    EXPECT_TRUE(j->started);
    EXPECT_FALSE(j->Done());
    lib.playing[music] = false;
    EXPECT_TRUE(j->Done());
    j->Play();
    EXPECT_FALSE(j->Done()) << "a new start request forgets the last run";
}

// PlayImmediate leaves a running clock and Play adds a pending start on top, so disabling has two
// things to undo. A request left pending could start the music again at a later frame step.
TEST_F(Jukebox, DisablingStopsMusicAndClock) {
    JukeboxScript::Data d = Clock120(0);
    d.music = t.Sound("Music");
    JukeboxScript* j = Make(d);
    j->PlayImmediate();
    lib.playing[d.music->id] = true;
    j->Play();
    j->SetEnabled(false);
    EXPECT_FALSE(j->delayedStart);
    EXPECT_FALSE(lib.playing[d.music->id]);
    EXPECT_FALSE(lib.running.load());
}

TEST_F(Jukebox, CachedReadOffTheMainThreadWarns) {
    JukeboxScript* j = Make(Clock120(0));
    lib.running = true;
    lib.clock = 1.5;
    j->UpdateTime();
    // Opened after the setup so the count covers the reads below, starting with a main-thread read
    // that must stay silent.
    log::Capture capture;
    EXPECT_DOUBLE_EQ(j->CurrentSecond(), 1.5);
    EXPECT_EQ(capture.Count("Cached time value used in realtime context"), 0u);
    double cached = 0;
    double realtime = 0;
    // The thread makes one real-time and one cached read. Both yield 1.5 because the clock has not
    // moved since UpdateTime, so the single warning is what separates them.
    std::thread press([&] {
        realtime = j->Realtime().CurrentSecondRealtime();
        cached = j->CurrentSecond();
    });
    press.join();
    EXPECT_DOUBLE_EQ(cached, 1.5) << "still answers the cache";
    EXPECT_DOUBLE_EQ(realtime, 1.5);
    EXPECT_TRUE(
        capture.Contains(log::Level::Warning, "Cached time value used in realtime context"));
    EXPECT_EQ(capture.Count("Cached time value used in realtime context"), 1u)
        << "the real-time reading does not warn";
}

TEST_F(Jukebox, FrameTimeOfBeatWhileRunning) {
    JukeboxScript* j = Make(Clock120(0.5f));
    EXPECT_FALSE(j->FrameTimeOfBeat(4, 0).has_value()) << "not while the clock is stopped";
    lib.running = true;
    lib.clock = 1.5;  // second 1.0 at frame time 0
    auto at = j->FrameTimeOfBeat(4, 0.05);
    ASSERT_TRUE(at.has_value());
    EXPECT_NEAR(*at, 1.05, 1e-12);
    EXPECT_NEAR(*j->FrameTimeOfBeat(1, -0.25), -0.75, 1e-12) << "a beat already passed";
}

TEST_F(Jukebox, FrameTimeOfBeatFollowsPlayingMusicWithoutTheClock) {
    JukeboxScript::Data d = Clock120(0);
    d.useClock = false;
    d.music = t.Sound("Music");
    JukeboxScript* j = Make(d);
    // A running clock is not enough when useClock is false: the answer stays empty until the music
    // itself plays. Then position 1.0 puts beat 4 one second ahead.
    lib.running = true;
    EXPECT_FALSE(j->FrameTimeOfBeat(4, 0).has_value()) << "the music is not playing";
    lib.playing[d.music->id] = true;
    lib.positions[d.music->id] = 1.0;
    EXPECT_NEAR(*j->FrameTimeOfBeat(4, 0), 1.0, 1e-12);
}

// Builds its own app instead of using the fixture, because the input script has to be passed in at
// construction. The script's beat clock points at the jukebox while it plays, and both Stop and
// destruction must clear it, or the script would be left holding a dangling pointer.
TEST(JukeboxBeatClock, RegisteredWithScriptedInputWhilePlaying) {
    TimingApp t(true, "beat 4 tap Space\n");
    ASSERT_TRUE(t.Boot());
    ASSERT_NE(t.app->Script(), nullptr);
    auto* j = t.Create("Jukebox")->AddComponent<JukeboxScript>(JukeboxScript::Data{});
    EXPECT_EQ(t.app->Script()->BeatClock(), nullptr);
    j->PlayImmediate();
    EXPECT_EQ(t.app->Script()->BeatClock(), j);
    j->Stop();
    EXPECT_EQ(t.app->Script()->BeatClock(), nullptr);
    j->PlayImmediate();
    j->Object()->Destroy();
    // The clearing is checked after one more frame, which gives the requested destruction the
    // chance to take effect.
    t.Frame();
    EXPECT_EQ(t.app->Script()->BeatClock(), nullptr) << "cleared when its scene object goes";
}

}  // namespace
}  // namespace lumo
