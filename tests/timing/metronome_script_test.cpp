/*
 * Checks on which beats a metronome places its high and low clicks, and that the two sounds fade
 * together. The fixture boots an app with a jukebox at 120 bpm; the fake audio library records
 * clicks as seconds against the music, and Beats turns them back into beats. Tests that call
 * Schedule themselves first run one frame after creating the script.
 */
#include "timing/metronome_script.h"

#include "scenes/flow/volume_fader.h"
#include "timing/jukebox_script.h"
#include "timing/timing_test_util.h"

#include <gtest/gtest.h>

#include <cmath>
#include <map>

namespace lumo {
namespace {

using timingtest::TimingApp;

class Metronome : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(t.Boot());
        JukeboxScript::Data d;
        d.bpm = 120;
        d.music = t.Sound("Music");
        jukebox = t.Create("Jukebox")->AddComponent<JukeboxScript>(d);
        high = t.Sound("High");
        low = t.Sound("Low");
        high->Object()->AddComponent<VolumeFader>();
        low->Object()->AddComponent<VolumeFader>();
    }
    // With false the script places no clicks by itself, so a test sees just those of its own
    // Schedule call.
    MetronomeScript* Make(bool scheduleOnStart) {
        return t.Create("Metronome")
            ->AddComponent<MetronomeScript>(
                MetronomeScript::Data{jukebox, high, low, scheduleOnStart});
    }
    // Beats of the clicks scheduled on a sound (all against the music).
    std::vector<double> Beats(LumoSound* sound) {
        std::vector<double> beats;
        for (const auto& s : t.lib->SchedulesOf(sound->id)) {
            EXPECT_EQ(s.reference, jukebox->music->id);
            // At 120 bpm a beat lasts 0.5 s, so 1.75 s is beat 3.5. Rounding to a millionth of a
            // beat removes floating-point residue and lets the tests compare exactly.
            beats.push_back(std::round(s.seconds * 2 * 1e6) / 1e6);  // beat from seconds
        }
        return beats;
    }

    TimingApp t;
    JukeboxScript* jukebox = nullptr;
    LumoSound* high = nullptr;
    LumoSound* low = nullptr;
};

TEST_F(Metronome, StartSchedulesAFourBeatBarOverAThousandBeats) {
    Make(true);
    t.Frame();
    auto h = Beats(high);
    auto l = Beats(low);
    // Clicks fall on beats 0 to 999. One in four is high, which makes 250 ending at 996; the other
    // 750 are low and end at 999.
    EXPECT_EQ(h.size() + l.size(), 1000u);
    EXPECT_EQ(h.size(), 250u);
    EXPECT_EQ(h.front(), 0);
    EXPECT_EQ(h[1], 4);
    EXPECT_EQ(h.back(), 996);
    EXPECT_EQ(l.front(), 1);
    EXPECT_EQ(l.back(), 999);
}

TEST_F(Metronome, ClickCountsAndHighBeats) {
    struct Case {
        int32_t period;
        float frequency;
        size_t clicks;
        size_t highClicks;
        double secondHigh;  // -1: none
    };
    // The count is 1000 / frequency, and the high clicks lie period clicks apart from click 0 on.
    // Period 3 at 0.5 gives 2000 clicks with high ones at 0, 3, ..., 1998, which is 667, and the
    // second of them falls on beat 3 x 0.5 = 1.5.
    const Case cases[] = {
        {4, 1, 1000, 250, 4},   {3, 0.5f, 2000, 667, 1.5},
        {0, 1, 1000, 1, -1},     // only click 0 is high
        {-1, 1, 1000, 1000, 1},  // every click is high
        {2, 4, 250, 125, 8},
    };
    for (const Case& c : cases) {
        // The cases share one library, so the clicks of the case before must go or they would be
        // counted again.
        t.lib->schedules.clear();
        MetronomeScript* m = Make(false);
        t.Frame();
        m->Schedule(c.period, c.frequency);
        auto h = Beats(high);
        auto l = Beats(low);
        EXPECT_EQ(h.size() + l.size(), c.clicks) << "period " << c.period;
        EXPECT_EQ(h.size(), c.highClicks) << "period " << c.period;
        if (c.secondHigh >= 0) {
            ASSERT_GE(h.size(), 2u);
            EXPECT_DOUBLE_EQ(h[1], c.secondHigh) << "period " << c.period;
        }
        // The last click lies one step before beat 1000, on whichever sound got it: 999.5 for a
        // step of 0.5. Either list may be empty, as the low one is for period -1.
        const double last = std::max(h.empty() ? 0 : h.back(), l.empty() ? 0 : l.back());
        EXPECT_DOUBLE_EQ(last, 1000 - c.frequency) << "period " << c.period;
    }
}

TEST_F(Metronome, BarMapChoosesTheHighClicks) {
    MetronomeScript* m = Make(false);
    t.Frame();
    // The map's keys are the beats of the high clicks. A step of 0.5 makes 2000 clicks over 1000
    // beats, and three high ones leave 1997 low.
    m->Schedule({{0.0f, 1}, {3.5f, 2}, {7.0f, 3}}, 0.5f);
    EXPECT_EQ(Beats(high), (std::vector<double>{0, 3.5, 7}));
    EXPECT_EQ(Beats(low).size(), 1997u);
}

TEST_F(Metronome, ClicksBeforeTheStartBeatAreDropped) {
    jukebox->startBeat = 10;
    MetronomeScript* m = Make(false);
    t.Frame();
    m->Schedule(4, 1);
    // The bar still counts from beat 0 and not from the start beat, so the first high click is 12
    // while 10 gets a low one. The ten clicks on beats 0 to 9 are gone.
    EXPECT_EQ(Beats(high).front(), 12);
    EXPECT_EQ(Beats(low).front(), 10);
    EXPECT_EQ(Beats(high).size() + Beats(low).size(), 990u);
}

TEST_F(Metronome, FadesBothClicksSideBySide) {
    MetronomeScript* m = Make(false);
    t.Frame();
    m->StartRoutine(m->FadeOut(0.5f));
    // Half of the 0.5 s fade has passed, so both sounds stand near 0.5. Fading one after the other
    // would leave them at different values here.
    t.RunUntil(t.app->Time().time + 0.25);
    EXPECT_NEAR(high->Fade(), 0.5f, 0.02f);
    EXPECT_NEAR(low->Fade(), 0.5f, 0.02f);
    t.RunUntil(t.app->Time().time + 0.4);
    EXPECT_EQ(high->Fade(), 0);
    EXPECT_EQ(low->Fade(), 0);
    RoutineHandle in = m->StartRoutine(m->FadeIn(0.1f));
    t.RunUntil(t.app->Time().time + 0.2);
    EXPECT_TRUE(in.Ended());
    EXPECT_EQ(high->Fade(), 1);
    EXPECT_EQ(low->Fade(), 1);
}

}  // namespace
}  // namespace lumo
