// The whole front end in one scripted headless run of the real executable: launch, logo, build
// disclaimer, title, menu, stage select, the Vezoze Dera title card and tutorial, back, the
// stage played perfectly, its results, the stage select again, the title, a setting changed
// on the settings board, and quitting from the menu. A second start plays with that setting.
#include "platform/json/json.h"
#include "progress/save_store.h"
#include "score_render/score.h"
#include "support/test_support.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace lumo {
namespace {

const std::string kPerfectRun = std::string(LUMO_TEST_DATA) + "/vezoze_dera/perfect_run.txt";

std::string ReadText(const std::filesystem::path& path) {
    std::ifstream in(path);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// Every press of the run, scene by scene.
std::string FlowScript() {
    std::string script =
        "scene AlphaDisclaimer\n"
        "at 1.0 tap Space\n"
        "scene TitleScreen\n"
        "at 1.5 tap Space\n"   // the splash gives way to the menu
        "at 2.5 tap Return\n"  // Play
        "scene StageSelect\n"
        "at 4.0 tap Return\n"  // the first card, after the fly-in
        "scene VezozeDeraTutorial\n"
        "at 2.0 tap Escape\n"  // out of the tutorial: its title card now lets it be skipped
        "scene StageSelect\n"
        "at 2.0 tap Return\n"
        "scene VezozeDeraTitle\n"
        "at 1.0 tap Escape\n";  // skip the tutorial
    script += ReadText(kPerfectRun);
    script +=
        "scene VezozeDeraJudgement\n"
        "at 8 tap Return\n"  // past the board, back to the stage select
        "scene StageSelect\n"
        "at 6 tap Escape\n"
        "scene TitleScreen\n"
        "at 1.5 tap Space\n"
        "at 2.0 tap Down\n"    // Settings
        "at 2.3 tap Return\n"  // the board opens on its disclaimer
        "at 3.0 tap Return\n"  // past the disclaimer, onto the tab row
        "at 3.5 tap Right\n"   // the audio page
        "at 3.8 tap Down\n"    // Volume
        "at 4.1 tap Left\n"    // 1.0 -> 0.9
        "at 4.5 tap Escape\n"  // the board closes
        "at 5.5 tap Escape\n"  // the menu jumps to Quit
        "at 6.0 tap Return\n";
    return script;
}

// The scenes the run loaded, in order.
std::vector<std::string> LoadedScenes(const std::vector<std::string>& messages) {
    std::vector<std::string> scenes;
    const std::string prefix = "Loading scene: ";
    for (const std::string& m : messages) {
        if (m.rfind(prefix, 0) != 0) continue;
        scenes.push_back(m.substr(prefix.size(), m.find(' ', prefix.size()) - prefix.size()));
    }
    return scenes;
}

double LastFrameTime(const std::filesystem::path& log) {
    const auto lines = test::LogLines(log);
    return lines.empty() ? -1 : lines.back().frameTime;
}

// The loudest sample of the first seconds of the title music.
int TitlePeak(const std::filesystem::path& dataDir, const std::filesystem::path& capture) {
    const auto run = test::RunLumo({"--headless", "--virtual-time", "--engine", "portable",
                                    "--scene", "TitleScreen", "--seconds", "3", "--data-dir",
                                    dataDir.string(), "--audio-capture", capture.string()});
    EXPECT_EQ(run.exitCode, 0) << run.output;
    score::WavData wav;
    std::string error;
    EXPECT_TRUE(score::ReadWav(capture.string(), &wav, &error)) << error;
    int peak = 0;
    for (int16_t s : wav.samples)
        peak = std::max(peak, std::abs(static_cast<int>(s)));
    return peak;
}

TEST(FrontEndEndToEnd, LaunchToAFinishedStageBackToTheStageSelectAndASettingStored) {
    test::TempDir dir;
    const auto log = dir / "log.jsonl";
    const auto data = dir / "data";
    const auto input = dir.Write("flow.txt", FlowScript());
    // No --scene: the run starts where a player's does. The limit only stops a stuck run.
    const test::ProcessResult result = test::RunLumo(
        {"--headless", "--virtual-time", "--engine", "portable", "--input-script", input.string(),
         "--log-json", log.string(), "--data-dir", data.string(), "--seconds", "240"});
    ASSERT_EQ(result.exitCode, 0) << result.output;
    const std::vector<std::string> messages = test::LogMessages(log);

    const std::vector<std::string> expected = {
        "AlphaDisclaimer",     "TitleScreen", "StageSelect",     "VezozeDeraTitle",
        "VezozeDeraTutorial",  "StageSelect", "VezozeDeraTitle", "VezozeDera",
        "VezozeDeraJudgement", "StageSelect", "TitleScreen"};
    EXPECT_EQ(LoadedScenes(messages), expected);
    EXPECT_NE(std::find(messages.begin(), messages.end(),
                        "Hits: 103/103, Misses: 0, Penalties: 0 -> Score: 100"),
              messages.end());
    EXPECT_LT(LastFrameTime(log), 200) << "quit from the menu, not by the time limit";

    std::string error;
    const auto record = SaveStore::ReadRecord(data / "data" / "save.dat", &error);
    ASSERT_TRUE(record.has_value()) << error;
    EXPECT_EQ(record->highScores.Get(Stage::VezozeDera), Verdict::PurePerfect);

    const auto prefs = ParseJson(ReadText(data / "config" / "prefs.json"));
    ASSERT_TRUE(prefs.has_value());
    const JsonValue* volume = prefs->Find("Volume");
    ASSERT_NE(volume, nullptr);
    EXPECT_NEAR(volume->number, 0.9, 1e-5);

    // Started again, the game plays at the stored volume.
    const int stored = TitlePeak(data, dir / "stored.wav");
    const int fresh = TitlePeak(dir / "fresh", dir / "fresh.wav");
    ASSERT_GT(fresh, 0);
    EXPECT_NEAR(static_cast<double>(stored) / fresh, 0.9, 0.01);
}

TEST(FrontEndEndToEnd, WithoutArgumentsTheGameOpensOnTheLogoAndReachesTheTitleByItself) {
    test::TempDir dir;
    const auto log = dir / "log.jsonl";
    const auto input = dir.Write("keys.txt", "scene AlphaDisclaimer\nat 1.0 tap Return\n");
    const auto result = test::RunLumo({"--headless", "--virtual-time", "--input-script",
                                       input.string(), "--log-json", log.string(), "--data-dir",
                                       (dir / "data").string(), "--seconds", "9"});
    ASSERT_EQ(result.exitCode, 0) << result.output;
    const auto scenes = LoadedScenes(test::LogMessages(log));
    EXPECT_EQ(scenes, (std::vector<std::string>{"AlphaDisclaimer", "TitleScreen"}));
}

TEST(FrontEndEndToEnd, VersionIsPrintedWithoutStartingTheGame) {
    const auto result = test::RunLumo({"--version"});
    EXPECT_EQ(result.exitCode, 0);
    EXPECT_EQ(result.output, "Version 0.4 (d2834077)\n");
}

}  // namespace
}  // namespace lumo
