// The sea tutorial's attempts on the practice bay as the game builds it, with the audio clock
// set by the test: when an attempt succeeds or fails, what a triple needs, and that a retry
// starts clean.
#include "stages/dozeder_adadovi/dozeder_adadovi_tutorial.h"

#include "stage/ui_builders.h"
#include "stages/dozeder_adadovi/dozeder_adadovi.h"
#include "stages/dozeder_adadovi/stage_test_util.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace lumo {
namespace {

using datest::SecondOf;
using datest::StageApp;
using datest::StateOf;

// The practice bay with the overlay and the tutorial script, without the conductor, so the
// test starts the attempts.
struct Practice {
    StageApp t;
    DozederAdadoviTutorial* tutorial = nullptr;
    TutorialOverlay overlay;

    Practice() {
        log::SetTerminal(false);
        t.Boot();
        {
            auto batch = t.app->Scenes().BeginBatch();
            dozeder_adadovi::Bay bay = dozeder_adadovi::BuildBay(t.Active(), true);
            overlay = BuildTutorialOverlay(t.Active(), TutorialOverlayDef{});
            DozederAdadoviTutorial::Data data;
            data.scene = std::move(bay.data);
            data.tutorialCanvas = overlay.canvas;
            data.tutorialText = overlay.text;
            data.tutorialNumber = overlay.number;
            tutorial = bay.stage->AddComponent<DozederAdadoviTutorial>(std::move(data));
        }
        t.Frame();
    }
    ~Practice() { log::SetTerminal(true); }

