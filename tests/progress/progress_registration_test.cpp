/*
 * Runs whole App instances to check that RegisterProgress ties the save record to the program's
 * life. The save manager must exist before the first scene is built, last through scene loads and
 * be gone after Shutdown. Progress reaches the disk when a scene load finishes and at shutdown,
 * and the next App reads it back. Apps made within one test share a data directory, which is how a
 * second start sees what the first one left.
 */
#include "progress/progress_registration.h"

#include "platform/app/app.h"
#include "platform/files/files.h"
#include "platform/log/log.h"
#include "progress/save_data_manager.h"
#include "progress/save_store.h"
#include "scenes/flow/lumo_scene_manager.h"
#include "support/test_support.h"

#include <gtest/gtest.h>

#include <memory>

namespace lumo {
namespace {

class ProgressAppTest : public ::testing::Test {
protected:
    void SetUp() override { log::SetTerminal(false); }
    void TearDown() override {
        // The hook is set through a static function and would otherwise stay installed after the
        // test's App is gone.
        LumoSceneManager::SetSaveHook(nullptr);
        log::SetTerminal(true);
    }

    // Progress is registered before Boot, which the tests call themselves so that they can first
    // add scenes or preferences. Each call uses the same dataDir, so a second App in a test
    // continues from the first one's files.
    std::unique_ptr<App> MakeApp() {
        AppOptions o;
        o.headless = true;
        o.virtualTime = true;
        o.dataDir = dir_.Path().string();
        auto app = std::make_unique<App>(o);
        RegisterProgress(*app);
        app->Scenes().Register("Empty", [](Scene&) {});
        app->SetFirstScene("Empty");
        return app;
    }
    files::Path SaveFile() const { return dir_ / "data" / "save.dat"; }

    test::TempDir dir_;
    log::Capture capture_;
};

TEST_F(ProgressAppTest, ManagerExistsBeforeTheFirstSceneAndSurvivesLoads) {
    auto app = MakeApp();
    SaveDataManager* seen = nullptr;
    // The scene's builder notes the manager at the moment the first scene is made; looking only
    // after Boot wouldn't prove the order.
    app->Scenes().Register("Probe", [&](Scene&) { seen = SaveDataManager::Instance; });
    app->SetFirstScene("Probe");
    ASSERT_TRUE(app->Boot());
    ASSERT_NE(seen, nullptr);
    ASSERT_NE(SaveDataManager::saveData, nullptr);
    SceneObject* object = app->Scenes().FindObject("SaveDataManager");
    ASSERT_NE(object, nullptr);
    // Living in the persistent scene is what lets the object outlast the load of "Empty" below.
    EXPECT_TRUE(object->GetScene()->IsPersistent());
    EXPECT_TRUE(files::Exists(SaveFile()));  // a first start writes its new record at once

    app->Scenes().LoadScene("Empty");
    app->RunFrame();
    app->RunFrame();
    EXPECT_EQ(SaveDataManager::Instance, seen);
    app->Shutdown();
    EXPECT_EQ(SaveDataManager::Instance, nullptr);
    EXPECT_EQ(SaveDataManager::saveData, nullptr);
}

TEST_F(ProgressAppTest, ProgressLastsFromRunToRun) {
    {
        auto app = MakeApp();
        ASSERT_TRUE(app->Boot());
        app->RunFrame();
        // Both changes are made after the last frame and touch only memory, so the save in
        // Shutdown is what has to write them.
        SaveDataManager::saveData->highScores.Set(Stage::VezozeDera, Verdict::PurePerfect);
        SaveDataManager::saveData->completeTutorials.Add(Stage::VezozeDera);
        app->Shutdown();  // the quit-time save
    }
    EXPECT_TRUE(capture_.Contains("Saved data to " + SaveFile().string()));
    {
        auto app = MakeApp();
        ASSERT_TRUE(app->Boot());
        ASSERT_NE(SaveDataManager::saveData, nullptr);
        EXPECT_EQ(SaveDataManager::saveData->highScores.Get(Stage::VezozeDera),
                  Verdict::PurePerfect);
        EXPECT_TRUE(SaveDataManager::saveData->completeTutorials.Contains(Stage::VezozeDera));
        app->Shutdown();
    }
}

TEST_F(ProgressAppTest, LegacyVerdictsMoveFromThePreferencesIntoTheRecord) {
    {
        auto app = MakeApp();
        app->GetPrefs().SetInt("VezozeDeraTitle", 3);
        // This App is never booted; it serves only to put an old entry into the preferences file.
        // It must save explicitly and be destroyed before the second App reads the file.
        ASSERT_TRUE(app->GetPrefs().Save());
    }
    auto app = MakeApp();
    ASSERT_TRUE(app->Boot());
    EXPECT_EQ(SaveDataManager::saveData->highScores.Get(Stage::VezozeDera), Verdict::Perfect);
    EXPECT_FALSE(app->GetPrefs().HasKey("VezozeDeraTitle"));
    app->Shutdown();
    // The record on disk holds it now, and the preferences no longer do.
    std::optional<SaveData> onDisk = SaveStore::ReadRecord(SaveFile());
    // Must be an ASSERT, since the next line dereferences the optional, which is undefined when
    // the read gave nothing.
    ASSERT_TRUE(onDisk);
    EXPECT_EQ(onDisk->highScores.Get(Stage::VezozeDera), Verdict::Perfect);
}

TEST_F(ProgressAppTest, EveryFinishedSceneLoadSaves) {
    auto app = MakeApp();
    ASSERT_TRUE(app->Boot());
    SaveDataManager::saveData->menuX = 3;
    // Boot may already have logged saves, so they are dropped before the count of exactly one.
    capture_.Clear();
    // Called directly, so the save under test comes from this notification and not from a real
    // load or the shutdown.
    LumoSceneManager::OnSceneLoaded(*app, *app->Scenes().ActiveScene(), LoadSceneMode::Single);
    EXPECT_EQ(capture_.Count("Saved data to " + SaveFile().string()), 1u);
    std::optional<SaveData> onDisk = SaveStore::ReadRecord(SaveFile());
    ASSERT_TRUE(onDisk);
    EXPECT_EQ(onDisk->menuX, 3);
    app->Shutdown();
}

// No App is made here, so there is no manager instance. Save must return false and warn instead of
// using a null pointer.
TEST_F(ProgressAppTest, SaveWithoutManagerIsRefused) {
    EXPECT_FALSE(SaveDataManager::Save());
    EXPECT_TRUE(capture_.Contains(log::Level::Warning, "No save data manager: progress not saved"));
}

}  // namespace
}  // namespace lumo
