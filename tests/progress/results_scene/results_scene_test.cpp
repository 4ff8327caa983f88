/*
 * Opens the workshop results scene in a headless app and checks what it shows, plays and records
 * for a given run. A test first fills the static run state of JudgementScript and the fixture's
 * save record, then calls Open, which boots straight into the scene and finds the ResultsScript
 * whose data the checks read. After that, time moves on through Until, Press and UntilStageSelect.
 * The run state and the record live longer than the app, so a test can drop the app and open the
 * scene again to see what the first visit left behind.
 */
#include "progress/results_scene/results_scenes.h"

#include "engine/engine.h"
#include "platform/anim/anim.h"
#include "platform/gfx/gfx.h"
#include "platform/log/log.h"
#include "progress/progress.h"
#include "progress/results_scene/board_states.h"
#include "progress/results_scene/results_script.h"
#include "scenes/settings/settings_script.h"
#include "timing/timing_test_util.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>

namespace lumo {
namespace {

using JS = JudgementScript;

// The clock library of the timing tests, keeping the volumes it is given.
class VolumeLib : public timingtest::ClockLib {
public:
    std::map<uint32_t, float> volumes;
    // An id that was never set reads as full volume, and find keeps a mere read from adding an
    // entry.
    float getvolume(uint32_t id) override {
        auto it = volumes.find(id);
        return it == volumes.end() ? 1.0f : it->second;
    }
    void setvolume(uint32_t id, float v) override { volumes[id] = v; }
};

// Calls FrameStep from inside the app's own update, so the input and timing side advances with
// each frame and the tests need not step it themselves.
class FrameStepper : public Component {
public:
    int UpdateOrder() const override { return -1000; }
    void Update() override { LumoStudio::FrameStep(); }
};

// The workshop results scene in a headless virtual-time app, over a save record of the test's
// and a fresh run state.
class WorkshopResults : public ::testing::Test {
protected:
    // The app is not made here: a test must be able to set the verdict and counters after the
    // reset and before Open, because the scene picks them up as it starts.
    void SetUp() override {
        log::SetTerminal(false);
        JS::ResetRunState();
        SaveDataManager::saveData = &record;
        SettingsScript::controller = false;
        SettingsScript::mouse = false;
    }
    // The app goes first, while saveData still points at a live record. The pointer is then
    // cleared because the record dies with the fixture and the static pointer would outlast it.
    void TearDown() override {
        t.reset();
        SaveDataManager::saveData = nullptr;
        JS::ResetRunState();
        SettingsScript::controller = true;
        log::SetTerminal(true);
    }
    void Open() {
        t = std::make_unique<timingtest::TimingApp>();
        // VolumeLib takes the place of the library in use, so t->lib is cleared as well rather
        // than left referring to the replaced one.
        LumoStudio::tslib = std::make_unique<VolumeLib>();
        t->lib = nullptr;
        t->app->Scenes().Register("VezozeDeraJudgement", [](Scene& scene) {
            scene.CreateObject("Frame Stepper")->AddComponent<FrameStepper>();
            BuildVezozeDeraJudgement(scene);
        });
        t->app->Scenes().Register("StageSelect", [](Scene&) {});
        t->app->SetFirstScene("VezozeDeraJudgement");
        ASSERT_TRUE(t->Boot());
        t->Frame();
        results = t->Active().FindComponent<ResultsScript>();
        ASSERT_NE(results, nullptr);
    }
    const ResultsScript::Data& D() const { return results->GetData(); }
    double Now() const { return t->app->Time().time; }
    // Takes a point on the app's clock, not a duration; to wait for a while, pass Now() plus the
    // wait.
    void Until(double seconds) { t->RunUntil(seconds); }
    // Runs one frame after the key goes down so that the scene has reacted before the next check.
    void Press() {
        LumoStudio::OnButtonDown(LumoStudio::VK_SPACE);
        t->Frame();
    }
    bool Shown(const Component* c) const { return c->Object()->ActiveInHierarchy(); }
    // A renderer without a sprite gives an empty name, so a comparison fails with a message
    // instead of following a null pointer.
    static std::string SpriteOf(const SpriteRenderer* r) {
        return r->GetSprite() ? r->GetSprite()->Name() : "";
    }
    // The values of Board are compared with this hash directly, after a cast to int32_t.
    int32_t BoardState() const {
        return D().board->GetAnimator().GetCurrentStateInfo(0).shortNameHash;
    }
    bool InStageSelect() const { return t->app->Scenes().ActiveSceneName() == "StageSelect"; }
    // Frames until the stage select is active (at most `seconds`); the time it took.
    double UntilStageSelect(double seconds = 5) {
        // The limit counts virtual time, so a scene that never changes ends the loop instead of
        // hanging the test. Callers check InStageSelect afterwards, since the returned time alone
        // does not tell success from running out.
        const double start = Now();
        while (!InStageSelect() && Now() < start + seconds)
            t->Frame();
        return Now() - start;
    }

