// Presses on another thread race the main thread's frames, which take out answers that have
// run out: every answer goes to exactly one of them, and every press hands one reaction to
// the executor.
#include "stages/veze_vov_evode/veze_vov_evode.h"

#include "vve_test_util.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

namespace lumo {
namespace {

namespace vve = veze_vov_evode;
using vvetest::SecondOf;

// The stage script with only its timing objects: no sounds, birds or bubbles.
struct BareStage {
    vvetest::StageApp t;
    VezeVovEvodeScript* script = nullptr;
    ExecutorScript* executor = nullptr;

    BareStage() {
        log::SetTerminal(false);
        t.Boot();
        {
            auto batch = t.app->Scenes().BeginBatch();
            SceneObject* o = t.Active().CreateObject("Stage");
            JukeboxScript::Data clock;
            clock.bpm = 110;
            auto* jukebox = o->AddComponent<JukeboxScript>(clock);
            o->AddComponent<Scheduler>(jukebox);
            executor = o->AddComponent<ExecutorScript>();
            VezeVovEvodeScript::Data data;
            data.jukebox = jukebox;
            script = o->AddComponent<VezeVovEvodeScript>(data);
        }
        t.Frame();
        t.Frame();
    }
    ~BareStage() { log::SetTerminal(true); }
};

TEST(VezeVovEvodeThreaded, PressesAndRunOutsShareTheAnswersOnce) {
    BareStage stage;
    const std::vector<float> responses = vve::ResponseBeats(vve::StageChart());
    std::shared_ptr<BeatQueue> queue = stage.script->ResponseQueue();
    ASSERT_NE(queue, nullptr);

    std::atomic<bool> go{false};
    std::thread presses([&] {
        while (!go.load())
            std::this_thread::yield();
        for (float r : responses)
            stage.script->OnButtonDown(SecondOf(r));
    });
    go = true;
    // The main thread's clock runs through the stage meanwhile, each frame taking out what
    // has run out.
    for (double beat = 0; beat <= 160; beat += 0.5) {
        stage.t.lib->clock = SecondOf(beat);
        stage.t.Frame();
    }
    presses.join();
    stage.t.Frame();

    EXPECT_TRUE(queue->Empty());
    const auto counts = stage.script->Judgements();
    // A press that lost its answer finds nothing near: the next is three beats or more away.
    EXPECT_EQ(counts.at(Judgement::Perfect) + counts.at(Judgement::Miss), 36);
    EXPECT_EQ(stage.executor->pendingRoutines.SizeApprox(), 0u);
}

TEST(VezeVovEvodeThreaded, ANewAttemptSwapsTheQueueUnderThePresses) {
    BareStage stage;
    stage.script->isTutorial = true;
    std::atomic<bool> stop{false};
    std::atomic<int> pressed{0};
    std::thread presses([&] {
        while (!stop.load()) {
            stage.script->OnButtonDown(SecondOf(10));
            ++pressed;
        }
    });
    for (int attempt = 0; attempt < 20; ++attempt) {
        stage.script->EndTutorial();
        stage.script->Begin(attempt % 4);
        stage.t.Frame();
    }
    while (pressed.load() < 100)
        std::this_thread::yield();
    stop = true;
    presses.join();
    stage.t.Frame();
    int32_t judged = 0;
    for (const auto& [judgement, count] : stage.script->Judgements())
        judged += count;
    EXPECT_EQ(judged, pressed.load());
}

}  // namespace
}  // namespace lumo
