// The sea stages' judging core on its own: the chart, the judging windows and the Bad rules,
// the gag and boat-picture choices, and the score and verdict of a run.
#include "stages/dozeder_adadovi/shot_judge.h"

#include "timing/jukebox_script.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <map>
#include <string>
#include <vector>

namespace lumo {
namespace {

namespace da = dozeder_adadovi;
using Press = da::ShotJudge::Press;

// 120 bpm: beat b lies at b / 2 seconds.
double SecondOf(double beat) {
    // The halving belongs to the 120 given to Core's clock. If one changes without the other, the
    // presses no longer fall on the beats the cases name.
    return beat / 2;
}

// A judge with its own clock and no scene around it. Each test or table row builds a fresh one,
// because a press can take or drop targets and adds to the counts.
struct Core {
    JukeboxScript clock{JukeboxScript::Data{nullptr, 120, 0, JukeboxScript::kNotSet, true}};
    da::ShotJudge judge;
    // Read through the callback at the moment of a press, so a test can change it between two
    // presses on the same judge.
    bool ready = false;
    explicit Core(const std::vector<da::Target>& targets) { judge.Reset(targets); }
    // The offset is in seconds and the beat is not: 0.18 seconds are 0.36 of a beat at this tempo.
    // Keep the two apart when adding cases.
    Press At(double beat, double offset = 0) {
        return judge.Judge(clock, SecondOf(beat) + offset, [this](float) { return ready; });
    }
};

std::vector<da::Target> StageTargets() {
    const da::Chart& chart = da::StageChart();
    return da::Targets(chart.singles, chart.triples);
}

// 49 singles and 5 cues of three targets each make 49 + 5 * 3 = 64, the number the score cases
// below divide by. The last cue, at 202, puts its third target at 204.
TEST(DozederAdadoviChart, SixtyFourTargetsEndingOnTheLastTriple) {
    const da::Chart& chart = da::StageChart();
    EXPECT_EQ(chart.singles.size(), 49u);
    EXPECT_EQ(chart.triples, (std::vector<float>{30, 62, 140, 172, 202}));
    const std::vector<da::Target> targets = StageTargets();
    ASSERT_EQ(targets.size(), 64u);
    EXPECT_EQ(targets.front(), (da::Target{12, 0}));
    EXPECT_EQ(targets.back(), (da::Target{204, 3}));
    // A cue makes three targets one beat apart, indexed 1 to 3.
    EXPECT_EQ(targets[4], (da::Target{30, 1}));
    EXPECT_EQ(targets[5], (da::Target{31, 2}));
    EXPECT_EQ(targets[6], (da::Target{32, 3}));
    // Singles and cues come from two separate lists, so this proves they are merged in order of
    // beat and that no two targets share one. The judge works from the head, which relies on that
    // order.
    for (size_t i = 1; i < targets.size(); ++i)
        EXPECT_LT(targets[i - 1].beat, targets[i].beat) << i;
    // Five of these are the middle of a cue, one beat after its start (30 gives 31, 202 gives
    // 203). 143 is a tail as well although the cue at 140 covers only 140 to 142, so the rule
    // can't be derived from the cues alone.
    for (float tail : {31.0f, 63.0f, 141.0f, 143.0f, 173.0f, 203.0f})
        EXPECT_TRUE(da::IsTail(tail)) << tail;
    for (float other : {30.0f, 32.0f, 142.0f, 147.0f, 204.0f})
        EXPECT_FALSE(da::IsTail(other)) << other;
}

TEST(DozederAdadoviChart, AStartPartWayDropsWhatLiesAtOrBeforeIt) {
    const da::Chart& chart = da::StageChart();
    const std::vector<float> singles = da::DropStarted(chart.singles, 100);
    const std::vector<float> triples = da::DropStarted(chart.triples, 100);
    EXPECT_EQ(singles.front(), 102);
    EXPECT_EQ(triples.front(), 140);
    EXPECT_EQ(da::Targets(singles, triples).size(), 36u);  // 27 singles and 3 cues
    // A target survives only if its beat is greater than the start. Starting at 102 therefore
    // drops 102 itself, and a start of -1 lies before the whole chart and drops nothing.
    EXPECT_EQ(da::DropStarted(chart.singles, 102).front(), 104) << "at the start beat is dropped";
    EXPECT_EQ(da::DropStarted(chart.singles, -1).size(), 49u);
}

// --- Windows

struct WindowCase {
    const char* name;
    double offset;  // seconds from target beat 12
    Judgement judgement;
    bool taken;
};

class DozederAdadoviWindows : public ::testing::TestWithParam<WindowCase> {};

TEST_P(DozederAdadoviWindows, DistanceGivesJudgementAndTaking) {
    const WindowCase& c = GetParam();
    // The second target is there to show through: once 12 is taken, the head must be 19, while an
    // untaken press leaves 12 in front. At seven beats away it can't affect the judgement of 12.
    Core core({{12, 0}, {19, 0}});
    const Press p = core.At(12, c.offset);
    EXPECT_EQ(p.judgement, c.judgement);
    EXPECT_EQ(p.taken, c.taken);
    EXPECT_EQ(p.target, 12);
    EXPECT_EQ(core.judge.Head().beat, c.taken ? 19 : 12);
    // The press is counted whether or not it took the target, so a Bad one shows up here too.
    EXPECT_EQ(core.judge.judgements.at(c.judgement), 1);
}

// The limits are 0.035 seconds for Perfect, 0.075 for Hit and 0.18 for Almost, the same early and
// late, and a press exactly on a limit still gets the better judgement. At 0.181 early the press
// is 0.362 of a beat away, which is out of reach but under a whole beat, hence Bad.
INSTANTIATE_TEST_SUITE_P(
    Table, DozederAdadoviWindows,
    ::testing::Values(WindowCase{"OnTheBeat", 0, Judgement::Perfect, true},
                      WindowCase{"PerfectEdgeLate", 0.035, Judgement::Perfect, true},
                      WindowCase{"PerfectEdgeEarly", -0.035, Judgement::Perfect, true},
                      WindowCase{"JustPastPerfect", 0.036, Judgement::Hit, true},
                      WindowCase{"HitEdge", 0.075, Judgement::Hit, true},
                      WindowCase{"HitEdgeEarly", -0.075, Judgement::Hit, true},
                      WindowCase{"JustPastHit", 0.076, Judgement::Almost, true},
                      WindowCase{"AlmostEdge", 0.18, Judgement::Almost, true},
                      WindowCase{"AlmostEdgeEarly", -0.18, Judgement::Almost, true},
                      // Early out of reach, less than a beat before the target.
                      WindowCase{"JustPastAlmostEarly", -0.181, Judgement::Bad, false}),
    [](const ::testing::TestParamInfo<WindowCase>& info) { return std::string(info.param.name); });

// The late side differs from the early one: past 0.18 seconds the target is dropped before
// judging, so the head is already 19. The press still counts as Bad against 12, being 0.362 of a
// beat late, which is why target and reference differ.
TEST(DozederAdadoviPress, JustOverTheWindowLateTheTargetIsStaleAndNotTaken) {
    Core core({{12, 0}, {19, 0}});
    const Press p = core.At(12, 0.181);
    EXPECT_FALSE(p.taken);
    // The assertion stops the test here if nothing was dropped, since reading an empty optional on
    // the next line would be undefined.
    ASSERT_TRUE(p.previous.has_value());
    EXPECT_EQ(*p.previous, 12) << "dropped as stale";
    EXPECT_EQ(p.target, 19);
    EXPECT_EQ(p.judgement, Judgement::Bad) << "less than a beat late for 12";
    EXPECT_EQ(p.reference, 12);
}

TEST(DozederAdadoviPress, BeforeTheInputStartNothingIsCounted) {
    Core core({{12, 0}});
    for (double beat : {0.0, 5.0, 7.49}) {
        const Press p = core.At(beat);
        EXPECT_TRUE(p.ignored) << beat;
    }
    // Input opens at beat 7.5 itself: 7.49 is ignored and 7.5 is judged. It is 4.5 beats ahead of
    // the target at 12, so the judgement is Miss and the target stays.
    const Press at = core.At(7.5);
    EXPECT_FALSE(at.ignored);
    EXPECT_EQ(at.judgement, Judgement::Miss);
    // Adding up all judgements, not just Miss, catches an ignored press that was counted under
    // some other one.
    int32_t counted = 0;
    for (const auto& [j, n] : core.judge.judgements)
        counted += n;
    EXPECT_EQ(counted, 1) << "only the press at 7.5";
    EXPECT_EQ(core.judge.Head().beat, 12);
}

struct BadCase {
    const char* name;
    std::vector<da::Target> targets;
    double beat;  // of the press
    Judgement judgement;
    float target;     // the head the photo is built for
    float reference;  // the beat the press counts against (tail flag)
    bool stale;       // a target was dropped unpressed
};

class DozederAdadoviBadRules : public ::testing::TestWithParam<BadCase> {};

// None of these presses is within 0.18 seconds of a target. The judge first drops targets that
// have gone by, then tests for less than a beat early for the new head, then for less than a beat
// late for the dropped target, and otherwise gives Miss.
TEST_P(DozederAdadoviBadRules, EarlyThenLateThenNothing) {
    const BadCase& c = GetParam();
    Core core(c.targets);
    const Press p = core.At(c.beat);
    EXPECT_EQ(p.judgement, c.judgement);
    EXPECT_FALSE(p.taken);
    EXPECT_EQ(p.target, c.target);
    // The reference is the head, except for a press that is Bad for being late, where it is the
    // dropped target. With no targets left and nothing to be late for, it is infinity like the
    // head.
    EXPECT_EQ(p.reference, c.reference);
    EXPECT_EQ(p.previous.has_value(), c.stale);
    EXPECT_EQ(core.judge.Head().beat, c.target) << "a Bad press takes nothing";
}

// A distance of exactly one beat is already a Miss, on both sides: 18 against 19, and 144 against
// 143. At 15 the press is 3 beats after 12 and 4 before 19, so neither test applies, yet 12 is
// still dropped as stale.
INSTANTIATE_TEST_SUITE_P(
    Table, DozederAdadoviBadRules,
    ::testing::Values(
        BadCase{"HalfABeatEarly", {{19, 0}, {23, 0}}, 18.5, Judgement::Bad, 19, 19, false},
        BadCase{"AWholeBeatEarlyIsAMiss", {{19, 0}, {23, 0}}, 18, Judgement::Miss, 19, 19, false},
        // Half a beat after an unpressed 143: Bad for the passed tail, photo for 147.
        BadCase{"LateForAPassedTail", {{143, 0}, {147, 0}}, 143.5, Judgement::Bad, 147, 143, true},
        BadCase{
            "AWholeBeatLateIsAMiss", {{143, 0}, {147, 0}}, 144, Judgement::Miss, 147, 147, true},
        // Half a beat after an unpressed 31 it is early for 32: the early test wins.
        BadCase{"EarlyTestComesFirst", {{31, 2}, {32, 3}}, 31.5, Judgement::Bad, 32, 32, true},
        BadCase{"TwoBeatsFromEverything", {{12, 0}, {19, 0}}, 15, Judgement::Miss, 19, 19, true},
        // After the chart: Bad within a beat of the last target, then Miss.
        BadCase{"JustAfterTheChart",
                {{204, 3}},
                204.5,
                Judgement::Bad,
                std::numeric_limits<float>::infinity(),
                204,
                true},
        BadCase{"LongAfterTheChart",
                {{204, 3}},
                206,
                Judgement::Miss,
                std::numeric_limits<float>::infinity(),
                std::numeric_limits<float>::infinity(),
                true}),
    [](const ::testing::TestParamInfo<BadCase>& info) { return std::string(info.param.name); });

// The early press at 18.5 must not use up the target, or the press on the beat would be judged
// against 23 and miss.
TEST(DozederAdadoviPress, ABadPressLeavesTheTargetForALaterOne) {
    Core core({{19, 0}, {23, 0}});
    EXPECT_EQ(core.At(18.5).judgement, Judgement::Bad);
    const Press later = core.At(19);
    EXPECT_EQ(later.judgement, Judgement::Perfect);
    EXPECT_TRUE(later.taken);
}

// Both presses are half a beat early for 30 and take nothing, so the same beat can be tried twice.
// Only the ready flag differs, and it decides whether the press reports slot 1 of the triple or 0.
TEST(DozederAdadoviPress, AnUntakenPressInATripleKeepsItsSlotOnlyWhileThePhotographerIsReady) {
    Core core({{30, 1}, {31, 2}, {32, 3}});
    EXPECT_EQ(core.At(29.5).index, 0);
    core.ready = true;
    const Press p = core.At(29.5);
    EXPECT_EQ(p.judgement, Judgement::Bad);
    EXPECT_EQ(p.index, 1);
}

// --- Gags and boat pictures

TEST(DozederAdadoviGags, TheSecondChoiceReplacesTheFirst) {
    using Scene = da::ShotJudge::Scene;
    Press taken126;
    taken126.taken = true;
    taken126.target = 126;
    taken126.judgement = Judgement::Perfect;
    // The sandwich needs the shot at 126 to be taken. The untaken copy below has the same target
    // but gives no gag.
    EXPECT_EQ(da::ShotJudge::ChooseGag(taken126, Scene{}), da::Gag::Sandwich);
    Press untaken126 = taken126;
    untaken126.taken = false;
    untaken126.judgement = Judgement::Bad;
    EXPECT_EQ(da::ShotJudge::ChooseGag(untaken126, Scene{.catReady = true}), std::nullopt);

    Press kiss;
    kiss.target = 190;
    kiss.judgement = Judgement::Hit;
    // For a Hit at 190 the kiss depends on the cat being away, either hidden or in its alternate
    // state. With the cat merely ready on deck the same shot has no gag.
    EXPECT_EQ(da::ShotJudge::ChooseGag(kiss, Scene{.catHidden = true}), da::Gag::Kiss);
    EXPECT_EQ(da::ShotJudge::ChooseGag(kiss, Scene{.catUseAlternate = true}), da::Gag::Kiss);
    EXPECT_EQ(da::ShotJudge::ChooseGag(kiss, Scene{.catReady = true}), std::nullopt);

    EXPECT_EQ(da::ShotJudge::ChooseGag(kiss, Scene{.sealIsCat = true}), da::Gag::Cat);
    // A press at nothing with the cat on deck and not ready: its own feet.
    Press nothing;
    nothing.target = 19;
    nothing.judgement = Judgement::Miss;
    EXPECT_EQ(da::ShotJudge::ChooseGag(nothing, Scene{}), da::Gag::Feet);
    EXPECT_EQ(da::ShotJudge::ChooseGag(nothing, Scene{.catReady = true}), std::nullopt);
    EXPECT_EQ(da::ShotJudge::ChooseGag(nothing, Scene{.catHidden = true}), std::nullopt);
    // The feet win over the other choices: a Miss with the cat not ready gives Feet even when the
    // seal is the cat or the ball has popped. Popped comes through below, where the press is a Hit
    // and the cat is ready.
    EXPECT_EQ(da::ShotJudge::ChooseGag(nothing, Scene{.sealIsCat = true}), da::Gag::Feet);
    EXPECT_EQ(da::ShotJudge::ChooseGag(nothing, Scene{.ballPopped = true}), da::Gag::Feet);
    EXPECT_EQ(da::ShotJudge::ChooseGag(kiss, Scene{.catReady = true, .ballPopped = true}),
              da::Gag::Popped);
}

TEST(DozederAdadoviGags, ObscureModesOfTheBoatShotsTheSandwichAndTheVeryLateBoat) {
    using Scene = da::ShotJudge::Scene;
    struct Case {
        float target;
        Judgement judgement;
        float delta;
        bool earlyFor126;
        Scene scene;
        int32_t mode;
    };
    // Mode 1 belongs to 123, 2 to 126 or a press flagged as just after it, and 3 and 4 to a Miss
    // at 131 while the cat is hidden or in its alternate state, with 3 if the sandwich was hit.
    // The rest give 0. A positive delta is late, so at 123 only its sign separates the two Miss
    // rows.
    const Case cases[] = {
        {123, Judgement::Perfect, 0, false, {}, 1},
        {123, Judgement::Miss, 0.3f, false, {}, 1},   // a late miss still shows the boat
        {123, Judgement::Miss, -0.3f, false, {}, 0},  // an early one does not
        {126, Judgement::Bad, -0.3f, false, {}, 2},
        {131, Judgement::Perfect, 0, true, {}, 2},  // just after an unpressed 126
        {131, Judgement::Miss, 1, false, {.catHidden = true}, 4},
        {131, Judgement::Miss, 1, false, {.catHidden = true, .sandwichHit = true}, 3},
        {131, Judgement::Miss, 1, false, {.catUseAlternate = true}, 4},
        {131, Judgement::Miss, 1, false, {}, 0},  // the cat is back on deck
        {131, Judgement::Hit, 0, false, {.catHidden = true}, 0},
        {19, Judgement::Perfect, 0, false, {}, 0},
    };
    for (const Case& c : cases) {
        Press p;
        p.target = c.target;
        p.judgement = c.judgement;
        p.delta = c.delta;
        p.earlyFor126 = c.earlyFor126;
        EXPECT_EQ(da::ShotJudge::ObscureMode(p, c.scene), c.mode)
            << c.target << " " << JudgementName(c.judgement) << " " << c.delta;
    }
}

TEST(DozederAdadoviGags, APressWithinABeatAfterAnUnpressed126ShowsTheSandwichBoat) {
    Core core({{126, 0}, {131, 0}});
    // 126.6 is 0.3 seconds past 126, so that target is dropped and the head is 131, but at 0.6 of
    // a beat the press still belongs to the sandwich. At 127.2 it is 1.2 beats late and the flag
    // stays off.
    const Press p = core.At(126.6);
    EXPECT_TRUE(p.earlyFor126);
    EXPECT_EQ(da::ShotJudge::ObscureMode(p, {}), 2);
    // A new judge is needed because the first press has already dropped 126.
    Core later({{126, 0}, {131, 0}});
    EXPECT_FALSE(later.At(127.2).earlyFor126);
}

// --- Score and verdict

struct ScoreCase {
    const char* name;
    std::map<Judgement, int32_t> counts;
    float score;
    float penalties;
    Verdict verdict;
    bool remark;
};

class DozederAdadoviScore : public ::testing::TestWithParam<ScoreCase> {};

// Each of the five judgements gets an entry, even at zero, so a case states its whole run.
std::map<Judgement, int32_t> Counts(int32_t perfect, int32_t hit, int32_t almost, int32_t bad,
                                    int32_t miss) {
    return {{Judgement::Perfect, perfect},
            {Judgement::Hit, hit},
            {Judgement::Almost, almost},
            {Judgement::Bad, bad},
            {Judgement::Miss, miss}};
}

TEST_P(DozederAdadoviScore, CountsGiveScoreVerdictAndRemark) {
    const ScoreCase& c = GetParam();
    const da::ShotJudge::Score s = da::ShotJudge::ScoreRun(c.counts, 64);
    // Exact comparison works because one target is worth 100 / 64 = 1.5625 points, which a float
    // holds without rounding, as it does the multiples used here.
    EXPECT_EQ(s.score, c.score);
    EXPECT_EQ(s.penalties, c.penalties);
    EXPECT_EQ(s.verdict, c.verdict);
    EXPECT_EQ(s.filmRemark, c.remark);
    EXPECT_EQ(s.notHit, 64 - static_cast<int32_t>(s.hits));
}

// Penalties are the judged presses beyond 64, and each cancels one hit. With 60 perfect, 2 bad and
// 4 misses there are 66 presses, so 2 penalties and (60 - 2) / 64 = 90.625. An Almost earns
// nothing but is no penalty by itself. The film remark starts at 96 presses; 95 are too few.
INSTANTIATE_TEST_SUITE_P(
    Table, DozederAdadoviScore,
    ::testing::Values(
        ScoreCase{"AllPerfect", Counts(64, 0, 0, 0, 0), 100, 0, Verdict::PurePerfect, false},
        ScoreCase{"OnePlainHit", Counts(63, 1, 0, 0, 0), 100, 0, Verdict::Perfect, false},
        ScoreCase{"FourUnpressed", Counts(60, 0, 0, 0, 0), 93.75f, 0, Verdict::Amazing, false},
        ScoreCase{"FourUnpressedAndSixStrays", Counts(60, 0, 0, 2, 4), 90.625f, 2, Verdict::Amazing,
                  false},
        ScoreCase{"FourAlmost", Counts(60, 0, 4, 0, 0), 93.75f, 0, Verdict::Amazing, false},
        ScoreCase{"FortyOne", Counts(41, 0, 0, 0, 0), 64.0625f, 0, Verdict::TryAgain, false},
        ScoreCase{"FortyTwo", Counts(42, 0, 0, 0, 0), 65.625f, 0, Verdict::Cool, false},
        // 96 judged presses are 1.5 per target.
        ScoreCase{"AllThatFilm", Counts(64, 0, 0, 0, 32), 50, 32, Verdict::TryAgain, true},
        ScoreCase{"JustNotAllThatFilm", Counts(64, 0, 0, 0, 31), 51.5625f, 31, Verdict::TryAgain,
                  false},
        ScoreCase{"NothingPressed", Counts(0, 0, 0, 0, 0), 0, 0, Verdict::TryAgain, false}),
    [](const ::testing::TestParamInfo<ScoreCase>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace lumo
