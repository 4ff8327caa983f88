// Leaving the workshop stage: Quit near the end of the music and the stage's own ending race
// for the next scene. Whichever starts first wins, the other does nothing, and no load is left
// held behind.
#include "stages/vezoze_dera/vezoze_dera.h"

#include "stage_test_util.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace lumo {
namespace {

using vdtest::Stage;

// The stage scene with the two scenes it can be left for.
struct LeavingStage : Stage {
    LeavingStage() {
        for (const char* name : {"StageSelect", "VezozeDeraJudgement"})
            t.app->Scenes().Register(name, [](Scene&) {});
        for (float target : vezoze_dera::Targets(vezoze_dera::StageChart()))
            Press(target);
    }
    // Escape as the engine reports it; its Quit action is down in the next frame.
    void Escape() {
        LumoStudio::OnButtonDown(LumoStudio::VK_ESCAPE);
        LumoStudio::FrameStep();
    }
    // Frames (with the engine's frame step the test app lacks) until another scene is active.
    std::string UntilLeft(double seconds = 10) {
        const double end = t.app->Time().time + seconds;
        while (t.app->Scenes().ActiveSceneName() == "Empty" && t.app->Time().time < end) {
            t.Frame();
            LumoStudio::FrameStep();
        }
        return t.app->Scenes().ActiveSceneName();
    }
    size_t Lines(const log::Capture& capture, const std::string& prefix) const {
        size_t n = 0;
        for (const std::string& m : capture.Messages())
            n += m.rfind(prefix, 0) == 0 ? 1 : 0;
        return n;
    }
};

TEST(VezozeDeraLeaving, QuitBeforeTheEndAbandonsTheRunAndScoresNothing) {
    LeavingStage stage;
    log::Capture capture;
    // In the last half second of the music: the stage select's load is still held when the
    // music ends.
    stage.At(235.5);
    stage.Escape();
    stage.t.Frame();
    LumoStudio::FrameStep();
    ASSERT_TRUE(stage.script->transitionManager->Leaving());
    stage.EndMusic();

    EXPECT_EQ(stage.Lines(capture, "Hits: "), 0u) << "the ending did not start";
    EXPECT_EQ(stage.Lines(capture, "Updated results"), 0u);
    EXPECT_EQ(JudgementScript::verdict, Verdict::Amazing) << "untouched";
    EXPECT_TRUE(JudgementScript::snark.empty());
    EXPECT_EQ(stage.UntilLeft(), "StageSelect");
    EXPECT_FALSE(stage.t.app->Scenes().SingleLoadPending()) << "no second load held behind";
    EXPECT_EQ(capture.Count("Loading scene: VezozeDeraJudgement (async)"), 0u);
}

TEST(VezozeDeraLeaving, QuitInTheFrameTheStageEndsLeavesForTheResults) {
    LeavingStage stage;
    // A second Quitter updated after the stage script, so Quit is seen in the frame in which
    // the ending has already started.
    auto* original = stage.t.Active().FindComponent<Quitter>();
    ASSERT_NE(original, nullptr);
    original->SetEnabled(false);
    original->Object()->AddComponent<Quitter>(original->transitionManager, SceneKey::StageSelect);
    stage.t.Frame();
    log::Capture capture;
    const uint32_t music = stage.jukebox->music.Get()->id;
    stage.t.lib->playing[music] = true;
    stage.At(236);
    // The music ends in the frame whose Quit is down.
    stage.Escape();
    stage.t.lib->playing[music] = false;
    stage.t.Frame();

    EXPECT_EQ(stage.Lines(capture, "Hits: 103/103"), 1u);
    EXPECT_EQ(JudgementScript::verdict, Verdict::PurePerfect);
    EXPECT_TRUE(capture.Contains(log::Level::Debug,
                                 "Not starting the transition to StageSelect: "
                                 "a transition is already running"));
    EXPECT_EQ(stage.UntilLeft(), "VezozeDeraJudgement");
    EXPECT_EQ(capture.Count("Loading scene: StageSelect (async)"), 0u);
}

TEST(VezozeDeraLeaving, ARemarkWhoseResultsNeverShowedIsGoneWhenTheStageBegins) {
    log::SetTerminal(false);
    JudgementScript::ResetRunState();
    {
        vdtest::StageApp t;
        ASSERT_TRUE(t.Boot());
        {
            auto batch = t.app->Scenes().BeginBatch();
            vezoze_dera::BuildVezozeDera(t.Active());
        }
        // Left over from an earlier play whose results scene was never reached.
        JudgementScript::snark = VezozeDeraScript::kJackhammerRemark;
        t.Frame();  // the stage begins
        EXPECT_TRUE(JudgementScript::snark.empty());
    }
    JudgementScript::ResetRunState();
    log::SetTerminal(true);
}

}  // namespace
}  // namespace lumo
