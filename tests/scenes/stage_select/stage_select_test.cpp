#include "scenes/stage_select/stage_select_scene.h"

#include "engine/engine.h"
#include "platform/gfx/gfx.h"
#include "platform/log/log.h"
#include "progress/progress.h"
#include "scenes/settings/settings_script.h"
#include "scenes/stage_select/stage_select_script.h"
#include "timing/timing_test_util.h"

#include <gtest/gtest.h>

#include <memory>

namespace lumo {
namespace {

using JS = JudgementScript;

class FrameStepper : public Component {
public:
    int UpdateOrder() const override { return -1000; }
    void Update() override { LumoStudio::FrameStep(); }
};

class StageSelect : public ::testing::Test {
protected:
    void SetUp() override {
        log::SetTerminal(false);
        JS::ResetRunState();
        SaveDataManager::saveData = &record;
        LumoStudio::controller = false;
        LumoStudio::mouse = false;
        SettingsScript::controller = false;
        SettingsScript::mouse = false;
        LumoStudio::audioOkay = true;
    }
    void TearDown() override {
        t.reset();
        SaveDataManager::saveData = nullptr;
        JS::ResetRunState();
        LumoStudio::controller = true;
        SettingsScript::controller = true;
        LumoStudio::audioOkay = false;
        log::SetTerminal(true);
    }
    void Open(bool expectStageSelect = true) {
        t = std::make_unique<timingtest::TimingApp>();
        t->app->Scenes().Register("StageSelect", [](Scene& scene) {
            scene.CreateObject("Frame Stepper")->AddComponent<FrameStepper>();
            BuildStageSelect(scene);
        });
        t->app->Scenes().Register("VezozeDera", [](Scene&) {});
        t->app->Scenes().Register("SoundError", [](Scene&) {});
        t->app->SetFirstScene("StageSelect");
        ASSERT_TRUE(t->Boot());
        t->Frame();
        if (!expectStageSelect) return;
        script = t->Active().FindComponent<StageSelectScript>();
        ASSERT_NE(script, nullptr);
    }
    TextLabel* Label(const char* path) {
        SceneObject* o = t->Active().Find(path, true);
        return o ? o->GetComponent<TextLabel>() : nullptr;
    }
    void Press(uint32_t key) {
        LumoStudio::OnButtonDown(key);
        t->Frame();
    }

    SaveData record;
    std::unique_ptr<timingtest::TimingApp> t;
    StageSelectScript* script = nullptr;
    log::Capture capture;
};

TEST_F(StageSelect, ABrokenAudioSystemGoesToTheSoundErrorScreen) {
    LumoStudio::audioOkay = false;  // the native engine could not start
    Open(false);
    EXPECT_EQ(t->app->Scenes().ActiveSceneName(), "SoundError");
}

TEST_F(StageSelect, ShowsTheSavedBestVerdict) {
    struct Case {
        Verdict best;
        const char* line;
        bool sticker;
    };
    const Case cases[] = {
        {Verdict::TryAgain, "最佳成绩：还没有过关", false},
        {Verdict::Cool, "最佳成绩：<b>还不错</b>", true},
        {Verdict::PurePerfect, "最佳成绩：<b>无瑕完美</b>", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(VerdictName(c.best));
        record.highScores.Set(Stage::VezozeDera, c.best);
        Open();
        EXPECT_EQ(Label("Note/Best")->Text(), c.line);
        SceneObject* sticker = t->Active().Find("Note/Best Sticker", true);
        ASSERT_NE(sticker, nullptr);
        EXPECT_EQ(sticker->ActiveSelf(), c.sticker);
        t.reset();
    }
}

TEST_F(StageSelect, ANewBestIsAnnouncedOnce) {
    JS::highScore = true;
    Open();
    EXPECT_TRUE(t->Active().Find("Note/New Record", true)->ActiveSelf());
    EXPECT_FALSE(JS::highScore) << "read and cleared";
    t.reset();
    Open();
    EXPECT_FALSE(t->Active().Find("Note/New Record", true)->ActiveSelf());
}

TEST_F(StageSelect, PromptsNameTheButtonsOfTheLastDevice) {
    Open();
    EXPECT_EQ(Label("Prompt")->Text(), "<b>Space</b> 开始游戏      <b>Esc</b> 退出游戏");
    LumoStudio::OnButtonDown(LumoStudio::VK_GAMEPAD_DPAD_UP);  // a gamepad button, no action
    t->Frame();
    t->Frame();
    EXPECT_EQ(Label("Prompt")->Text(), "<b>A</b> 开始游戏      <b>B</b> 退出游戏");
}

TEST_F(StageSelect, ConfirmStartsTheStageAsATitleCardWould) {
    record.highScores.Set(Stage::VezozeDera, Verdict::Amazing);
    Open();
    t->Frame();
    Press(LumoStudio::VK_RETURN);
    EXPECT_TRUE(script->Started());
    EXPECT_TRUE(
        capture.Contains("Resetting streak because 玩家选择了锤子时间 (streakStage=Invalid)"));
    EXPECT_EQ(LumoStudio::CurrentActionMap(), SettingsScript::nullActionMap) << "leaving";
    const double start = t->app->Time().time;
    while (t->app->Scenes().ActiveSceneName() != "VezozeDera" && t->app->Time().time < start + 5)
        t->Frame();
    EXPECT_EQ(t->app->Scenes().ActiveSceneName(), "VezozeDera");
    EXPECT_GE(t->app->Time().time - start, StageSelectScript::kTransitionSeconds);
}

TEST_F(StageSelect, CancelQuits) {
    Open();
    t->Frame();
    Press(LumoStudio::VK_ESCAPE);
    EXPECT_TRUE(t->app->QuitRequested());
}

TEST_F(StageSelect, APressInTheFirstFrameDoesNothing) {
    t = std::make_unique<timingtest::TimingApp>();
    t->app->Scenes().Register("StageSelect", [](Scene& scene) {
        scene.CreateObject("Frame Stepper")->AddComponent<FrameStepper>();
        BuildStageSelect(scene);
    });
    t->app->SetFirstScene("StageSelect");
    LumoStudio::SetActionMap(SettingsScript::menuActionMap);
    LumoStudio::OnButtonDown(LumoStudio::VK_ESCAPE);
    ASSERT_TRUE(t->Boot());
    t->Frame();
    EXPECT_FALSE(t->app->QuitRequested());
}

}  // namespace
}  // namespace lumo
