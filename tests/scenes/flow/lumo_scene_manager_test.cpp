#include "scenes/flow/lumo_scene_manager.h"

#include "platform/log/log.h"
#include "timing/timing_test_util.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <vector>

namespace lumo {
namespace {

using timingtest::TimingApp;

// Holds a routine for the scene-manager calls that are routines.
class Host : public Component {};

class SceneManagerTest : public ::testing::Test {
protected:
    void SetUp() override {
        for (const char* name : {"TitleScreen", "SoundError", "Invalid", "StageSelect"}) {
            t.app->Scenes().Register(name, [](Scene&) {});
        }
        ASSERT_TRUE(t.Boot());
        t.Frame();
        LumoSceneManager::SetSaveHook([this] { ++saves; });
    }
    void TearDown() override { LumoSceneManager::SetSaveHook(nullptr); }
    std::filesystem::path PrefsFile() const { return t.app->GetPrefs().File(); }

    TimingApp t;
    int saves = 0;
};

TEST_F(SceneManagerTest, SyncLoadPausesLoadsThenSavesAndResumes) {
    log::Capture capture;
    t.app->GetPrefs().SetInt("Marker", 7);
    LumoSceneManager::LoadScene(*t.app, SceneKey::TitleScreen);
    EXPECT_TRUE(capture.Contains(log::Level::Info, "Loading scene: TitleScreen (sync)"));
    EXPECT_EQ(t.lib->pauses, 1);
    EXPECT_EQ(t.lib->unpauses, 0) << "resumes only once the scene has loaded";
    EXPECT_EQ(saves, 0);
    t.Frame();
    EXPECT_EQ(t.app->Scenes().ActiveSceneName(), "TitleScreen");
    EXPECT_EQ(t.lib->unpauses, 1);
    EXPECT_EQ(saves, 1);
    EXPECT_TRUE(std::filesystem::exists(PrefsFile())) << "preferences written after the load";
    t.app->Scenes().LoadScene("StageSelect");
    t.Frame();
    EXPECT_EQ(t.lib->unpauses, 1) << "the hook ran once and removed itself";
    EXPECT_EQ(saves, 1);
}

TEST_F(SceneManagerTest, AFailedPauseGoesToTheSoundErrorScene) {
    t.lib->pauseResult = false;
    LumoSceneManager::LoadScene(*t.app, SceneKey::StageSelect);
    t.Frame();
    EXPECT_EQ(t.app->Scenes().ActiveSceneName(), "SoundError");
    EXPECT_EQ(t.lib->unpauses, 0);
    EXPECT_EQ(saves, 0);
}

TEST_F(SceneManagerTest, AKeyWithoutASceneLandsInInvalid) {
    LumoSceneManager::LoadScene(*t.app, SceneKey::VezozeDeraJudgement);
    t.Frame();
    EXPECT_EQ(t.app->Scenes().ActiveSceneName(), "Invalid");
    LumoSceneManager::LoadScene(*t.app, static_cast<SceneKey>(21));  // legacy TitleScreen
    t.Frame();
    EXPECT_EQ(t.app->Scenes().ActiveSceneName(), "TitleScreen");
}

TEST_F(SceneManagerTest, AsyncLoadActivatesNoSoonerThanTheMinimumWait) {
    struct Case {
        float minWait;
        double earliest;  // seconds after the call
        double latest;
    };
    const double frame = 1.0 / 60;
    for (const Case& c :
         {Case{0.5f, 0.5, 0.5 + frame}, Case{0, 0, 2 * frame}, Case{1, 1, 1 + frame}}) {
        log::Capture capture;
        auto* host = t.Create("Host")->AddComponent<Host>();
        const double start = t.app->Time().time;
        host->StartRoutine(
            LumoSceneManager::LoadSceneAsync(*t.app, SceneKey::TitleScreen, c.minWait));
        EXPECT_TRUE(capture.Contains(log::Level::Info, "Loading scene: TitleScreen (async)"));
        double loadedAt = -1;
        while (t.app->Time().time < start + 3) {
            t.Frame();
            if (t.app->Scenes().ActiveSceneName() == "TitleScreen") {
                loadedAt = t.app->Time().time;
                break;
            }
        }
        ASSERT_GE(loadedAt, 0) << "min wait " << c.minWait;
        EXPECT_GE(loadedAt - start, c.earliest - 1e-9) << "min wait " << c.minWait;
        EXPECT_LE(loadedAt - start, c.latest + 1e-9) << "min wait " << c.minWait;
        EXPECT_EQ(t.lib->unpauses, t.lib->pauses) << "resumed after the load";
        t.app->Scenes().LoadScene("Empty");
        t.Frame();
    }
    EXPECT_EQ(saves, 3);
}

TEST_F(SceneManagerTest, AsyncLoadWithAFailedPauseGoesToTheSoundErrorScene) {
    t.lib->pauseResult = false;
    auto* host = t.Create("Host")->AddComponent<Host>();
    host->StartRoutine(LumoSceneManager::LoadSceneAsync(*t.app, SceneKey::TitleScreen, 0.5f));
    t.Frame();
    EXPECT_EQ(t.app->Scenes().ActiveSceneName(), "SoundError");
}

}  // namespace
}  // namespace lumo
