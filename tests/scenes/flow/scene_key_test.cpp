/*
 * Checks the numbering of scenes: the high byte of a key selects its stage, and a key's name leads
 * back to the same key. Old numbers below 256 still resolve to a name, with a warning in the log.
 * Name lookup is tested without an app; only finding the key of the active scene needs a booted
 * one.
 */
#include "scenes/flow/scene_key.h"
#include "scenes/flow/lumo_scene_manager.h"

#include "platform/log/log.h"
#include "timing/timing_test_util.h"

#include <gtest/gtest.h>

namespace lumo {
namespace {

TEST(SceneKey, StageIsTheHighByte) {
    struct Case {
        SceneKey key;
        Stage stage;
    };
    // 21 is below 256, so its high byte is 0 and it belongs to the Legacy stage.
    for (const Case& c :
         {Case{SceneKey::VezozeDeraJudgement, Stage::VezozeDera},
          Case{SceneKey::VezozeDeraCustom, Stage::VezozeDera},
          Case{SceneKey::DozederAdadoviTitle, Stage::DozederAdadovi},
          Case{SceneKey::VezeVovEvode, Stage::VezeVovEvode},
          Case{SceneKey::SoundError, Stage::Menu}, Case{SceneKey::Invalid, Stage::Invalid},
          Case{static_cast<SceneKey>(21), Stage::Legacy}}) {
        EXPECT_EQ(StageOf(c.key), c.stage) << static_cast<int>(c.key);
    }
}

TEST(SceneKey, NamesResolveIncludingLegacyNumbers) {
    struct Case {
        int32_t key;
        const char* name;
        const char* legacyMessage;  // null: none
    };
    const Case cases[] = {
        {5124, "VezozeDeraJudgement", nullptr},
        {65278, "Invalid", nullptr},
        {257, "TitleScreen", nullptr},
        {4337, "DozederAdadoviCustom", nullptr},
        {21, "TitleScreen", "LegacyScene encountered: 21"},
        {0, "Settings", "LegacyScene encountered: 0"},
        {25, "VezozeDeraJudgement", "LegacyScene encountered: 25"},
        {2, "2", "LegacyScene encountered: 2"},  // no legacy member either
        {4101, "4101", nullptr},                 // a group without that scene
    };
    for (const Case& c : cases) {
        log::Capture capture;
        // A number without a name comes back as its own digits: 2 lies in the legacy range and
        // warns, 4101 (16 * 256 + 5) does not.
        EXPECT_EQ(LumoSceneManager::GetSceneName(static_cast<SceneKey>(c.key)), c.name) << c.key;
        if (c.legacyMessage) {
            EXPECT_TRUE(capture.Contains(log::Level::Warning, c.legacyMessage)) << c.key;
        } else {
            EXPECT_TRUE(capture.Messages().empty()) << c.key;
        }
    }
}

TEST(SceneKey, EveryMemberRoundTripsByName) {
    // Covers each two-byte value. 21 and 257 both resolve to TitleScreen above, but a name can
    // lead back to one key only, so SceneKeyName must not name both.
    for (int32_t v = 0; v < 65536; ++v) {
        auto name = SceneKeyName(static_cast<SceneKey>(v));
        if (!name) continue;
        EXPECT_EQ(SceneKeyFromName(*name), static_cast<SceneKey>(v)) << *name;
    }
    EXPECT_FALSE(SceneKeyFromName("Demo").has_value());
}

TEST(SceneKey, ActiveSceneKeyByName) {
    timingtest::TimingApp t;
    t.app->Scenes().Register("StageSelect", [](Scene&) {});
    ASSERT_TRUE(t.Boot());
    EXPECT_EQ(LumoSceneManager::GetActiveSceneKey(*t.app), SceneKey::Invalid) << "\"Empty\"";
    t.app->Scenes().LoadScene("StageSelect");
    t.Frame();
    EXPECT_EQ(LumoSceneManager::GetActiveSceneKey(*t.app), SceneKey::StageSelect);
}

}  // namespace
}  // namespace lumo
