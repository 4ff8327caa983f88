// The real executable: settings changed on the board reach the preferences file and are still
// there, not reset to defaults, when the game starts again.

#include "support/test_support.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <fstream>
#include <string>

namespace lumo {
namespace {

nlohmann::json ReadPrefs(const test::TempDir& dir) {
    std::ifstream in(dir / "data/config/prefs.json");
    if (!in) return {};
    return nlohmann::json::parse(in, nullptr, false);
}

TEST(SettingsRestart, ChangesOnTheBoardSurviveARestart) {
    test::TempDir dir;
    // Past the notice, then: full screen off, the next resolution down, vertical sync off, the
    // accessibility page's screen flash off; close the board.
    const auto script = dir.Write("input.txt",
                                  "scene Settings\n"
                                  "at 0.5 tap Return\n"
                                  "at 0.7 tap Down\n"
                                  "at 0.8 tap Right\n"
                                  "at 0.9 tap Down\n"
                                  "at 1.0 tap Right\n"
                                  "at 1.1 tap Down\n"
                                  "at 1.2 tap Right\n"
                                  "at 1.3 tap Up\n"
                                  "at 1.4 tap Up\n"
                                  "at 1.5 tap Up\n"
                                  "at 1.6 tap Left\n"
                                  "at 1.7 tap Down\n"
                                  "at 1.8 tap Right\n"
                                  "at 2.0 tap Escape\n");
    const auto data = (dir / "data").string();
    auto first =
        test::RunLumo({"--headless", "--virtual-time", "--scene", "Settings", "--input-script",
                       script.string(), "--seconds", "3", "--data-dir", data});
    ASSERT_EQ(first.exitCode, 0) << first.output;
    nlohmann::json prefs = ReadPrefs(dir);
    ASSERT_TRUE(prefs.is_object()) << first.output;
    EXPECT_EQ(prefs.value("FullScreen", -1), 0);
    EXPECT_EQ(prefs.value("ResolutionWidth", 0), 1600);
    EXPECT_EQ(prefs.value("ResolutionHeight", 0), 900);
    EXPECT_EQ(prefs.value("VSync", -1), 0);
    EXPECT_EQ(prefs.value("ScreenFlash", -1), 0);

    auto second = test::RunLumo({"--headless", "--virtual-time", "--scene", "Settings", "--seconds",
                                 "1", "--data-dir", data});
    ASSERT_EQ(second.exitCode, 0) << second.output;
    prefs = ReadPrefs(dir);
    EXPECT_EQ(prefs.value("FullScreen", -1), 0);
    EXPECT_EQ(prefs.value("ResolutionWidth", 0), 1600);
    EXPECT_EQ(prefs.value("VSync", -1), 0);
    EXPECT_EQ(prefs.value("ScreenFlash", -1), 0);
    EXPECT_EQ(prefs.value("SettingsVersion", 0), 2);
}

}  // namespace
}  // namespace lumo
