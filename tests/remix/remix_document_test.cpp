// The remix document: what is read, what is refused, the event escape and the stage check.
#include "remix/riq_archive.h"
#include "remix/riq_remix.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace lumo::remix {
namespace {

// The document mixes known keys with ones that have no field here, such as "version" and "extra".
// It must still parse, so a document carrying additional keys is not refused.
TEST(RemixDocument, ReadsItsFieldsAndIgnoresOtherKeys) {
    std::vector<std::string> problems;
    const auto remix = ParseRemix(R"({"bpm": 128.5, "firstBeatOffset": 0.25, "musicVolume": 50,
        "version": 3, "entities": [
          {"beat": 4, "length": 2, "dataModel": "vezozeDera/nail", "extra": [1, 2],
           "dynamicData": {"toggle": true, "text1": "hi", "other": null}}]})",
                                  &problems);
    ASSERT_TRUE(remix.has_value()) << (problems.empty() ? "" : problems[0]);
    EXPECT_FLOAT_EQ(remix->bpm, 128.5f);
    EXPECT_FLOAT_EQ(remix->firstBeatOffset, 0.25f);
    // The song plays at musicVolume / 100.
    EXPECT_FLOAT_EQ(remix->musicVolume / 100, 0.5f);
    // Stops the test here if the count is wrong, because entities[0] below would read past the end
    // of an empty vector.
    ASSERT_EQ(remix->entities.size(), 1u);
    const Entity& e = remix->entities[0];
    EXPECT_EQ(e.beat, 4);
    EXPECT_EQ(e.length, 2);
    EXPECT_EQ(e.dataModel, "vezozeDera/nail");
    // The lookup returns an optional, and an empty optional never equals true or "hi", so these
    // lines check presence and value together.
    EXPECT_EQ(e.BoolParameter("toggle"), true);
    EXPECT_EQ(e.StringParameter("text1"), "hi");
    // The wrong type reads as absent.
    EXPECT_EQ(e.BoolParameter("text1"), std::nullopt);
    EXPECT_EQ(e.StringParameter("missing"), std::nullopt);
}

// Absent keys are not a problem: the document parses and its numbers read as 0. Code that divides
// by the tempo therefore has to deal with a bpm of 0 itself. Passing nullptr also shows that the
// list of problems is optional.
TEST(RemixDocument, MissingKeysLeaveZeroOrEmpty) {
    const auto remix = ParseRemix(R"({"entities": [{}]})", nullptr);
    ASSERT_TRUE(remix.has_value());
    EXPECT_EQ(remix->bpm, 0);
    EXPECT_EQ(remix->firstBeatOffset, 0);
    EXPECT_EQ(remix->musicVolume, 0);
    ASSERT_EQ(remix->entities.size(), 1u);
    EXPECT_EQ(remix->entities[0].dataModel, "");
    // This entity had no dynamicData, yet a parameter lookup on it still answers with an empty
    // optional.
    EXPECT_FALSE(remix->entities[0].BoolParameter("toggle").has_value());
}

TEST(RemixDocument, RefusesBrokenDocumentsWithAReason) {
    struct Case {
        const char* text;
        const char* reason;  // a part of the first problem
    };
    // The 200 opening brackets are matched by 200 closing ones, so the text is well-formed JSON
    // and only its depth can be refused. Placing it under "entities" keeps the top level an
    // object, which avoids the "one JSON object" refusal. The table stores a pointer into
    // deepObject, so that string has to outlive the loop.
    const std::string deep = std::string(200, '[') + std::string(200, ']');
    const std::string deepObject = "{\"entities\": " + deep + "}";
    const Case cases[] = {
        {"", "not valid JSON"},
        {"{\"bpm\": 120,", "line 1"},
        {"{\n\"bpm\": 120\n\"entities\": []}", "line 3"},
        {"[1, 2]", "one JSON object"},
        {"{\"bpm\": \"120\"}", "\"bpm\" must be a number"},
        {"{\"bpm\": 1e39}", "\"bpm\" is out of range"},
        {"{\"bpm\": 1e400}", ""},  // refused by the reader or as out of range
        {"{\"musicVolume\": true}", "\"musicVolume\" must be a number"},
        {"{\"entities\": {}}", "\"entities\" must be an array"},
        {"{\"entities\": [3]}", "entity 0: must be a JSON object"},
        {"{\"entities\": [{\"beat\": \"4\"}]}", "entity 0: \"beat\" must be a number"},
        {"{\"entities\": [{\"dataModel\": 7}]}", "\"dataModel\" must be a string"},
        {"{\"entities\": [{\"dynamicData\": []}]}", "\"dynamicData\" must be an object"},
        {"{\"bpm\": 120, \"x\": \"\xff\xfe\"}", "not valid JSON"},
        {deepObject.c_str(), "nesting"},
    };
    for (const Case& c : cases) {
        std::vector<std::string> problems;
        EXPECT_FALSE(ParseRemix(c.text, &problems).has_value()) << c.text;
        ASSERT_FALSE(problems.empty()) << c.text;
        // Only a part of the first problem is compared, so the wording around it can change
        // without breaking the table.
        EXPECT_NE(problems[0].find(c.reason), std::string::npos)
            << c.text << " gave: " << problems[0];
    }
}

