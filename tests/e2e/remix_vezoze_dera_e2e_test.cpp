// Remixes run by the real executable from the start-up sequence, headless in virtual time.
#include "remix/remix_fixtures.h"
#include "remix/riq_remix.h"
#include "remix/vezoze_dera_remix_plan.h"
#include "support/test_support.h"

#include <fmt/format.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

namespace lumo {
namespace {

// The archive played by the game comes from the build's assets, while the document below is read
// from the source tree. The test that plays the remix sets one against the other, so both have to
// describe the same remix or the number of hits will not match.
const std::filesystem::path kExample =
    std::filesystem::path(LUMO_BUILD_ASSETS) / "remixes" / "vezoze_dera_example.riq";
const std::filesystem::path kExampleDocument =
    std::filesystem::path(LUMO_SOURCE_ASSETS) / "remixes" / "vezoze_dera_example" / "remix.json";

// Gets the beats to tap from the parser and planner directly, without running the game. The ASSERT
// macros can't be used in a function that returns a value, so a failure is recorded with EXPECT
// and an empty list comes back, which the caller has to check.
std::vector<float> ExampleTargets() {
    std::vector<std::string> problems;
    const auto remix = remix::ParseRemix(test::ReadBytes(kExampleDocument), &problems);
    EXPECT_TRUE(remix.has_value());
    // EXPECT_TRUE does not stop the function, so this guards the dereference that follows.
    if (!remix) return {};
    std::string error;
    const auto plan = remix::PlanVezozeDeraRemix(remix::SortedEntities(remix->entities), &error);
    EXPECT_TRUE(plan.has_value()) << error;
    return plan ? plan->Targets() : std::vector<float>{};
}

// Past the build disclaimer, which waits for a key.
const char* kPastDisclaimer = "scene AlphaDisclaimer\nat 0.5 tap Return\n";

// Matches any part of a message, so callers can leave out what surrounds the text. For the same
// reason, expecting false rules the text out anywhere in the log.
bool Has(const std::vector<std::string>& messages, const std::string& text) {
    return std::any_of(messages.begin(), messages.end(),
                       [&](const std::string& m) { return m.find(text) != std::string::npos; });
}

TEST(RemixEndToEnd, TheExampleUsesEveryWorkshopEntityKind) {
    const auto remix = remix::ParseRemix(test::ReadBytes(kExampleDocument), nullptr);
    ASSERT_TRUE(remix.has_value());
    std::vector<std::string> kinds;
    // Taken by value, so that resolving the escape works on a copy; the kind is read only
    // afterwards.
    for (Entity e : remix->entities) {
        remix::ResolveEventEscape(e);
        kinds.push_back(e.dataModel);
    }
    // The check runs one way: each kind listed must occur at least once, and a kind in the
    // document that is not listed here goes unnoticed.
    for (const char* kind : {"vezozeDera/nail",
                             "vezozeDera/start interval",
                             "gameManager/toggle inputs",
                             "vfx/customIntro",
                             "vezozeDera/intro zoom",
                             "vezozeDera/intro hand release",
                             "vfx/customBlockLeave",
                             "vezozeDera/intro lift hand",
                             "vezozeDera/intro lift hammer",
                             "vezozeDera/intro fade numbers",
                             "vezozeDera/camera default",
                             "vezozeDera/camera intro",
                             "vezozeDera/camera wide",
                             "vezozeDera/camera hand",
                             "vezozeDera/camera hammer",
                             "vezozeDera/camera angle hand",
                             "vezozeDera/camera angle slight right",
                             "vezozeDera/camera angle wide right",
                             "vezozeDera/camera angle upside down",
                             "vezozeDera/camera angle cat",
                             "vezozeDera/camera zoom hand",
                             "vezozeDera/camera zoom hammer",
                             "vezozeDera/camera zoom cat",
                             "vezozeDera/outro",
                             "vezozeDera/outro cat",
                             "vfx/display closed captions"}) {
        // EXPECT rather than ASSERT, so that one run names every missing kind.
        EXPECT_NE(std::find(kinds.begin(), kinds.end(), kind), kinds.end()) << kind;
    }
}

TEST(RemixEndToEnd, TheExamplePlaysFromStartUpToAFullScore) {
    ASSERT_TRUE(std::filesystem::exists(kExample)) << kExample;
    const std::vector<float> targets = ExampleTargets();
    // Without targets the script would hold no taps and the score looked for would be 0/0, so the
    // test stops here.
    ASSERT_FALSE(targets.empty());
    test::TempDir dir;
    // No --scene is passed below, so the run begins at start-up and the script has to get past the
    // disclaimer before its beat lines. A target of 4.5 becomes "beat 4.5 tap Space".
    std::string script = std::string(kPastDisclaimer) + "scene VezozeDeraCustom\n";
    for (float t : targets)
        script += fmt::format("beat {0} tap Space\n", t);
    const auto input = dir.Write("taps.txt", script);
    const auto log = dir / "log.jsonl";
    const test::ProcessResult result =
        test::RunLumo({"--headless", "--virtual-time", "--engine", "portable", "--input-script",
                       input.string(), "--log-json", log.string(), "--data-dir",
                       (dir / "data").string(), "--seconds", "60", kExample.string()});
    ASSERT_EQ(result.exitCode, 0) << result.output;
    const std::vector<std::string> messages = test::LogMessages(log);
    // The target count fills both places: 40 targets would give "Hits: 40/40, Misses: 0, ...". One
    // missed or stray tap is enough to lose the match.
    const std::string score =
        fmt::format("Hits: {0}/{0}, Misses: 0, Penalties: 0 -> Score: 100", targets.size());
    EXPECT_TRUE(Has(messages, score)) << result.output;
    EXPECT_TRUE(Has(messages, "Loading scene: VezozeDeraCustom")) << result.output;
    EXPECT_TRUE(Has(messages, "Loading scene: Invalid")) << result.output;
}

TEST(RemixEndToEnd, ARemixOfAnotherStageIsSentToItsScene) {
    // The archive needs a song, which is borrowed from a sound theme that may not be installed.
    if (!std::filesystem::exists(test::ThemeSong())) GTEST_SKIP() << "no sound theme";
    test::TempDir dir;
    const auto riq = dir / "birds.riq";
    // One entity from each of two stages, so their numbers cannot decide the scene. The tweet is
    // both listed first and earlier, beat 2 against 4, and its stage is the one expected.
    ASSERT_TRUE(
        test::LibzipArchive(riq, {{"remix.json", R"({"bpm": 120, "musicVolume": 100, "entities": [
                 {"beat": 2, "dataModel": "vezeVovEvode/tweet"},
                 {"beat": 4, "dataModel": "vezozeDera/nail"}]})"},
                                  {"song.ogg", test::ReadBytes(test::ThemeSong())}}));
    const auto log = dir / "log.jsonl";
    const auto input = dir.Write("keys.txt", kPastDisclaimer);
    const test::ProcessResult result =
        test::RunLumo({"--headless", "--virtual-time", "--engine", "portable", "--input-script",
                       input.string(), "--log-json", log.string(), "--data-dir",
                       (dir / "data").string(), "--seconds", "12", riq.string()});
    ASSERT_EQ(result.exitCode, 0) << result.output;
    const std::vector<std::string> messages = test::LogMessages(log);
    EXPECT_TRUE(Has(messages, "VezeVovEvodeCustom")) << result.output;
    EXPECT_FALSE(Has(messages, "Hits:")) << result.output;
}

