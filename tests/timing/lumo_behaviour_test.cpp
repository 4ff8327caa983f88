/*
 * Checks what happens when a parent routine awaits StartRoutines with a list of child routines.
 * The parent resumes in the frame the last child ends, or at once for an empty list, and a child
 * that throws counts as ended. The children append their names to a shared log and note their last
 * frame, so the tests can compare order and timing once the frames have run.
 */
#include "timing/lumo_behaviour.h"

#include "platform/log/log.h"
#include "timing/timing_test_util.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <vector>

namespace lumo {
namespace {

using timingtest::TimingApp;

class Runner : public LumoBehaviour {
public:
    std::vector<std::string> log;
    int64_t endedFrame = -1;
    int64_t lastRoutineFrame = -1;

    StepRoutine Frames(std::string name, int frames) {
        for (int i = 0; i < frames; ++i)
            co_await NextFrame{};
        log.push_back(name);
        lastRoutineFrame = GetApp().Time().frameCount;
    }
    StepRoutine Seconds(std::string name, double seconds) {
        co_await WaitSeconds{seconds};
        log.push_back(name);
        lastRoutineFrame = GetApp().Time().frameCount;
    }
    StepRoutine Fails() {
        co_await NextFrame{};
        throw std::runtime_error("broken");
    }
    StepRoutine All(std::vector<StepRoutine> routines) {
        co_await StartRoutines(std::move(routines));
        // Set as soon as the await resumes, so comparing it with lastRoutineFrame shows whether
        // the wait costs an extra frame.
        endedFrame = GetApp().Time().frameCount;
        log.push_back("all");
    }
};

class StartRoutinesTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(t.Boot());
        t.Frame();
        runner = t.Create("Runner")->AddComponent<Runner>();
    }
    TimingApp t;
    Runner* runner = nullptr;
};

TEST_F(StartRoutinesTest, AnEmptyListEndsAtOnce) {
    const int64_t frame = t.app->Time().frameCount;
    // No frame runs between this call and the check, so the parent must reach its end inside
    // StartRoutine itself.
    runner->StartRoutine(runner->All({}));
    EXPECT_EQ(runner->endedFrame, frame);
}

TEST_F(StartRoutinesTest, EndsInTheFrameTheLastRoutineEnds) {
    std::vector<StepRoutine> routines;
    routines.push_back(runner->Frames("three frames", 3));
    routines.push_back(runner->Frames("one frame", 1));
    routines.push_back(runner->Seconds("0.1 s", 0.1));  // requests pass through the wrapper
    runner->StartRoutine(runner->All(std::move(routines)));
    t.RunUntil(0.5);
    // The log follows the time of ending, not the order in the list: 0.1 s of virtual time takes
    // longer than three frames.
    EXPECT_EQ(runner->log, (std::vector<std::string>{"one frame", "three frames", "0.1 s", "all"}));
    EXPECT_EQ(runner->endedFrame, runner->lastRoutineFrame)
        << "ends in the frame the last routine ends, not one later";
}

TEST_F(StartRoutinesTest, AFailingRoutineStillCountsAsEnded) {
    log::Capture capture;
    std::vector<StepRoutine> routines;
    routines.push_back(runner->Fails());
    routines.push_back(runner->Frames("two frames", 2));
    runner->StartRoutine(runner->All(std::move(routines)));
    t.Frames(4);
    // Fails logs no name of its own, so "all" is the proof that the parent resumed in spite of the
    // exception.
    EXPECT_EQ(runner->log, (std::vector<std::string>{"two frames", "all"}));
    EXPECT_TRUE(capture.Contains(log::Level::Error, "Routine failed: broken"));
}

}  // namespace
}  // namespace lumo
