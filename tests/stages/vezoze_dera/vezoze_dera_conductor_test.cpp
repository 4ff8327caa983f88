/*
 * Plays runs of failed attempts through ChooseAdvice and checks the advice after each one, which
 * depends on the counts and on what the player was told before.
 */
#include "stages/vezoze_dera/vezoze_dera_conductor.h"

#include <gtest/gtest.h>

namespace lumo {
namespace {

using C = VezozeDeraConductor;

// Successive failed attempts, each with its early and late Almost counts.
TEST(VezozeDeraConductor, AdviceFollowsTheEarlyAndLateCounts) {
    struct Step {
        int early;
        int late;
        const char* advice;
    };
    // Early advice comes here with at least 4 early and at most 1 late: 4 and 1 get it, 5 and 2 do
    // not.
    const std::vector<std::vector<Step>> runs = {
        {{5, 0, C::kAdviceEarlyFirst}, {5, 0, C::kAdviceEarlyAgain}, {6, 1, C::kAdviceEarlyAgain}},
        {{5, 2, C::kAdviceGeneral}, {4, 0, C::kAdviceEarlyFirst}},
        {{3, 0, C::kAdviceGeneral}, {3, 0, C::kAdviceGeneral}, {4, 1, C::kAdviceEarlyFirst}},
    };
    for (size_t r = 0; r < runs.size(); ++r) {
        // ChooseAdvice updates this flag, so it must outlive the steps of a run but start fresh
        // for the next.
        bool earlyMessage = false;
        for (size_t i = 0; i < runs[r].size(); ++i) {
            const Step& s = runs[r][i];
            EXPECT_STREQ(C::ChooseAdvice(s.early, s.late, earlyMessage), s.advice)
                << "run " << r << " failure " << i;
        }
    }
}

}  // namespace
}  // namespace lumo
