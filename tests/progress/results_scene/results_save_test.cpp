// What the results scene records reaches save.dat while the scene is still showing, so a crash
// or kill on the results screen loses nothing.
#include "progress/results_scene/results_scenes.h"

#include "engine/engine.h"
#include "platform/log/log.h"
#include "progress/progress.h"
#include "progress/progress_registration.h"
#include "scenes/flow/flow.h"
#include "scenes/settings/settings_script.h"
#include "timing/timing_test_util.h"

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>

namespace lumo {
namespace {

using JS = JudgementScript;

class FrameStepper : public Component {
public:
    int UpdateOrder() const override { return -1000; }
    void Update() override { LumoStudio::FrameStep(); }
};

// The game's progress set-up (manager, save after every load and at quit) and the workshop
// results scene, reached through a scene load as a stage reaches it.
class ResultsOnDisk : public ::testing::Test {
protected:
    void SetUp() override {
        log::SetTerminal(false);
        JS::ResetRunState();
        SettingsScript::controller = false;
        RegisterProgress(*t.app);
        t.app->Scenes().Register("VezozeDeraJudgement", [](Scene& scene) {
            scene.CreateObject("Frame Stepper")->AddComponent<FrameStepper>();
            BuildVezozeDeraJudgement(scene);
        });
        t.app->Scenes().Register("StageSelect", [](Scene&) {});
        ASSERT_TRUE(t.Boot());
        t.Frame();
    }
    void TearDown() override {
        LumoSceneManager::SetSaveHook(nullptr);
        JS::ResetRunState();
        SettingsScript::controller = true;
        log::SetTerminal(true);
    }
    void OpenResults() {
        LumoSceneManager::LoadScene(*t.app, SceneKey::VezozeDeraJudgement);
        t.Frame();
        ASSERT_EQ(t.app->Scenes().ActiveSceneName(), "VezozeDeraJudgement");
    }
    // The record as a fresh start would read it from disk now.
    SaveData OnDisk() {
        std::string error;
        std::optional<SaveData> record =
            SaveStore::ReadRecord(SaveDataManager::Instance->Store().SavePath(), &error);
        EXPECT_TRUE(record.has_value()) << error;
        return record.value_or(SaveData{});
    }
    bool Showing() { return t.app->Scenes().ActiveSceneName() == "VezozeDeraJudgement"; }

    timingtest::TimingApp t;
};

TEST_F(ResultsOnDisk, ANewBestIsOnDiskWhileTheResultsShow) {
    JS::verdict = Verdict::PurePerfect;
    OpenResults();
    t.RunUntil(t.app->Time().time + 2);
    ASSERT_TRUE(Showing());
    EXPECT_TRUE(JS::highScore);
    EXPECT_EQ(OnDisk().highScores.Get(Stage::VezozeDera), Verdict::PurePerfect);
}

TEST_F(ResultsOnDisk, ACompletedRunsBestIsOnDiskWhileTheBoardShows) {
    JS::verdict = Verdict::Cool;
    JS::streakStage = SceneKey::VezeVovEvode;
    JS::stageCompleted = true;
    JS::minVerdict = Verdict::Amazing;
    OpenResults();
    t.RunUntil(t.app->Time().time + 9.5);  // the continue prompt is up
    LumoStudio::OnButtonDown(LumoStudio::VK_SPACE);
    t.Frames(3);
    ASSERT_TRUE(Showing());
    const SaveData record = OnDisk();
    EXPECT_EQ(record.demoBest, Verdict::Amazing);
    EXPECT_TRUE(record.fullResults) << "no almost and no miss in the run";
}

}  // namespace
}  // namespace lumo
