// An unreadable save file that cannot be moved aside switches saving off for the run; the
// player is told so on the first screen, not only the log.
#include "progress/save_notice.h"
#include "progress/save_store.h"

#include "platform/app/app.h"
#include "platform/gfx/gfx.h"
#include "platform/log/log.h"
#include "progress/progress.h"
#include "progress/progress_registration.h"
#include "scenes/flow/lumo_scene_manager.h"
#include "support/test_support.h"

#include <gtest/gtest.h>

#include <cstdlib>

#include <filesystem>
#include <fstream>
#include <memory>

namespace lumo {
namespace {

// Boots an app over a temporary data folder. Files have to be put in place before Boot, since the
// save is loaded while the app starts and the notice is decided from that.
class SaveNoticeTest : public ::testing::Test {
protected:
    void SetUp() override {
        log::SetTerminal(false);
        // Put opens a file stream, which does not create missing folders.
        std::filesystem::create_directories(dir_ / "data");
    }
    void TearDown() override {
        // The app may be missing here, either because a test failed before Boot or because it
        // already shut its app down.
        if (app_) app_->Shutdown();
        app_.reset();
        LumoSceneManager::SetSaveHook(nullptr);
        log::SetTerminal(true);
    }
    void Put(const std::string& name, const std::string& bytes) {
        // The stream is a temporary that closes at the end of the statement, so the bytes are on
        // disk before Boot reads them. Binary mode keeps them unchanged.
        std::ofstream(dir_ / "data" / name, std::ios::binary) << bytes;
    }
    void Boot() {
        AppOptions o;
        o.headless = true;
        o.virtualTime = true;
        o.dataDir = dir_.Path().string();
        app_ = std::make_unique<App>(o);
        RegisterProgress(*app_);
        app_->Scenes().Register("Empty", [](Scene&) {});
        app_->SetFirstScene("Empty");
        ASSERT_TRUE(app_->Boot());
        // One frame is run so that the first scene and a notice, if there is one, exist when the
        // test looks for them.
        app_->RunFrame();
    }
    SaveNotice* Notice() const {
        // Finds the first notice by its object name; a second one is called "Save Notice 2" and
        // has to be looked up separately.
        SceneObject* o = app_->Scenes().FindObject("Save Notice");
        return o ? o->GetComponent<SaveNotice>() : nullptr;
    }

