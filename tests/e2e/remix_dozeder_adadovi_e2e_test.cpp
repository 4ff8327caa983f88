// The sea remix run by the real executable from the start-up sequence, headless in virtual
// time: opened in the workshop's remix scene, sent on to the bay, played to its score.
#include "remix/dozeder_adadovi_remix_plan.h"
#include "remix/remix_fixtures.h"
#include "remix/riq_remix.h"
#include "support/test_support.h"

#include <fmt/format.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

namespace lumo {
namespace {

// Checks the sea remix example in two forms: the source JSON document, which is parsed for its
// entities and targets, and the built archive, which the game plays. The targets planned from the
// document become the taps for the archive, so the two must agree or the full score is lost.
// RunRemix writes its script, log and save data under the caller's temporary directory, and the
// tests then search that log for scene loads and score lines.
const std::filesystem::path kExample =
    std::filesystem::path(LUMO_BUILD_ASSETS) / "remixes" / "dozeder_adadovi_example.riq";
const std::filesystem::path kExampleDocument = std::filesystem::path(LUMO_SOURCE_ASSETS) /
                                               "remixes" / "dozeder_adadovi_example" / "remix.json";

// Past the build disclaimer, which waits for a key.
const char* kPastDisclaimer = "scene AlphaDisclaimer\nat 0.5 tap Return\n";

// Matches any part of a message, unlike the whole-message searches of other tests, so a scene name
// can be checked without the text that follows it. The absence checks rely on this too: "Hits:"
// rules out a score line with any numbers.
bool Has(const std::vector<std::string>& messages, const std::string& text) {
    return std::any_of(messages.begin(), messages.end(),
                       [&](const std::string& m) { return m.find(text) != std::string::npos; });
}

// A document that does not parse gives nullopt without failing the test here, so the caller has to
// assert on the result before using it.
std::optional<remix::DozederAdadoviRemixPlan> ExamplePlan() {
    const auto document = remix::ParseRemix(test::ReadBytes(kExampleDocument), nullptr);
    if (!document) return std::nullopt;
    std::string error;
    auto plan = remix::PlanDozederAdadoviRemix(document->entities, &error);
    // EXPECT rather than ASSERT, because a fatal assertion cannot return from a function that has
    // a return value. The failure is recorded with the planner's error and the empty plan goes
    // back to the caller.
    EXPECT_TRUE(plan.has_value()) << error;
    return plan;
}

// The log is left at log.jsonl in the given directory, where the callers read it after the run, so
// the directory must outlive the call. One directory serves one run, since the file names are
// fixed.
test::ProcessResult RunRemix(const test::TempDir& dir, const std::string& script,
                             const std::filesystem::path& riq, double seconds,
                             std::vector<std::string> extra = {}) {
    const auto input = dir.Write("keys.txt", script);
    std::vector<std::string> args = {
        "--headless",     "--virtual-time",        "--engine",   "portable",
        "--input-script", input.string(),          "--log-json", (dir / "log.jsonl").string(),
        "--data-dir",     (dir / "data").string(), "--seconds",  fmt::format("{0}", seconds)};
    args.insert(args.end(), extra.begin(), extra.end());
    // The archive is a bare argument with no option in front of it; it goes last, after any extra
    // options.
    args.push_back(riq.string());
    return test::RunLumo(args);
}

TEST(SeaRemixEndToEnd, TheExampleUsesEveryEntityKindOfTheStage) {
    const auto document = remix::ParseRemix(test::ReadBytes(kExampleDocument), nullptr);
    ASSERT_TRUE(document.has_value());
    std::vector<std::string> kinds;
    std::vector<std::string> characters;
    // These record that at least one bop and one triple bop have their toggle on. Finding the
    // entity kind alone would not show that the variant is used.
    bool kiss = false, pop = false;
    for (const Entity& e : document->entities) {
        kinds.push_back(e.dataModel);
        // The optional is dereferenced unchecked, so each character entity in the example must
        // carry text1, just as each bop must carry toggle.
        if (e.dataModel == remix::kSetCharacter) characters.push_back(*e.StringParameter("text1"));
        if (e.dataModel == remix::kBop) kiss = kiss || *e.BoolParameter("toggle");
        if (e.dataModel == remix::kTripleBop) pop = pop || *e.BoolParameter("toggle");
    }
    for (std::string_view kind :
         {remix::kBop, remix::kTripleBop, remix::kPanDown, remix::kBoatLeave, remix::kBoatReturn,
          remix::kFloatieEnter, remix::kSetCharacter, remix::kToggleInputs, remix::kCaption}) {
        EXPECT_NE(std::find(kinds.begin(), kinds.end(), kind), kinds.end()) << kind;
    }
    // Other characters may appear as well; the check only asks that these four are among them.
    for (const char* who : {"seagull", "cat", "seal", "tripod"})
        EXPECT_NE(std::find(characters.begin(), characters.end(), who), characters.end()) << who;
    EXPECT_TRUE(kiss);
    EXPECT_TRUE(pop);
    // The workshop's remix scene sends it on: its first stage entity is the bay's.
    EXPECT_EQ(remix::StageOf(remix::SortedEntities(document->entities)),
              remix::RemixStage::DozederAdadovi);
}

TEST(SeaRemixEndToEnd, TheExamplePlaysFromStartUpToAFullScore) {
    ASSERT_TRUE(std::filesystem::exists(kExample)) << kExample;
    const auto plan = ExamplePlan();
    ASSERT_TRUE(plan.has_value());
    const std::vector<dozeder_adadovi::Target> targets = plan->Targets();
    // Without targets the script would hold no taps and the expected line would read 0/0 with a
    // score of 100, so the test stops here instead.
    ASSERT_FALSE(targets.empty());
    test::TempDir dir;
    // Beats are counted within the scene named before them, so the taps belong to the sea stage
    // and not to the start-up scenes.
    std::string script = std::string(kPastDisclaimer) + "scene DozederAdadoviCustom\n";
    for (const dozeder_adadovi::Target& t : targets)
        script += fmt::format("beat {0} tap Space\n", t.beat);
    const test::ProcessResult result = RunRemix(dir, script, kExample, 50);
    ASSERT_EQ(result.exitCode, 0) << result.output;
    const std::vector<std::string> messages = test::LogMessages(dir / "log.jsonl");
    EXPECT_TRUE(Has(messages, "Loading scene: VezozeDeraCustom")) << result.output;
    EXPECT_TRUE(Has(messages, "Loading scene: DozederAdadoviCustom")) << result.output;
    // Both numbers come from the same argument: with 40 targets the line must read "Hits: 40/40".
    const std::string score =
        fmt::format("Hits: {0}/{0}, Misses: 0, Penalties: 0 -> Score: 100", targets.size());
    EXPECT_TRUE(Has(messages, score)) << result.output;
    EXPECT_TRUE(Has(messages, "Loading scene: Invalid")) << result.output;
}

TEST(SeaRemixEndToEnd, ARemixWithoutBopsRunsToTheEndAndScoresNothing) {
    // The archive needs a real song, and the theme is borrowed for it. Where it is not installed
    // the test is skipped, before anything tries to read it.
    if (!std::filesystem::exists(test::ThemeSong())) GTEST_SKIP() << "no sound theme";
    test::TempDir dir;
    const auto riq = dir / "calm.riq";
    ASSERT_TRUE(
        test::LibzipArchive(riq, {{"remix.json", R"({"bpm": 120, "musicVolume": 100, "entities": [
                 {"beat": 0, "length": 2, "dataModel": "dozederAdadovi/pan down"}]})"},
                                  {"song.ogg", test::ReadBytes(test::ThemeSong())}}));
    const test::ProcessResult result = RunRemix(dir, kPastDisclaimer, riq, 15);
    ASSERT_EQ(result.exitCode, 0) << result.output;
    const std::vector<std::string> messages = test::LogMessages(dir / "log.jsonl");
    EXPECT_TRUE(Has(messages, "Loading scene: DozederAdadoviCustom")) << result.output;
    // With no targets the score is 0, not 100, and the run still gets as far as logging it.
    EXPECT_TRUE(Has(messages, "Hits: 0/0, Misses: 0, Penalties: 0 -> Score: 0")) << result.output;
}

TEST(SeaRemixEndToEnd, QuitLeavesTheGameRatherThanForTheStageSelect) {
    ASSERT_TRUE(std::filesystem::exists(kExample)) << kExample;
    test::TempDir dir;
    // Escape comes at beat 12 of the stage, before the remix has reached its score.
    const std::string script =
        std::string(kPastDisclaimer) + "scene DozederAdadoviCustom\nbeat 12 tap Escape\n";
    const test::ProcessResult result = RunRemix(dir, script, kExample, 50);
    ASSERT_EQ(result.exitCode, 0) << result.output;
    const std::vector<std::string> messages = test::LogMessages(dir / "log.jsonl");
    // This must hold for the two absence checks below to mean anything: a run that never reached
    // the stage would pass them as well.
    EXPECT_TRUE(Has(messages, "Loading scene: DozederAdadoviCustom")) << result.output;
    EXPECT_FALSE(Has(messages, "Loading scene: StageSelect")) << result.output;
    EXPECT_FALSE(Has(messages, "Hits:")) << result.output;
}

}  // namespace
}  // namespace lumo
