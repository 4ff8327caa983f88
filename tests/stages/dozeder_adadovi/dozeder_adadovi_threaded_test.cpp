// Presses delivered on another thread while the main thread runs frames: the lead-ins, the
// second steps and the empty frames of the frame step share the queues, the counts and the
// photographer's flags with the press thread.
#include "stages/dozeder_adadovi/dozeder_adadovi.h"

#include "stage_test_util.h"

#include <gtest/gtest.h>

#include <cmath>
#include <thread>
#include <vector>

namespace lumo {
namespace {

namespace da = dozeder_adadovi;

// The stage script with its performers and frames but no sounds or pictures.
struct BareStage {
    timingtest::TimingApp t;
    DozederAdadoviScript* script = nullptr;

    BareStage() {
        log::SetTerminal(false);
        JudgementScript::ResetRunState();
        t.Boot();
        {
            auto batch = t.app->Scenes().BeginBatch();
            Scene& scene = t.Active();
            SceneObject* o = scene.CreateObject("Stage");
            JukeboxScript::Data clock;
            clock.bpm = 120;
            auto* jukebox = o->AddComponent<JukeboxScript>(clock);
            auto* scheduler = o->AddComponent<Scheduler>(jukebox);
            DozederAdadoviSceneData data;
            data.jukebox = jukebox;
            CatScript::Data cat;
            cat.jukebox = jukebox;
            data.cat = scene.CreateObject("Cat")->AddComponent<CatScript>(cat);
            data.seal = scene.CreateObject("Seal")->AddComponent<SealScript>();
            data.seal2 = scene.CreateObject("Seal 2")->AddComponent<SealScript>();
            data.ball = scene.CreateObject("Ball")->AddComponent<BallScript>(scheduler);
            data.ball2 = scene.CreateObject("Ball 2")->AddComponent<BallScript>(scheduler);
            auto board = std::make_shared<PhotoBoard>();
            for (int i = 0; i < 4; ++i) {
                PhotoScript::Data photo;
                photo.scheduler = scheduler;
                photo.board = board;
                data.photos.push_back(
                    scene.CreateObject("Photo")->AddComponent<PhotoScript>(photo));
            }
            script = o->AddComponent<DozederAdadoviScript>(data);
        }
        t.Frame();
        t.Frame();
    }
    ~BareStage() {
        JudgementScript::ResetRunState();
        log::SetTerminal(true);
    }
};

TEST(DozederAdadoviThreaded, PressesOnAnotherThreadWhileFramesRun) {
    BareStage stage;
    const da::Chart& chart = da::StageChart();
    const std::vector<da::Target> targets = da::Targets(chart.singles, chart.triples);
    // Each target is pressed exactly on its beat once the audio clock has reached it, and
    // where the next target is four beats or more away, once more two beats later (at nothing).
    int strays = 0;
    std::thread presses([&] {
        for (size_t next = 0; next < targets.size(); ++next) {
            const double second = datest::SecondOf(targets[next].beat);
            while (stage.t.lib->clock.load() < second)
                std::this_thread::yield();
            stage.script->OnButtonDown(second);
            if (next + 1 < targets.size() && targets[next + 1].beat - targets[next].beat >= 4) {
                stage.script->OnButtonDown(datest::SecondOf(targets[next].beat + 2));
                ++strays;
            }
        }
    });
    double now = 0;
    while (now < datest::SecondOf(206)) {
        now += 0.02;
        stage.t.lib->clock = now;
        stage.t.Frame();
    }
    presses.join();
    stage.t.Frame();
    stage.t.Frame();

    const auto counts = stage.script->Judgements();
    EXPECT_EQ(counts.at(Judgement::Perfect), 64);
    EXPECT_EQ(counts.at(Judgement::Hit) + counts.at(Judgement::Almost), 0);
    EXPECT_EQ(counts.at(Judgement::Miss), strays);
    EXPECT_EQ(counts.at(Judgement::Bad), 0);
    EXPECT_GT(strays, 10);
    EXPECT_TRUE(std::isinf(stage.script->TargetHead().beat));
    EXPECT_EQ(stage.script->PendingSecondSteps(), 0u);
    EXPECT_TRUE(stage.script->ballPopped);
}

}  // namespace
}  // namespace lumo
