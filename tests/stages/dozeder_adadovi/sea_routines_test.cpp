// The routines the sea stage, its tutorial and its remix share to set up a run's targets.
#include "stages/dozeder_adadovi/sea_routines.h"

#include "stages/dozeder_adadovi/shot_judge.h"

#include <gtest/gtest.h>

#include <deque>
#include <mutex>
#include <vector>

namespace lumo {
namespace {

namespace da = dozeder_adadovi;

// The queues are passed by reference and must come back holding just the beats after 100, so beats
// 1 to 4 from the earlier attempt may not survive in either of them.
TEST(SeaRoutines, StartedTargetsReplaceTheQueuesWithWhatLiesAfterTheStart) {
    const da::Chart& chart = da::StageChart();
    std::deque<float> singles = {1, 2, 3};  // left by an earlier attempt
    std::deque<float> triples = {4};
    const std::vector<da::Target> targets = da::StartedTargets(chart, 100, singles, triples);

    const std::vector<float> keptSingles = da::DropStarted(chart.singles, 100);
    const std::vector<float> keptTriples = da::DropStarted(chart.triples, 100);
    EXPECT_EQ(std::vector<float>(singles.begin(), singles.end()), keptSingles);
    EXPECT_EQ(std::vector<float>(triples.begin(), triples.end()), keptTriples);
    EXPECT_EQ(targets, da::Targets(keptSingles, keptTriples));
    // 27 singles and the 3 cues at 140, 172 and 202 remain after beat 100, and a cue makes three
    // targets: 27 + 3 * 3 = 36.
    EXPECT_EQ(targets.size(), 36u);
}

TEST(SeaRoutines, ArmedTargetsReplaceWhatTheJudgeHeld) {
    std::mutex lock;
    da::ShotJudge judge;
    judge.Reset({{1, 0}, {2, 0}});
    const std::vector<da::Target> targets = {{10, 1}, {11, 2}, {12, 3}};

    // Three targets give 3 and an empty list gives 0. The old head at beat 1 must be gone, or it
    // would still be in front of beat 10.
    EXPECT_EQ(da::ArmTargets(targets, judge, lock, nullptr, [](double) {}), 3.0f);
    EXPECT_EQ(judge.Head(), targets.front());
    EXPECT_FALSE(judge.Empty());
    EXPECT_EQ(da::ArmTargets({}, judge, lock, nullptr, [](double) {}), 0.0f);
    EXPECT_TRUE(judge.Empty());
}

}  // namespace
}  // namespace lumo
