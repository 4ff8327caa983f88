/*
 * Checks the order of side effects around a scene change: the audio is paused when the load is
 * asked for, and once the new scene is active the audio resumes, the save hook runs and the
 * preferences are written. A sync load takes effect at the end of the frame; an async one runs as
 * a routine on a component and is held for a minimum wait. A failed pause leads to the SoundError
 * scene instead. The tests read the outcome from the counters of the test audio library, the save
 * count, the log and the active scene's name.
 */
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
        // The hook is static and captures this fixture, so TearDown must clear it before the
        // fixture goes.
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
    // This load goes straight to the scene system, so a hook left over from the first load would
    // count a second resume and save here.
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
    // The key has a name, but SetUp registers no scene under it, so the load falls back to
    // Invalid.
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
    // With no wait the load may still take two frames; otherwise it must land within one frame
    // after the wait, for 0.5 s between 0.5 and about 0.517 s.
    for (const Case& c :
         {Case{0.5f, 0.5, 0.5 + frame}, Case{0, 0, 2 * frame}, Case{1, 1, 1 + frame}}) {
        log::Capture capture;
        auto* host = t.Create("Host")->AddComponent<Host>();
        const double start = t.app->Time().time;
        host->StartRoutine(
            LumoSceneManager::LoadSceneAsync(*t.app, SceneKey::TitleScreen, c.minWait));
        EXPECT_TRUE(capture.Contains(log::Level::Info, "Loading scene: TitleScreen (async)"));
        double loadedAt = -1;
        // Three seconds is well past the longest wait of 1 s; a load that never comes leaves
        // loadedAt at -1 and fails the assertion below.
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
        // Leaves TitleScreen again, or the next round would find it active after its first frame.
        t.app->Scenes().LoadScene("Empty");
        t.Frame();
    }
    // One save for each of the three cases; the direct loads of Empty add none.
    EXPECT_EQ(saves, 3);
}

TEST_F(SceneManagerTest, AsyncLoadWithAFailedPauseGoesToTheSoundErrorScene) {
    t.lib->pauseResult = false;
    auto* host = t.Create("Host")->AddComponent<Host>();
    host->StartRoutine(LumoSceneManager::LoadSceneAsync(*t.app, SceneKey::TitleScreen, 0.5f));
    t.Frame();
    EXPECT_EQ(t.app->Scenes().ActiveSceneName(), "SoundError");
}

// The first load asked for wins; one asked for while it is on its way is dropped before it
// pauses the audio, and said so at debug level.
TEST_F(SceneManagerTest, ASecondLoadWhileOneIsOnItsWayIsIgnored) {
    enum class How { Sync, Async };
    struct Case {
        How first;
        How second;
    };
    for (const Case& c : {Case{How::Async, How::Sync}, Case{How::Async, How::Async},
                          Case{How::Sync, How::Async}, Case{How::Sync, How::Sync}}) {
        SCOPED_TRACE(testing::Message() << "first " << static_cast<int>(c.first) << ", second "
                                        << static_cast<int>(c.second));
        log::Capture capture;
        auto* host = t.Create("Host")->AddComponent<Host>();
        // The library's counters run on through all four rounds, so only the difference belongs to
        // this one.
        const int pauses = t.lib->pauses;
        auto load = [&](How how, SceneKey key) {
            if (how == How::Sync) {
                LumoSceneManager::LoadScene(*t.app, key);
            } else {
                host->StartRoutine(LumoSceneManager::LoadSceneAsync(*t.app, key, 0.3f));
            }
        };
        load(c.first, SceneKey::TitleScreen);
        // A sync load is carried out at the end of its frame: the second asks within it. An
        // async one is held for its minimum wait: the second asks a frame later.
        if (c.first == How::Async) t.Frame();
        ASSERT_TRUE(LumoSceneManager::Loading(*t.app));
        load(c.second, SceneKey::StageSelect);
        EXPECT_TRUE(capture.Contains(
            log::Level::Debug, "Not loading scene StageSelect: another scene is already loading"));
        EXPECT_EQ(capture.Count("Loading scene: StageSelect (sync)") +
                      capture.Count("Loading scene: StageSelect (async)"),
                  0u);
        // 60 frames are about a second, more than the 0.3 s an async load is held.
        for (int i = 0; i < 60 && t.app->Scenes().ActiveSceneName() != "TitleScreen"; ++i)
            t.Frame();
        EXPECT_EQ(t.app->Scenes().ActiveSceneName(), "TitleScreen");
        // Gives a load that was wrongly queued another second to show itself.
        for (int i = 0; i < 60; ++i)
            t.Frame();
        EXPECT_EQ(t.app->Scenes().ActiveSceneName(), "TitleScreen") << "nothing followed";
        EXPECT_EQ(t.lib->pauses - pauses, 1);
        EXPECT_EQ(t.lib->unpauses, t.lib->pauses);
        t.app->Scenes().LoadScene("Empty");
        t.Frame();
    }
}

// A load held for activation whose routine dies (its object switched off, its scene gone) is
// dropped: it neither activates later nor blocks the loads that follow.
TEST_F(SceneManagerTest, AHeldLoadDiesWithItsRoutine) {
    auto* host = t.Create("Host")->AddComponent<Host>();
    host->StartRoutine(LumoSceneManager::LoadSceneAsync(*t.app, SceneKey::StageSelect, 5));
    t.Frames(3);
    ASSERT_TRUE(LumoSceneManager::Loading(*t.app));
    // Switching the object off ends its routines, and by the next frame the load they held is let
    // go.
    host->Object()->SetActive(false);
    t.Frame();
    EXPECT_FALSE(LumoSceneManager::Loading(*t.app));
    // Runs past the 5 s the load would have been held, when it could have activated.
    t.RunUntil(t.app->Time().time + 6);
    EXPECT_EQ(t.app->Scenes().ActiveSceneName(), "Empty") << "the dropped load never activates";
    LumoSceneManager::LoadScene(*t.app, SceneKey::TitleScreen);
    t.Frame();
    EXPECT_EQ(t.app->Scenes().ActiveSceneName(), "TitleScreen");
}

}  // namespace
}  // namespace lumo
