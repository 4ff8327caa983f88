// Presses delivered on another thread while the main thread runs the tutorial's frames: the
// counting, the end of the attempt and the tails of the triples are shared with the press
// thread.
#include "stages/dozeder_adadovi/dozeder_adadovi.h"

#include "stage_test_util.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <thread>
#include <vector>

namespace lumo {
namespace {

namespace da = dozeder_adadovi;

TEST(DozederAdadoviTutorialThreaded, ATripleAttemptPressedOnAnotherThread) {
    log::SetTerminal(false);
    timingtest::TimingApp t;
    t.Boot();
    DozederAdadoviTutorial* tutorial = nullptr;
    {
        auto batch = t.app->Scenes().BeginBatch();
        Scene& scene = t.Active();
        SceneObject* o = scene.CreateObject("Tutorial");
        JukeboxScript::Data clock;
        clock.bpm = 120;
        auto* jukebox = o->AddComponent<JukeboxScript>(clock);
        auto* scheduler = o->AddComponent<Scheduler>(jukebox);
        DozederAdadoviTutorial::Data data;
        data.scene.jukebox = jukebox;
        CatScript::Data cat;
        cat.jukebox = jukebox;
        data.scene.cat = scene.CreateObject("Cat")->AddComponent<CatScript>(cat);
        data.scene.seal = scene.CreateObject("Seal")->AddComponent<SealScript>();
        data.scene.seal2 = scene.CreateObject("Seal 2")->AddComponent<SealScript>();
        data.scene.ball = scene.CreateObject("Ball")->AddComponent<BallScript>(scheduler);
        data.scene.ball2 = scene.CreateObject("Ball 2")->AddComponent<BallScript>(scheduler);
        auto board = std::make_shared<PhotoBoard>();
        for (int i = 0; i < 4; ++i) {
            PhotoScript::Data photo;
            photo.scheduler = scheduler;
            photo.board = board;
            data.scene.photos.push_back(
                scene.CreateObject("Photo")->AddComponent<PhotoScript>(photo));
        }
        tutorial = o->AddComponent<DozederAdadoviTutorial>(std::move(data));
    }
    t.Frame();
    tutorial->Begin(1);
    t.Frame();

    // Every bounce of the triples pressed on its beat, and a stray press two beats after each
    // triple. The frames wait for the presses due before them, as a device's would come first.
    const std::vector<da::Target> targets = da::Targets({}, da::TutorialFor(1).chart.triples);
    std::atomic<size_t> delivered{0};
    std::thread presses([&] {
        for (const da::Target& target : targets) {
            const double second = datest::SecondOf(target.beat);
            while (t.lib->clock.load() < second)
                std::this_thread::yield();
            tutorial->OnButtonDown(second);
            if (target.index == 3) tutorial->OnButtonDown(datest::SecondOf(target.beat + 2));
            ++delivered;
        }
    });
    double now = 0;
    size_t due = 0;
    while (now < datest::SecondOf(47)) {
        now += 0.02;
        t.lib->clock = now;
        while (due < targets.size() && datest::SecondOf(targets[due].beat) <= now)
            ++due;
        while (delivered.load() < due)
            std::this_thread::yield();
        t.Frame();
    }
    presses.join();
    t.Frame();

    EXPECT_TRUE(tutorial->Done());
    EXPECT_TRUE(tutorial->Complete());
    EXPECT_EQ(tutorial->Remaining(), 0);
    EXPECT_EQ(tutorial->ExtraHits(), 0) << "the strays fell between the triples";
    EXPECT_TRUE(std::isinf(tutorial->TargetHead().beat));
    log::SetTerminal(true);
}

}  // namespace
}  // namespace lumo