    test::TempDir dir_;
    std::unique_ptr<App> app_;
};

TEST_F(SaveNoticeTest, AFileThatCannotBeMovedAsideIsKeptAndThePlayerIsTold) {
    Put("save.dat", "not a save file");
    // A plain file under the folder's name keeps the freezer from being created, so the bad save
    // cannot be moved and saving is switched off.
    Put("freezer", "a file where the freezer folder should be");
    Boot();
    ASSERT_TRUE(SaveDataManager::Instance->SavingBlocked());
    SaveNotice* notice = Notice();
    ASSERT_NE(notice, nullptr);
    EXPECT_TRUE(notice->Object()->GetScene()->IsPersistent()) << "outlives a quick scene change";
    EXPECT_TRUE(notice->Label()->Object()->ActiveInHierarchy());
    EXPECT_EQ(notice->Label()->Text(), SaveNotice::kText);
    EXPECT_NE(notice->Object()->GetComponent<Canvas>(), nullptr);

    // Loading even the same scene again replaces its objects, so the notice survives only because
    // it sits in the persistent scene.
    app_->Scenes().LoadScene("Empty");
    app_->RunFrame();
    EXPECT_NE(Notice(), nullptr) << "still up on the next scene";
    // Virtual time passes frame by frame, so the notice's full duration costs no real waiting.
    while (app_->Time().time < SaveNotice::kSeconds + 0.5)
        app_->RunFrame();
    EXPECT_EQ(Notice(), nullptr) << "gone after a while";

    SaveDataManager::Save();
    std::ifstream in(dir_ / "data" / "save.dat", std::ios::binary);
    // The extra parentheses around the first iterator keep this from being read as a function
    // declaration.
    std::string kept((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_EQ(kept, "not a save file") << "the unreadable file is still protected";
}

// Both cases use the same folder, one after the other. The unreadable file in the second can be
// moved into the freezer, so saving still works and there is nothing to tell.
TEST_F(SaveNoticeTest, NoNoticeWhenSavingWorks) {
    struct Case {
        const char* name;
        bool unreadable;
    };
    for (const Case& c : {Case{"no save file", false}, Case{"unreadable but frozen", true}}) {
        SCOPED_TRACE(c.name);
        if (c.unreadable) Put("save.dat", "not a save file");
        Boot();
        EXPECT_FALSE(SaveDataManager::Instance->SavingBlocked());
        EXPECT_EQ(Notice(), nullptr);
        // The first app has to be gone before Boot makes another over the same folder.
        app_->Shutdown();
        app_.reset();
    }
}

// A save with a bad member keeps the rest; the player is told what was reset, in words.
TEST_F(SaveNoticeTest, ResetMembersAreNamedOnScreen) {
    // Verdict 7 is above the highest value and 1 is not a boolean, while the other two members are
    // good. Encode masks the text so that the file itself is readable and just its members are at
    // fault.
    Put("save.dat", SaveStore::Encode(R"({"highScores":{"VezozeDera":7,"DozederAdadovi":2},)"
                                      R"("introComplete":1,"menuX":2})"));
    Boot();
    EXPECT_FALSE(SaveDataManager::Instance->SavingBlocked());
    EXPECT_EQ(SaveDataManager::saveData->menuX, 2) << "the good members are kept";
    EXPECT_EQ(SaveDataManager::saveData->highScores.Get(Stage::DozederAdadovi), Verdict::Amazing);
    SaveNotice* notice = Notice();
    ASSERT_NE(notice, nullptr);
    const std::string text = notice->Label()->Text();
    EXPECT_EQ(text, SaveNotice::ResetText({"highScores.VezozeDera", "introComplete"}));
    // The comparison above builds its text with the same function and would pass with any wording,
    // so this one checks the actual words.
    EXPECT_NE(text.find("the best verdict of Vezoze Dera and the stage select introduction"),
              std::string::npos)
        << text;
}

// Preferences that could not be used: the player hears of it too, one ribbon per problem.
TEST_F(SaveNoticeTest, BadPreferencesAreToldBesideTheSave) {
    std::filesystem::create_directories(dir_ / "config");
    std::ofstream(dir_ / "config" / "prefs.json") << "{ not json";
    Put("save.dat", "not a save file");
    Put("freezer", "a file where the freezer folder should be");
    Boot();
    ASSERT_NE(Notice(), nullptr);
    // The two problems are independent: the blocked save takes the first notice and the
    // preferences take the second.
    EXPECT_EQ(Notice()->Label()->Text(), SaveNotice::kText);
    SceneObject* second = app_->Scenes().FindObject("Save Notice 2");
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(second->GetComponent<SaveNotice>()->Label()->Text(), SaveNotice::kPrefsKeptAsideText);
}

// The real executable, headless: the ribbon and its line are drawn over the stage select.
TEST(SaveNoticeEndToEnd, TheNoticeIsDrawnOverTheFirstScreen) {
    auto ribbonPixels = [](bool blocked) {
        test::TempDir dir;
        // The program gets the outer data folder as its data directory and keeps its save files in
        // a data folder below that, hence the doubled name.
        std::filesystem::create_directories(dir / "data" / "data");
        if (blocked) {
            std::ofstream(dir / "data" / "data" / "save.dat") << "not a save file";
            std::ofstream(dir / "data" / "data" / "freezer") << "not a folder";
        }
        const auto shot = dir / "shot.png";
        const test::ProcessResult result =
            test::RunLumo({"--headless", "--virtual-time", "--scene", "StageSelect", "--data-dir",
                           (dir / "data").string(), "--screenshot-at", "2:" + shot.string()});
        EXPECT_EQ(result.exitCode, 0) << result.output;
        const test::Image image = test::ReadPng(shot);
        if (image.width != 1920 || image.height != 1080) {
            // A lambda that returns a value cannot use ASSERT, so the failure is recorded by hand.
            // Returning here also keeps the loop from reading pixels outside a smaller picture.
            ADD_FAILURE() << "no picture";
            return 0;
        }
        // The ribbon's band along the bottom edge, in its orange.
        int n = 0;
        for (int y = 1005; y < 1035; ++y) {
            for (int x = 480; x < 1440; ++x) {
                const uint8_t* p = image.At(x, y);
                if (std::abs(p[0] - 0xE8) < 40 && std::abs(p[1] - 0x83) < 40 &&
                    std::abs(p[2] - 0x3A) < 40)
                    ++n;
            }
        }
        return n;
    };
    // The band is 30 rows of 960 pixels, 28800 in all. The ribbon must colour more than half of
    // it, and without a notice about a tenth is allowed for similar colours in the scene.
    EXPECT_GT(ribbonPixels(true), 15000);
    EXPECT_LT(ribbonPixels(false), 3000);
}

}  // namespace
}  // namespace lumo