// The four problems are the text in "bpm", the array in "musicVolume", entity 0 being a number and
// entity 1 having a null "beat". A null therefore counts as a wrong type, not as a missing key,
// and a bad entity does not end the reading of the next.
TEST(RemixDocument, EveryProblemIsReportedNotJustTheFirst) {
    std::vector<std::string> problems;
    EXPECT_FALSE(
        ParseRemix(R"({"bpm": "x", "musicVolume": [], "entities": [1, {"beat": null}]})", &problems)
            .has_value());
    EXPECT_EQ(problems.size(), 4u);
}

// Builds a caption entity by hand, without the parser. dynamicData must be marked as an object and
// hold "text1" as a string, the shape a parsed caption has.
Entity Caption(std::string text) {
    Entity e;
    e.dataModel = std::string(kCaption);
    e.dynamicData.kind = JsonValue::Kind::Object;
    JsonValue v;
    v.kind = JsonValue::Kind::String;
    v.text = std::move(text);
    e.dynamicData.members.emplace_back("text1", v);
    return e;
}

// The escape rewrites the entity in place and returns whether it did. What follows "event::"
// becomes the dataModel and the caption's parameters are dropped, so the text is not mistaken for
// a parameter of the new event.
TEST(RemixDocument, ACaptionEscapeStandsForTheEventItNames) {
    Entity outro = Caption("event::vfx/customOutro");
    EXPECT_TRUE(ResolveEventEscape(outro));
    EXPECT_EQ(outro.dataModel, "vfx/customOutro");
    EXPECT_TRUE(outro.dynamicData.members.empty());

    Entity plain = Caption("Hammer time");
    EXPECT_FALSE(ResolveEventEscape(plain));
    EXPECT_EQ(plain.dataModel, kCaption);
    // One colon is not the escape, so this stays a caption.
    Entity almost = Caption("event:vfx/customOutro");
    EXPECT_FALSE(ResolveEventEscape(almost));
    Entity empty = Caption("event::");
    // The prefix alone still counts as an escape and leaves an entity with an empty dataModel.
    EXPECT_TRUE(ResolveEventEscape(empty));
    EXPECT_EQ(empty.dataModel, "");
}

Entity At(float beat, const char* model) {
    Entity e;
    e.beat = beat;
    e.dataModel = model;
    return e;
}

// Beats order the list first: z at 0, a at 2, then the three at 4. Among those the start interval
// moves ahead of b, though written after it, while b and c keep their written order, so the sort
// has to be stable.
TEST(RemixDocument, SortingPutsStartIntervalsFirstAtABeatAndKeepsOrderOtherwise) {
    const std::vector<Entity> sorted = SortedEntities(
        {At(4, "b"), At(2, "a"), At(4, "vezozeDera/start interval"), At(4, "c"), At(0, "z")});
    std::vector<std::string> names;
    for (const Entity& e : sorted)
        names.push_back(e.dataModel);
    EXPECT_EQ(names, (std::vector<std::string>{"z", "a", "vezozeDera/start interval", "b", "c"}));
}

// StageOf takes the first entity that belongs to one stage, so the list has to be sorted before
// the call. In the fourth case the nail is written first but lies at beat 8, and the tweet at beat
// 2 decides. With no such entity the answer is VezozeDera.
TEST(RemixDocument, TheFirstStageSpecificEntityNamesTheStage) {
    struct Case {
        std::vector<Entity> entities;
        RemixStage stage;
    };
    const Case cases[] = {
        {{}, RemixStage::VezozeDera},
        {{At(0, "vfx/customIntro"), At(1, "gameManager/toggle inputs")}, RemixStage::VezozeDera},
        {{At(0, "vezeVovEvode/tweet"), At(1, "vezozeDera/nail")}, RemixStage::VezeVovEvode},
        {{At(8, "vezozeDera/nail"), At(2, "vezeVovEvode/tweet")}, RemixStage::VezeVovEvode},
        {{At(0, "dozederAdadovi/bounce"), At(4, "vezozeDera/nail")}, RemixStage::DozederAdadovi},
        {{At(0, "vezozeDera/nail"), At(4, "dozederAdadovi/bounce")}, RemixStage::VezozeDera},
        // A Vezoze Dera presentation entity is not a nail: the check goes on.
        {{At(0, "vezozeDera/intro"), At(4, "dozederAdadovi/bounce")}, RemixStage::DozederAdadovi},
        {{At(4, "vezozeDera/start interval"), At(5, "vezeVovEvode/tweet")}, RemixStage::VezozeDera},
    };
    for (const Case& c : cases)
        EXPECT_EQ(StageOf(SortedEntities(c.entities)), c.stage) << c.entities.size();
}

// The last four characters decide, and case matters. A file named just ".riq" also passes, which
// std::filesystem's extension() would not give, since it treats a leading dot as part of the name.
TEST(RemixDocument, OnlyAnExactLowerCaseSuffixNamesARemix) {
    EXPECT_TRUE(IsRemixPath("song.riq"));
    EXPECT_TRUE(IsRemixPath("/a/b.c/.riq"));
    EXPECT_FALSE(IsRemixPath("song.RIQ"));
    EXPECT_FALSE(IsRemixPath("song.Riq"));
    EXPECT_FALSE(IsRemixPath("song.riq.zip"));
    EXPECT_FALSE(IsRemixPath("songriq"));
    EXPECT_FALSE(IsRemixPath(""));
}

}  // namespace
}  // namespace lumo::remix
