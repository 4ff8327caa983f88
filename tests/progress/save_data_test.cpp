/*
 * Fixes the JSON text of a save record and the limits of what is accepted back. Two sample records
 * are written out and compared with exact strings, read back and compared as values, and then a
 * loosely formatted record and a table of broken ones are given to the reader. The exact texts
 * depend on the order in which stages were added, so the two containers behind them have their own
 * test of order, replacement and removal.
 */
#include "progress/save_data.h"

#include <gtest/gtest.h>

namespace lumo {
namespace {

// All three stages are entered explicitly, in the order the exact text expects; a default SaveData
// goes through the round trip as a separate case.
SaveData FreshRecord() {
    SaveData data;
    data.highScores.Set(Stage::DozederAdadovi, Verdict::TryAgain);
    data.highScores.Set(Stage::VezozeDera, Verdict::TryAgain);
    data.highScores.Set(Stage::VezeVovEvode, Verdict::TryAgain);
    return data;
}

SaveData PlayedRecord() {
    SaveData data;
    data.version = 0;
    data.menuX = 2;
    data.menuY = -1;
    data.highScores.Set(Stage::DozederAdadovi, Verdict::Cool);
    data.highScores.Set(Stage::VezozeDera, Verdict::PurePerfect);
    data.highScores.Set(Stage::VezeVovEvode, Verdict::Amazing);
    // Added against numeric order on purpose of the check: the text must read [5120,4096], and a
    // container that sorted its stages would give [4096,5120].
    data.completeTutorials.Add(Stage::VezozeDera);
    data.completeTutorials.Add(Stage::DozederAdadovi);
    data.introComplete = true;
    data.demoComplete = true;
    data.fullResults = false;
    data.demoBest = Verdict::Cool;
    return data;
}

TEST(SaveDataJson, FreshRecordExactText) {
    EXPECT_EQ(SaveDataToJson(FreshRecord()),
              R"({"version":0,"menuX":0,"menuY":0,"highScores":{"DozederAdadovi":0,)"
              R"("VezozeDera":0,"VezeVovEvode":0},"completeTutorials":[],"introComplete":false,)"
              R"("demoComplete":false,"fullResults":false,"demoBest":0})");
}

// A stage is written by name as a key of highScores but by number in completeTutorials, while
// verdicts are numbers throughout, here Cool 1, Amazing 2 and PurePerfect 4.
TEST(SaveDataJson, PlayedRecordExactTextInInsertionOrder) {
    EXPECT_EQ(SaveDataToJson(PlayedRecord()),
              R"({"version":0,"menuX":2,"menuY":-1,"highScores":{"DozederAdadovi":1,)"
              R"("VezozeDera":4,"VezeVovEvode":2},"completeTutorials":[5120,4096],)"
              R"("introComplete":true,"demoComplete":true,"fullResults":false,"demoBest":1})");
}

TEST(SaveDataJson, RoundTrip) {
    for (const SaveData& data : {SaveData{}, FreshRecord(), PlayedRecord()}) {
        std::string error;
        std::optional<SaveData> back = SaveDataFromJson(SaveDataToJson(data), &error);
        ASSERT_TRUE(back) << error;
        EXPECT_EQ(*back, data);
        // Comparing the text as well catches a changed order of stages, whatever the equality
        // above takes into account.
        EXPECT_EQ(SaveDataToJson(*back), SaveDataToJson(data));
    }
}

TEST(SaveDataJson, ReadsWhatAPersonMightHaveWritten) {
    // Spacing, escapes, member order, missing and unknown members.
    std::string error;
    std::optional<SaveData> data = SaveDataFromJson(
        "\r\n {\n  \"demoBest\" : 3,\n  \"highScores\": { \"\\u0056ezozeDera\": 2 },\n"
        "  \"futureField\": {\"a\": [1, 2.5e3, null, \"\\ud83d\\ude00\"]},\n"
        "  \"completeTutorials\": [ 4608, 4608 ]\n }\t",
        &error);
    ASSERT_TRUE(data) << error;
    EXPECT_EQ(data->demoBest, Verdict::Perfect);
    EXPECT_EQ(data->highScores.Get(Stage::VezozeDera), Verdict::Amazing);
    EXPECT_EQ(data->highScores.Size(), 1u);
    EXPECT_EQ(data->completeTutorials.Size(), 1u);  // a set: the repeat counts once
    EXPECT_TRUE(data->completeTutorials.Contains(Stage::VezeVovEvode));
    // Members absent from the text keep their default values.
    EXPECT_EQ(data->menuX, 0);
    EXPECT_FALSE(data->introComplete);
}

// SaveDataFromJson is strict: a single bad member refuses the whole record. Keeping the good
// members of a damaged file is tested with SaveStore::Load.
TEST(SaveDataJson, RefusesBadRecords) {
    struct Case {
        const char* name;
        std::string json;
    };
    // Several cases sit right at a limit: 2147483648 is one more than an int32 holds, verdict 5 is
    // one above PurePerfect, and 5121 is one off a real stage. 1e2 is a whole number, yet the
    // exponent form is refused. The last case passes its length, 13 characters plus the NUL,
    // because a plain literal would end before it.
    const Case cases[] = {
        {"empty", ""},
        {"not an object", "[1,2]"},
        {"truncated", R"({"version":0,"menuX":0,"highScores":{"Vezo)"},
        {"trailing text", R"({"version":0} x)"},
        {"two values", R"({} {})"},
        {"trailing comma", R"({"version":0,})"},
        {"version as text", R"({"version":"0"})"},
        {"fractional menuX", R"({"menuX":1.5})"},
        {"exponent menuY", R"({"menuY":1e2})"},
        {"int32 overflow", R"({"menuX":2147483648})"},
        {"huge integer", R"({"menuX":99999999999999999999})"},
        {"null flag", R"({"introComplete":null})"},
        {"flag as number", R"({"demoComplete":1})"},
        {"unknown stage", R"({"highScores":{"Bowling":1}})"},
        {"stage by number", R"({"highScores":{"5120":1}})"},
        {"verdict too high", R"({"highScores":{"VezozeDera":5}})"},
        {"verdict negative", R"({"highScores":{"VezozeDera":-1}})"},
        {"highScores as array", R"({"highScores":[0,0,0]})"},
        {"tutorials as object", R"({"completeTutorials":{}})"},
        {"tutorial not a stage", R"({"completeTutorials":[5121]})"},
        {"tutorial as text", R"({"completeTutorials":["VezozeDera"]})"},
        {"demoBest out of range", R"({"demoBest":12})"},
        {"leading zero", R"({"menuX":01})"},
        {"bare word", R"({"introComplete":yes})"},
        {"single quotes", R"({'version':0})"},
        {"control character", "{\"ver\tsion\":0}"},
        {"bad escape", R"({"\x41":0})"},
        {"lone surrogate", R"({"\ud800":0})"},
        {"invalid UTF-8", "{\"\xC3\x28\":0}"},
        {"overlong UTF-8", "{\"\xC0\xAF\":0}"},
        {"UTF-8 surrogate", "{\"\xED\xA0\x80\":0}"},
        {"deep nesting",
         std::string("{\"x\":") + std::string(100, '[') + std::string(100, ']') + "}"},
        {"NUL byte", std::string("{\"version\":0}\0", 14)},
    };
    for (const Case& c : cases) {
        // Declared inside the loop so that a message left by an earlier case cannot satisfy the
        // check.
        std::string error;
        EXPECT_FALSE(SaveDataFromJson(c.json, &error)) << c.name;
        EXPECT_FALSE(error.empty()) << c.name;
    }
}

TEST(SaveDataContainers, InsertionOrderAndReplacement) {
    VerdictMap map;
    map.Set(Stage::VezeVovEvode, Verdict::Cool);
    map.Set(Stage::DozederAdadovi, Verdict::Amazing);
    map.Set(Stage::VezeVovEvode, Verdict::Perfect);  // in place, keeps its position
    ASSERT_EQ(map.Size(), 2u);
    // Replacing the verdict must not move the stage to the end, or the order in the saved text
    // would change with every new best.
    EXPECT_EQ(map.begin()->first, Stage::VezeVovEvode);
    EXPECT_EQ(map.begin()->second, Verdict::Perfect);
    EXPECT_TRUE(map.Erase(Stage::VezeVovEvode));
    // The result tells whether something was removed, so the second call returns false.
    EXPECT_FALSE(map.Erase(Stage::VezeVovEvode));
    EXPECT_FALSE(map.Get(Stage::VezeVovEvode).has_value());

    StageSet set;
    EXPECT_TRUE(set.Add(Stage::VezozeDera));
    // A repeated stage is reported as not added and keeps its first position.
    EXPECT_FALSE(set.Add(Stage::VezozeDera));
    EXPECT_TRUE(set.Add(Stage::DozederAdadovi));
    EXPECT_EQ(*set.begin(), Stage::VezozeDera);
    EXPECT_TRUE(set.Remove(Stage::VezozeDera));
    EXPECT_FALSE(set.Contains(Stage::VezozeDera));
}

}  // namespace
}  // namespace lumo
