/*
 * Checks how a press second or a passing clock is turned into a judgement against the head of a
 * BeatQueue. At 120 bpm a beat lasts 0.5 s, so expected deltas are the press second minus half the
 * beat number. JudgeInput looks at the head target and may take it, HandleMisses removes heads
 * that are overdue, and GetWindow supplies the bounds both are measured against. The tests lean on
 * exact boundary values, since whether a bound is inclusive differs between the windows.
 */
#include "timing/judge.h"

#include "platform/log/log.h"
#include "timing/jukebox_script.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

namespace lumo {
namespace {

// An empty queue answers Peek with this value, so a delta against it comes out as minus infinity.
constexpr float kInf = std::numeric_limits<float>::infinity();

// A judge on a 120 bpm clock (beat 4 is 2 s) with the default windows. Neither needs a scene.
class JudgeTest : public ::testing::Test {
protected:
    // The judge keeps a pointer to jukebox, so jukebox must stay declared first: members are built
    // in declaration order and destroyed in reverse.
    JudgeTest() : jukebox(JukeboxScript::Data{nullptr, 120, 0, -1, true}), judge({&jukebox}) {}
    JukeboxScript jukebox;
    Judge judge;
};

TEST_F(JudgeTest, PressesAroundATarget) {
    struct Case {
        double second;
        Judgement judgement;
        bool taken;
        float delta;
    };
    // The window bounds as the float comparisons see them: 2 s plus exactly the window.
    const double perfect = 2.0 + 0.035f;
    const double hit = 2.0 + 0.075f;
    const double almost = 2.0 + 0.18f;
    // Adding a float window to 2.0 in double loses no bits, so the boundary rows land exactly on
    // the window and the nextafter row one float step past it. The 4.0 - x rows mirror a late
    // press to the same distance before 2 s.
    const Case cases[] = {
        {2.03, Judgement::Perfect, true, 0.03f},
        {1.93, Judgement::Hit, true, -0.07f},
        {2.15, Judgement::Almost, true, 0.15f},
        {2.2, Judgement::Miss, false, 0.2f},
        {1.8, Judgement::Miss, false, -0.2f},
        {perfect, Judgement::Perfect, true, 0.035f},
        {2.0 + std::nextafter(0.035f, 1.0f), Judgement::Hit, true, 0.035f},
        {hit, Judgement::Hit, true, 0.075f},
        {4.0 - hit, Judgement::Hit, true, -0.075f},
        {almost, Judgement::Miss, true, 0.18f},  // taken, yet judged Miss
        {4.0 - almost, Judgement::Miss, true, -0.18f},
        {almost - 1e-6, Judgement::Almost, true, 0.18f},
    };
    for (const Case& c : cases) {
        // Beat 8 shows whether the head was removed: Peek gives 8 after a take and 4 when the
        // press left the queue alone.
        BeatQueue queue({4, 8});
        const Judge::Result r = judge.JudgeInput(queue, c.second);
        EXPECT_EQ(r.judgement, c.judgement) << "press at " << c.second;
        EXPECT_EQ(r.dequeued, c.taken) << "press at " << c.second;
        EXPECT_EQ(r.target, 4) << "press at " << c.second;
        EXPECT_NEAR(r.delta, c.delta, 1e-5) << "press at " << c.second;
        EXPECT_EQ(queue.Peek(), c.taken ? 8 : 4) << "press at " << c.second;
    }
}

// At 3.0 s the press is a full second late, far outside the 0.18 window. Without force it would
// leave beat 4 queued; with force the target is removed but still judged Miss.
TEST_F(JudgeTest, ForcedPressTakesTheHeadAsAMiss) {
    BeatQueue queue({4});
    const Judge::Result r = judge.JudgeInput(queue, 3.0, true);
    EXPECT_TRUE(r.dequeued);
    EXPECT_EQ(r.judgement, Judgement::Miss);
    EXPECT_NEAR(r.delta, 1.0f, 1e-6);
    EXPECT_EQ(queue.Peek(), kInf);
}

// Forcing cannot take what is not there: dequeued stays false, the delta is 2.0 minus infinity,
// and no empty-queue message is logged.
TEST_F(JudgeTest, EmptyQueueGivesInfinityEvenWhenForced) {
    log::Capture capture;
    for (bool force : {false, true}) {
        BeatQueue queue({});
        const Judge::Result r = judge.JudgeInput(queue, 2.0, force);
        EXPECT_EQ(r.target, kInf);
        EXPECT_EQ(r.judgement, Judgement::Miss);
        EXPECT_EQ(r.delta, -kInf);
        EXPECT_FALSE(r.dequeued);
    }
    EXPECT_EQ(capture.Count("The queue is empty"), 0u);
}

TEST_F(JudgeTest, HandleMissesTakesOverdueTargetsOldestFirst) {
    BeatQueue queue({3, 4, 5});  // 1.5 s, 2 s, 2.5 s
    std::vector<float> missed;
    // Beat 4 is 0.19 s overdue here and beat 3 even more, while beat 5 is still ahead at 2.5 s and
    // ends the sweep.
    judge.HandleMisses(queue, 2.19, [&](float b) { missed.push_back(b); });
    EXPECT_EQ(missed, (std::vector<float>{3, 4}));
    EXPECT_EQ(queue.ToArray(), (std::vector<float>{5}));
    // Being overdue is a strict comparison, so a target exactly 0.18 s late stays queued. This
    // matches JudgeInput, which can still take a target at that distance.
    judge.HandleMisses(queue, 2.5 + 0.18f, [&](float b) { missed.push_back(b); });
    EXPECT_EQ(missed.size(), 2u) << "exactly at the window is not yet a miss";
    judge.HandleMisses(queue, 100, [&](float b) { missed.push_back(b); });
    EXPECT_EQ(missed, (std::vector<float>{3, 4, 5}));
    // The queue is empty by now, so the null callback is accepted without ever being needed.
    judge.HandleMisses(queue, 100, nullptr);
}

TEST_F(JudgeTest, HandleMissesWithANarrowerWindow) {
    BeatQueue queue({4});
    std::vector<float> missed;
    // 0.05 s late is past the Perfect window of 0.035 but within the default 0.18, so the overload
    // without a judgement would have kept this target.
    judge.HandleMisses(queue, 2.05, Judgement::Perfect, [&](float b) { missed.push_back(b); });
    EXPECT_EQ(missed, (std::vector<float>{4}));
}

// Judgements that have no window of their own fall back to the widest one, 0.18, and log an error.
// A value outside the enum is printed as its number, since it has no name.
TEST_F(JudgeTest, WindowsByJudgement) {
    struct Case {
        Judgement judgement;
        float window;
        const char* error;  // null: none
    };
    const Case cases[] = {
        {Judgement::Perfect, 0.035f, nullptr},
        {Judgement::Hit, 0.075f, nullptr},
        {Judgement::Almost, 0.18f, nullptr},
        {Judgement::Miss, 0.18f, "Invalid judgement passed to GetWindow: Miss"},
        {Judgement::Bad, 0.18f, "Invalid judgement passed to GetWindow: Bad"},
        {static_cast<Judgement>(9), 0.18f, "Invalid judgement passed to GetWindow: 9"},
    };
    for (const Case& c : cases) {
        // A new capture for each row keeps an earlier row's error from satisfying or spoiling a
        // later check.
        log::Capture capture;
        EXPECT_EQ(judge.GetWindow(c.judgement), c.window);
        if (c.error) {
            EXPECT_TRUE(capture.Contains(c.error)) << c.error;
        } else {
            EXPECT_TRUE(capture.Messages().empty());
        }
    }
}

// Perfect and Hit add up to hits; Almost, Bad and Miss add up to misses, so {10, 0, 1, 0, 2} gives
// 10 and 3. noPlainHits depends on the Hit count alone and is therefore true even when nothing was
// counted.
TEST(JudgeTotals, ProcessJudgementsCondensesCounts) {
    struct Case {
        int perfect, hit, almost, bad, miss;
        Judge::Totals expected;
    };
    const Case cases[] = {
        {10, 0, 1, 0, 2, {10, 3, true}},
        {10, 1, 0, 0, 0, {11, 0, false}},
        {0, 0, 0, 4, 0, {0, 4, true}},
        {0, 0, 0, 0, 0, {0, 0, true}},
    };
    for (const Case& c : cases) {
        const Judge::Totals t = Judge::ProcessJudgements({{Judgement::Perfect, c.perfect},
                                                          {Judgement::Hit, c.hit},
                                                          {Judgement::Almost, c.almost},
                                                          {Judgement::Bad, c.bad},
                                                          {Judgement::Miss, c.miss}});
        EXPECT_EQ(t.hits, c.expected.hits);
        EXPECT_EQ(t.misses, c.expected.misses);
        EXPECT_EQ(t.noPlainHits, c.expected.noPlainHits);
    }
}

}  // namespace
}  // namespace lumo