    SaveData record;
    std::unique_ptr<timingtest::TimingApp> t;
    // Belongs to the scene inside t, so it is valid only until t is reset and must be fetched
    // again by the next Open.
    ResultsScript* results = nullptr;
    log::Capture capture;
};

// Fade-in 1 s, 2.5 s to the line, 2.5 s to the sticker; the prompt follows after the verdict's
// delay (at most 2.8 s).
constexpr double kStickerShown = 6.2;
// The sticker is due at 1 + 2.5 + 2.5 = 6.0 s and the longest delay ends at 8.8 s, so both
// constants leave 0.2 s to spare.
constexpr double kPromptShown = 9.0;

// Each verdict gets an app of its own. Amazing, Perfect and PurePerfect share a picture and a
// sound, so the sticker is what tells all three apart.
TEST_F(WorkshopResults, EachVerdictShowsItsPictureStickerLineAndSound) {
    struct Case {
        Verdict verdict;
        const char* outcome;
        const char* sticker;
        const char* line;  // its bold first line
        int sound;
    };
    const Case cases[] = {
        {Verdict::TryAgain, "outcome_try_again", "sticker_try_again", "再试一次", 0},
        {Verdict::Cool, "outcome_cool", "sticker_cool", "还不错", 1},
        {Verdict::Amazing, "outcome_amazing", "sticker_amazing", "锤子时间", 2},
        {Verdict::Perfect, "outcome_amazing", "sticker_perfect", "完美", 2},
        {Verdict::PurePerfect, "outcome_amazing", "sticker_pure_perfect", "完美", 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(VerdictName(c.verdict));
        JS::verdict = c.verdict;
        Open();
        EXPECT_TRUE(Shown(D().outcome));
        EXPECT_FALSE(Shown(D().sticker));
        EXPECT_FALSE(Shown(D().flavourText));
        EXPECT_FALSE(Shown(D().verdictText)) << "kept hidden";
        // 3.45 and 3.6 lie on either side of the line's moment at 1 + 2.5 = 3.5 s.
        Until(3.45);
        EXPECT_FALSE(Shown(D().flavourText));
        Until(3.6);
        EXPECT_TRUE(Shown(D().flavourText)) << "the line comes 2.5 s after the fade-in";
        EXPECT_TRUE(D().sound->IsPlaying());
        EXPECT_FALSE(Shown(D().sticker));
        Until(kStickerShown);
        EXPECT_TRUE(Shown(D().sticker));
        EXPECT_EQ(SpriteOf(D().outcome), std::string(c.outcome));
        EXPECT_EQ(SpriteOf(D().sticker), std::string(c.sticker));
        EXPECT_EQ(D().flavourText->Text().find(std::string("<b>") + c.line), 0u)
            << D().flavourText->Text();
        // The index is compared for all three sounds, so a second sound playing along fails too.
        for (int i = 0; i < 3; ++i)
            EXPECT_EQ(D().sounds[i]->IsPlaying(), i == c.sound) << "sound " << i;
        EXPECT_FALSE(Shown(D().continueText));
        Until(kPromptShown);
        EXPECT_TRUE(Shown(D().continueText));
        // Without this, Open would build the next app while the old one is still alive, since
        // assigning to t frees the old app only after the new one exists.
        t.reset();
    }
}

TEST_F(WorkshopResults, ARemarkReplacesTheLineOnce) {
    JS::snark = "锤子不是电钻！";
    Open();
    Until(kStickerShown);
    EXPECT_EQ(D().flavourText->Text(), "锤子不是电钻！");
    // Showing the remark uses it up, which is why the second visit falls back to the verdict's own
    // line.
    EXPECT_TRUE(JS::snark.empty());
    t.reset();
    Open();
    Until(kStickerShown);
    EXPECT_EQ(D().flavourText->Text().find("<b>锤子时间"), 0u) << "the initial verdict, Amazing";
}

TEST_F(WorkshopResults, MusicFadesInAndTheContinuePressLeavesForTheStageSelect) {
    Open();
    EXPECT_TRUE(D().music->IsPlaying());
    Until(0.5);
    // Half the volume after half a second matches an even 1 s fade; the tolerance is a little more
    // than one frame's step of 1/60.
    EXPECT_NEAR(D().music->Volume(), 0.5f, 0.02f);
    Until(kPromptShown);
    EXPECT_EQ(D().music->Volume(), 1);
    EXPECT_EQ(D().continueText->Text(), "<b>Space</b>  点击屏幕继续游戏");
    EXPECT_EQ(LumoStudio::CurrentActionMap(), SettingsScript::menuActionMap);
    Press();
    EXPECT_FALSE(Shown(D().outcome));
    EXPECT_FALSE(Shown(D().continueText));
    EXPECT_EQ(BoardState(), static_cast<int32_t>(Board::Idle)) << "no board";
    // 0.5 s, then the music's 1 s fade-out.
    const double took = UntilStageSelect();
    EXPECT_TRUE(InStageSelect());
    EXPECT_GE(took, 1.5);
    // Four frames of slack at 60 per second, so at most about 1.57 s.
    EXPECT_LE(took, 1.5 + 4.0 / 60);
}

TEST_F(WorkshopResults, ACompletedRunShowsTheTotalsBoard) {
    JS::verdict = Verdict::Cool;
    JS::streakStage = SceneKey::VezeVovEvode;
    JS::stageCompleted = true;
    JS::perfects = 200;
    JS::hits = 12;
    JS::almosts = 3;
    JS::misses = 1;
    JS::minVerdict = Verdict::Cool;
    Open();
    Until(kPromptShown);
    Press();
    EXPECT_EQ(BoardState(), static_cast<int32_t>(Board::Enter));
    EXPECT_TRUE(D().resultsPanel->ActiveInHierarchy());
    EXPECT_FALSE(D().messagePanel->ActiveInHierarchy());
    EXPECT_FALSE(Shown(D().continueText));
    EXPECT_EQ(D().judgementsText->Text(), "命中\n差一点\n失误") << "totals merged";
    // Perfects and hits are added into one line, 200 + 12 = 212, followed by 3 almosts and 1 miss.
    EXPECT_EQ(D().resultsText->Text(), "212\n3\n1");
    EXPECT_EQ(SpriteOf(D().overallSticker), "sticker_cool");
    EXPECT_TRUE(D().enter->IsPlaying());
    EXPECT_FALSE(Shown(D().boardContinueText));
    Until(Now() + 1.55);
    EXPECT_TRUE(Shown(D().boardContinueText));
    EXPECT_EQ(D().boardContinueText->Text(), "<b>Space</b>  点击屏幕继续游戏");
    Press();
    EXPECT_EQ(BoardState(), static_cast<int32_t>(Board::Exit));
    EXPECT_TRUE(D().exit->IsPlaying());
    UntilStageSelect();
    EXPECT_TRUE(InStageSelect());
}

// With PurePerfect as the lowest verdict the perfects keep a line of their own, so 250 is not
// merged into the hits. No almost and no miss also turns fullResults on in the record.
TEST_F(WorkshopResults, AFlawlessRunShowsFourLines) {
    record.fullResults = false;
    JS::verdict = Verdict::PurePerfect;
    JS::streakStage = SceneKey::VezeVovEvode;
    JS::stageCompleted = true;
    JS::perfects = 250;
    JS::minVerdict = Verdict::PurePerfect;
    Open();
    Until(kPromptShown);
    Press();
    EXPECT_TRUE(record.fullResults);
    EXPECT_EQ(D().judgementsText->Text(), "完美\n命中\n差一点\n失误");
    EXPECT_EQ(D().resultsText->Text(), "250\n0\n0\n0");
    EXPECT_EQ(SpriteOf(D().overallSticker), "sticker_pure_perfect");
}

TEST_F(WorkshopResults, TheFirstCompleteDemoShowsTheMessageOnce) {
    record.highScores.Set(Stage::DozederAdadovi, Verdict::Cool);
    // This is the one stage still at TryAgain. The Cool of this visit lifts it, and that completes
    // the set and brings up the message.
    record.highScores.Set(Stage::VezozeDera, Verdict::TryAgain);
    record.highScores.Set(Stage::VezeVovEvode, Verdict::Amazing);
    JS::verdict = Verdict::Cool;
    Open();
    EXPECT_TRUE(results->ShowDemoEnd());
    EXPECT_TRUE(record.demoComplete);
    EXPECT_EQ(record.highScores.Get(Stage::VezozeDera), Verdict::Cool) << "the better verdict";
    EXPECT_TRUE(JS::highScore);
    Until(kPromptShown);
    Press();
    EXPECT_EQ(BoardState(), static_cast<int32_t>(Board::Enter));
    EXPECT_TRUE(D().messagePanel->ActiveInHierarchy());
    EXPECT_FALSE(D().resultsPanel->ActiveInHierarchy());
    t.reset();

    // The record and the run state carry over, so the same Cool now meets a stored Cool and a demo
    // already marked complete.
    Open();
    EXPECT_FALSE(results->ShowDemoEnd()) << "demoComplete is set now";
    EXPECT_FALSE(JS::highScore) << "Cool again is no better";
    Until(kPromptShown);
    Press();
    EXPECT_EQ(BoardState(), static_cast<int32_t>(Board::Idle));
    UntilStageSelect();
    EXPECT_TRUE(InStageSelect());
}

}  // namespace
}  // namespace lumo
