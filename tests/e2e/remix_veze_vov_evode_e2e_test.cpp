// The birdhouse example remix run by the real executable from the start-up sequence, headless
// in virtual time: opened in the workshop's remix scene, sent on to the bird room, played.
#include "remix/remix_fixtures.h"
#include "remix/riq_remix.h"
#include "remix/veze_vov_evode_remix_plan.h"
#include "support/test_support.h"

#include <fmt/format.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

namespace lumo {
namespace {

// Checks the birdhouse example as a source JSON document and as the built archive the game plays.
// The document is searched for the entity kinds it should show off, and its planned targets become
// the taps of a full run, whose log must show the scene changes and a perfect score. Because the
// taps come from one form and the music and entities from the other, both must describe the same
// remix.
const std::filesystem::path kExample =
    std::filesystem::path(LUMO_BUILD_ASSETS) / "remixes" / "veze_vov_evode_example.riq";
const std::filesystem::path kExampleDocument =
    std::filesystem::path(LUMO_SOURCE_ASSETS) / "remixes" / "veze_vov_evode_example" / "remix.json";

// The entities are sorted before planning. A parse failure returns nullopt quietly, while a
// planning failure is also recorded as a test failure with its reason; either way the caller must
// check the result.
std::optional<remix::VezeVovEvodeRemixPlan> ExamplePlan() {
    const auto document = remix::ParseRemix(test::ReadBytes(kExampleDocument), nullptr);
    if (!document) return std::nullopt;
    std::string error;
    auto plan =
        remix::PlanVezeVovEvodeRemix(remix::SortedVezeVovEvodeEntities(document->entities), &error);
    EXPECT_TRUE(plan.has_value()) << error;
    return plan;
}

// Past the build disclaimer, which waits for a key.
const char* kPastDisclaimer = "scene AlphaDisclaimer\nat 0.5 tap Return\n";

// A match on part of a message is enough, so callers can leave out what follows a scene name.
bool Has(const std::vector<std::string>& messages, const std::string& text) {
    return std::any_of(messages.begin(), messages.end(),
                       [&](const std::string& m) { return m.find(text) != std::string::npos; });
}

TEST(RemixVezeVovEvodeEndToEnd, TheExampleUsesEveryBirdhouseEntityKind) {
    const auto document = remix::ParseRemix(test::ReadBytes(kExampleDocument), nullptr);
    ASSERT_TRUE(document.has_value());
    std::vector<std::string> kinds;
    bool giggle = false;
    bool noPicture = false;
    // Taken by copy, so that resolving the entity below leaves the parsed document as it was.
    for (Entity e : document->entities) {
        if (remix::IsTweetEntity(e.dataModel) || remix::IsLongTweetEntity(e.dataModel)) {
            giggle = giggle || e.BoolParameter("toggle").value_or(false);
            // A missing text1 falls back to "x" and does not count; only a text1 that is present
            // and empty sets the flag.
            noPicture = noPicture || e.StringParameter("text1").value_or("x").empty();
        }
        // The kind is recorded after this call, so the list below is compared with resolved names,
        // while the tweet checks above see the name as stored.
        remix::ResolveEventEscape(e);
        kinds.push_back(e.dataModel);
    }
    for (const char* kind :
         {"vezeVovEvode/tweet", "vezeVovEvode/long tweet", "vezeVovEvode/pop bubbles",
          "vezeVovEvode/end pose", "vezeVovEvode/raise blind", "vezeVovEvode/set lyrics",
          "vezeVovEvode/move camera", "gameManager/toggle inputs", "vfx/display closed captions",
          "vfx/customOutro"}) {
        EXPECT_NE(std::find(kinds.begin(), kinds.end(), kind), kinds.end()) << kind;
    }
    EXPECT_TRUE(giggle);
    EXPECT_TRUE(noPicture);
}

// The example's first stage entity is the bird room's, so the workshop's remix scene, where
// every remix opens, sends it on; there every answer on its beat scores in full.
TEST(RemixVezeVovEvodeEndToEnd, TheExampleOpensAtStartUpAndPlaysToAFullScore) {
    ASSERT_TRUE(std::filesystem::exists(kExample)) << kExample;
    const auto plan = ExamplePlan();
    ASSERT_TRUE(plan.has_value());
    const std::vector<float> targets = plan->Targets();
    ASSERT_FALSE(targets.empty());
    test::TempDir dir;
    // The first part gets the run past the disclaimer; the beats that follow count within the bird
    // room's scene.
    std::string script = std::string(kPastDisclaimer) + "scene VezeVovEvodeCustom\n";
    for (float t : targets)
        script += fmt::format("beat {0} tap Space\n", t);
    const auto input = dir.Write("taps.txt", script);
    const auto log = dir / "log.jsonl";
    const test::ProcessResult result =
        test::RunLumo({"--headless", "--virtual-time", "--engine", "portable", "--input-script",
                       input.string(), "--log-json", log.string(), "--data-dir",
                       (dir / "data").string(), "--seconds", "50", kExample.string()});
    ASSERT_EQ(result.exitCode, 0) << result.output;
    const std::vector<std::string> messages = test::LogMessages(log);
    // The workshop's scene loads first even for this remix, so both loads must be in the log.
    EXPECT_TRUE(Has(messages, "Loading scene: VezozeDeraCustom")) << result.output;
    EXPECT_TRUE(Has(messages, "Loading scene: VezeVovEvodeCustom")) << result.output;
    const std::string score =
        fmt::format("Hits: {0}/{0}, Misses: 0, Penalties: 0 -> Score: 100", targets.size());
    // The target count fills both places, so one missed or unplanned target changes the line and
    // fails the check.
    EXPECT_TRUE(Has(messages, score)) << result.output;
    EXPECT_TRUE(Has(messages, "Loading scene: Invalid")) << result.output;
    // The example includes a tweet with an empty picture name, as the test above requires, and
    // playing it must not log a complaint about a picture that cannot be found.
    EXPECT_FALSE(Has(messages, "has no picture named")) << result.output;
}

}  // namespace
}  // namespace lumo
