// Presses on one thread and the miss timer on another race for the same targets while the main
// thread starts a new attempt: every target goes to exactly one of them, and each reaction is
// handed to the executor once.
#include "stages/vezoze_dera/vezoze_dera.h"

#include "stage_test_util.h"

#include <gtest/gtest.h>

#include <thread>
#include <vector>

namespace lumo {
namespace {

namespace vd = vezoze_dera;

// The stage script with only its timing objects: no sounds, nails or blocks.
struct BareStage {
    vdtest::StageApp t;
    VezozeDeraScript* script = nullptr;
    ExecutorScript* executor = nullptr;

    BareStage() {
        log::SetTerminal(false);
        t.Boot();
        {
            auto batch = t.app->Scenes().BeginBatch();
            SceneObject* o = t.Active().CreateObject("Stage");
            JukeboxScript::Data clock;
            clock.bpm = 130;
            auto* jukebox = o->AddComponent<JukeboxScript>(clock);
            o->AddComponent<Scheduler>(jukebox);
            executor = o->AddComponent<ExecutorScript>();
            auto* judge = o->AddComponent<Judge>(Judge::Data{jukebox});
            auto* misser = o->AddComponent<Misser>(Misser::Data{jukebox, true});
            VezozeDeraScript::Data data;
            data.gameplay = {nullptr, judge, misser};
            data.jukebox = jukebox;
            script = o->AddComponent<VezozeDeraScript>(data);
        }
        t.Frame();
        t.Frame();
    }
    ~BareStage() { log::SetTerminal(true); }
};

TEST(VezozeDeraThreaded, PressesAndMissesShareTheTargetsOnce) {
    BareStage stage;
    const std::vector<float> targets = vd::Targets(vd::StageChart());
    std::shared_ptr<BeatQueue> queue = stage.script->TargetQueue();
    ASSERT_NE(queue, nullptr);

    std::thread presses([&] {
        for (float t : targets) {
            stage.script->OnButtonDown(vdtest::SecondOf(t));
            stage.script->OnButtonUp();
        }
    });
    std::thread misses([&] {
        for (float t : targets)
            stage.script->HandleMissedTargets(vdtest::SecondOf(t) + 0.19);
    });
    presses.join();
    misses.join();

    EXPECT_TRUE(queue->Empty());
    const auto counts = stage.script->Judgements();
    const int32_t perfect = counts.at(Judgement::Perfect);
    // A press that lost its target to the timer finds nothing near: the next target is at
    // least half a beat (0.23 s) away.
    EXPECT_EQ(perfect + counts.at(Judgement::Miss), 103);
    // Every press and every release handed over a reaction, and every target the timer took.
    const size_t missed = static_cast<size_t>(103 - perfect);
    EXPECT_EQ(stage.executor->pendingRoutines.SizeApprox(), 103u + 103u + missed);
    stage.t.Frame();
    EXPECT_EQ(stage.executor->pendingRoutines.SizeApprox(), 0u);
}

TEST(VezozeDeraThreaded, ANewAttemptSwapsTheQueueUnderTheTimer) {
    BareStage stage;
    std::atomic<bool> stop{false};
    std::thread timer([&] {
        double second = 0;
        while (!stop.load()) {
            stage.script->HandleMissedTargets(second);
            second += 0.05;
        }
    });
    std::thread presses([&] {
        for (int i = 0; i < 200 && !stop.load(); ++i)
            stage.script->OnButtonDown(vdtest::SecondOf(20 + i * 0.5));
    });
    for (int i = 0; i < 20; ++i) {
        stage.script->EndTutorial();
        stage.script->Begin(i % 2, false, true);
    }
    stop = true;
    timer.join();
    presses.join();
    EXPECT_NE(stage.script->TargetQueue(), nullptr);
}

}  // namespace
}  // namespace lumo