    void Begin(int count) {
        t.lib->clock = 0;
        tutorial->Begin(count);
        t.Frame();  // the music clock starts
        t.Frame();
    }
    void RunTo(double beat) {
        double now = t.lib->clock.load();
        const double end = SecondOf(beat);
        while (now < end) {
            now = std::min(end, now + 0.05);
            t.lib->clock = now;
            t.Frame();
        }
    }
    // Runs up to the beat, presses there (plus seconds) and runs the frame after.
    void PressAt(double beat, double offsetSeconds = 0) {
        RunTo(beat - 0.1);
        t.lib->clock = SecondOf(beat) + offsetSeconds;
        tutorial->OnButtonDown();
        t.Frame();
    }
    std::string Counter() const { return overlay.number->Text(); }
};

TEST(DozederAdadoviTutorial, SingleBounceAttemptsEndOnTheGoalOrAtTheirChecks) {
    struct Case {
        const char* name;
        std::vector<double> presses;
        double doneBy;  // the attempt is over at this beat, a failed one not before
        bool complete;
    };
    const Case cases[] = {
        {"three good shots by beat 18 end it at once", {10, 14, 18}, 18, true},
        {"no good shot by beat 39 ends it there", {}, 39, false},
        {"one good shot is not enough at beat 43", {10}, 43, false},
        {"the third good shot on beat 46 is just in time", {38, 42, 46}, 46, true},
    };
    for (const Case& c : cases) {
        Practice p;
        p.Begin(0);
        for (double b : c.presses) {
            EXPECT_FALSE(p.tutorial->Done()) << c.name;
            p.PressAt(b);
        }
        if (!c.complete) {
            p.RunTo(c.doneBy - 0.1);
            EXPECT_FALSE(p.tutorial->Done()) << c.name;
        }
        p.RunTo(c.doneBy + 0.05);
        EXPECT_TRUE(p.tutorial->Done()) << c.name;
        EXPECT_EQ(p.tutorial->Complete(), c.complete) << c.name;
    }
}

TEST(DozederAdadoviTutorial, TheGoalDropsTheRestAndFadesTheOverlayABeatLater) {
    Practice p;
    p.Begin(0);
    EXPECT_EQ(p.Counter(), "3");
    p.PressAt(10);
    EXPECT_EQ(p.Counter(), "2");
    EXPECT_EQ(StateOf(p.overlay.numberAnimator), "TutorialNumberUpdate");
    p.PressAt(14, 0.05);  // a Hit counts as well
    p.PressAt(18);
    EXPECT_TRUE(p.tutorial->Complete());
    EXPECT_EQ(p.Counter(), "0");
    EXPECT_TRUE(std::isinf(p.tutorial->TargetHead().beat)) << "the bounces left are dropped";
    EXPECT_TRUE(p.tutorial->singleQueue.empty());
    EXPECT_EQ(StateOf(p.overlay.canvas), "TutorialCanvasIdle");
    p.RunTo(19.05);
    EXPECT_EQ(StateOf(p.overlay.canvas), "TutorialCanvasFadeOut");
    // Presses after the goal are not judged.
    p.tutorial->OnButtonDown();
    EXPECT_EQ(p.tutorial->PendingSecondSteps(), 0u);
}

TEST(DozederAdadoviTutorial, ATripleCountsOnlyWhenAllThreeShotsAreGood) {
    Practice p;
    p.Begin(1);
    EXPECT_TRUE(p.tutorial->Triple());
    // First triple: an Almost on its second shot spoils it.
    p.PressAt(10);
    p.PressAt(11, 0.12);
    p.PressAt(12);
    EXPECT_EQ(p.Counter(), "3");
    EXPECT_EQ(p.tutorial->ExtraHits(), 0) << "an Almost makes a photo";
    // Second triple: clean, and the first shot is taken by a ready photographer.
    p.PressAt(18);
    EXPECT_EQ(StateOf(p.tutorial->cat->animator), "CatTake");
    p.PressAt(19);
    EXPECT_EQ(p.Counter(), "3") << "counted on the third shot only";
    p.PressAt(20);
    EXPECT_EQ(p.Counter(), "2");
    // Third triple: a Bad press between its shots makes no photo and counts as a wrong press.
    p.PressAt(26);
    const size_t before = p.tutorial->PendingSecondSteps();
    p.RunTo(26.5);
    p.t.lib->clock = SecondOf(26.55);
    p.tutorial->OnButtonDown();
    EXPECT_EQ(p.tutorial->ExtraHits(), 1);
    EXPECT_EQ(p.tutorial->PendingSecondSteps(), before + 1) << "only the camera's own step";
    p.t.Frame();
    p.PressAt(27);
    p.PressAt(28);
    EXPECT_EQ(p.Counter(), "2") << "the Bad press spoilt the triple";
    EXPECT_FALSE(p.tutorial->Done());
    // Only one good triple by beat 37: the attempt fails there.
    p.RunTo(37.05);
    EXPECT_TRUE(p.tutorial->Done());
    EXPECT_FALSE(p.tutorial->Complete());
}

TEST(DozederAdadoviTutorial, ARetryStartsFromTheTopWithNothingLeftOver) {
    Practice p;
    p.Begin(0);
    p.PressAt(10);
    p.RunTo(43.05);
    ASSERT_TRUE(p.tutorial->Done());
    p.tutorial->jukebox->Stop();
    p.t.Frame();

    p.Begin(0);
    EXPECT_FALSE(p.tutorial->Done());
    EXPECT_EQ(p.Counter(), "3");
    EXPECT_EQ(p.tutorial->TargetHead().beat, 10);
    EXPECT_FALSE(p.tutorial->cat->IsReady());
    EXPECT_EQ(p.tutorial->cat->alert, 0) << "no lead-in of the first attempt is still pending";
    p.PressAt(10);
    p.PressAt(14);
    p.PressAt(18);
    EXPECT_TRUE(p.tutorial->Complete());
}

TEST(DozederAdadoviConductor, TheLineAfterAnAttempt) {
    using C = DozederAdadoviConductor;
    struct Case {
        int count;
        bool complete;
        int extraHits;
        const char* line;
    };
    const Case cases[] = {
        {0, true, 0, C::kSinglesPassed},  {0, false, 5, C::kSinglesFailed},
        {1, false, 2, C::kTriplesFailed}, {1, false, 3, C::kTriplesTooFast},
        {1, true, 4, C::kTriplesPassed},
    };
    for (const Case& c : cases)
        EXPECT_EQ(C::LineAfter(c.count, c.complete, c.extraHits), c.line)
            << c.count << " " << c.complete << " " << c.extraHits;
}

}  // namespace
}  // namespace lumo