// A zip header with nothing behind it gets past the command line; the remix scene says why it
// cannot play it and the game runs on until it is quit.
TEST(RemixEndToEnd, ABrokenRemixIsLoggedAndTheGameCarriesOn) {
    test::TempDir dir;
    // The space after \x04 matters: a hex escape takes in every hex digit that follows, so the "a"
    // of "and" would otherwise become part of it.
    const auto riq = dir.Write("broken.riq", "PK\x03\x04 and then nothing of an archive");
    const auto log = dir / "log.jsonl";
    const auto input = dir.Write("keys.txt", kPastDisclaimer);
    const test::ProcessResult result =
        test::RunLumo({"--headless", "--virtual-time", "--engine", "portable", "--input-script",
                       input.string(), "--log-json", log.string(), "--data-dir",
                       (dir / "data").string(), "--seconds", "10", riq.string()});
    // Exit code 0 is part of what is tested, as a remix that fails to open must not end the game
    // with an error.
    EXPECT_EQ(result.exitCode, 0) << result.output;
    const std::vector<std::string> messages = test::LogMessages(log);
    EXPECT_TRUE(Has(messages, "Loading scene: VezozeDeraCustom")) << result.output;
    EXPECT_TRUE(Has(messages, "Cannot open remix " + riq.string() + ": not a readable zip"))
        << result.output;
    EXPECT_FALSE(Has(messages, "Hits:"));
    // Nothing is written beside the archive.
    size_t files = 0;
    // The iterator does not descend and directories are not counted, so whatever the game keeps
    // under "data" leaves the total alone.
    for (const auto& entry : std::filesystem::directory_iterator(dir.Path()))
        files += entry.is_regular_file() ? 1 : 0;
    EXPECT_EQ(files, 3u);  // the archive, the key script and the log
}

}  // namespace
}  // namespace lumo
