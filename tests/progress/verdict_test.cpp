/*
 * Pins down how a stage's hits, penalties and targets become a percentage and then a verdict. The
 * table cases run the whole path through ScoreStage, while the later tests call StageScore and
 * VerdictForScore separately, so a failure shows which half moved. The last test covers the
 * conversions between verdicts, names and integers. No state is shared between the tests.
 */
#include "progress/verdict.h"

#include <gtest/gtest.h>

namespace lumo {
namespace {

struct ScoreCase {
    const char* name;
    float hits;
    float penalties;
    float targets;
    bool noPlainHits;
    // Expected percentage, (hits - penalties) / targets * 100: 60 hits, 2 penalties and 64 targets
    // give 58 / 64, or 90.625. Zero targets must give 0, not a division result.
    float score;
    Verdict verdict;
};

// Vezoze Dera has 103 targets and no penalties; Dozeder Adadovi's figures show a penalty.
const ScoreCase kScoreCases[] = {
    {"AllPerfect", 103, 0, 103, true, 100.0f, Verdict::PurePerfect},
    {"OnePlainHit", 103, 0, 103, false, 100.0f, Verdict::Perfect},
    {"NinetyThreeHits", 93, 0, 103, true, 90.29126f, Verdict::Amazing},
    {"NinetyThreeHitsWithPlainHits", 93, 0, 103, false, 90.29126f, Verdict::Amazing},
    {"SixtySevenHits", 67, 0, 103, true, 65.04855f, Verdict::Cool},
    {"SixtySixHits", 66, 0, 103, true, 64.07767f, Verdict::TryAgain},
    {"OneShortOfAll", 102, 0, 103, true, 99.02913f, Verdict::Amazing},
    {"NoHits", 0, 0, 103, true, 0.0f, Verdict::TryAgain},
    {"PenaltiesCount", 60, 2, 64, true, 90.625f, Verdict::Amazing},
    {"PenaltyBelowAll", 36, 1, 36, true, 97.22222f, Verdict::Amazing},
    {"NoTargets", 0, 0, 0, true, 0.0f, Verdict::TryAgain},
};

class ScoreStageTest : public ::testing::TestWithParam<ScoreCase> {};

TEST_P(ScoreStageTest, ScoreAndVerdict) {
    const ScoreCase& c = GetParam();
    StageResult result = ScoreStage(c.hits, c.penalties, c.targets, c.noPlainHits);
    EXPECT_NEAR(result.score, c.score, 1e-4);
    EXPECT_EQ(result.verdict, c.verdict);
}

// The case name becomes part of the test name, so it must be unique and hold only letters, digits
// or underscores.
INSTANTIATE_TEST_SUITE_P(Figures, ScoreStageTest, ::testing::ValuesIn(kScoreCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(VerdictForScore, Boundaries) {
    struct Case {
        float score;
        bool noPlainHits;
        Verdict verdict;
    };
    // Lower bounds are inclusive: 90 is Amazing and 65 is Cool. The flag matters only at 100,
    // where it separates PurePerfect from Perfect.
    const Case cases[] = {
        {100.0f, true, Verdict::PurePerfect}, {100.0f, false, Verdict::Perfect},
        {99.999f, true, Verdict::Amazing},    {90.0f, true, Verdict::Amazing},
        {89.99f, true, Verdict::Cool},        {65.0f, false, Verdict::Cool},
        {64.99f, true, Verdict::TryAgain},    {0.0f, true, Verdict::TryAgain},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(VerdictForScore(c.score, c.noPlainHits), c.verdict) << c.score;
    }
}

TEST(VerdictForScore, ExactlyOneHundredOnlyFromAllTargets) {
    // Every count of hits below the total stays under 100 in single precision.
    for (int targets = 1; targets <= 400; ++targets) {
        // Exact comparison is deliberate, because the top verdicts need a score of exactly 100;
        // 99.999 is already Amazing.
        EXPECT_EQ(StageScore(static_cast<float>(targets), 0, static_cast<float>(targets)), 100.0f);
        EXPECT_LT(StageScore(static_cast<float>(targets - 1), 0, static_cast<float>(targets)),
                  100.0f);
    }
}

TEST(VerdictNames, MembersAndOutsiders) {
    EXPECT_EQ(VerdictName(Verdict::TryAgain), "TryAgain");
    EXPECT_EQ(VerdictName(Verdict::PurePerfect), "PurePerfect");
    // A value outside the enum is printed as its number, whereas VerdictFromInt returns no value
    // for one.
    EXPECT_EQ(VerdictName(static_cast<Verdict>(7)), "7");
    EXPECT_EQ(VerdictFromInt(3), Verdict::Perfect);
    EXPECT_FALSE(VerdictFromInt(5).has_value());
    EXPECT_FALSE(VerdictFromInt(-1).has_value());
    EXPECT_LT(Verdict::Amazing, Verdict::Perfect);
}

}  // namespace
}  // namespace lumo
