// The remix checker, in process and as `lumo check`, over good remixes and a corpus of broken
// ones made at test time.
#include "remix/remix_check.h"

#include "remix/remix_fixtures.h"
#include "remix/riq_archive.h"
#include "support/test_support.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace lumo::remix {
namespace {

// Gives each test its own temporary directory and the bytes of a real song, so that a chart's own
// faults are the only ones the checker can find. Without the sound theme the tests are skipped,
// not failed.
class RemixCheckTest : public ::testing::Test {
protected:
    void SetUp() override {
        if (!std::filesystem::exists(test::ThemeSong()))
            GTEST_SKIP() << "the freedesktop sound theme is not installed (install-deps.sh)";
        song = test::ReadBytes(test::ThemeSong("complete.oga"));
    }
    // Packs a document and the song into an archive and returns its path. A failed write is only
    // recorded, since a function with a return value cannot use ASSERT_TRUE; the checks that
    // follow would then fail as well.
    std::filesystem::path Remix(const std::string& name, const std::string& document) {
        const auto path = dir / name;
        EXPECT_TRUE(test::LibzipArchive(path, {{"remix.json", document}, {"song.ogg", song}}));
        return path;
    }
    test::TempDir dir;
    std::string song;
};

TEST_F(RemixCheckTest, AGoodRemixGivesItsStageBpmLengthAndTargets) {
    const auto path = Remix("good.riq", test::kSmallRemix);
    const CheckReport report = CheckRemix(path);
    EXPECT_TRUE(report.playable) << (report.problems.empty() ? "" : report.problems[0]);
    EXPECT_EQ(report.stage, "Vezoze Dera");
    EXPECT_EQ(report.bpm, 120);
    EXPECT_EQ(report.targets, 2u);
    // The length is only bounded from below, and the command's output is searched for the label
    // alone, so no exact duration is fixed here.
    EXPECT_GT(report.lengthSeconds, 0.5);

    const test::ProcessResult run = test::RunLumo({"check", path.string()});
    EXPECT_EQ(run.exitCode, 0) << run.output;
    EXPECT_NE(run.output.find("stage: Vezoze Dera"), std::string::npos) << run.output;
    EXPECT_NE(run.output.find("bpm: 120"), std::string::npos) << run.output;
    EXPECT_NE(run.output.find("length: "), std::string::npos) << run.output;
    EXPECT_NE(run.output.find("targets: 2"), std::string::npos) << run.output;
}

// The chart mixes entities of two stages, a tweet at 2 and a nail at 4. It is named for the
// tweet's stage, and the foreign nail does not make it unplayable.
TEST_F(RemixCheckTest, ARemixOfAnotherStageIsNamedForIt) {
    const auto path = Remix("birds.riq", R"({"bpm": 100, "musicVolume": 100, "entities": [
        {"beat": 2, "dataModel": "vezeVovEvode/tweet", "dynamicData": {"text1": "", "toggle": false}},
        {"beat": 4, "dataModel": "vezozeDera/nail"}]})");
    const CheckReport report = CheckRemix(path);
    EXPECT_TRUE(report.playable);
    EXPECT_EQ(report.stage, "Veze vov Evode");
}

TEST_F(RemixCheckTest, ARepeatedNailIsAWarningOnly) {
    const auto path = Remix("repeat.riq", R"({"bpm": 120, "entities": [
        {"beat": 1, "dataModel": "vezozeDera/nail"}, {"beat": 1, "dataModel": "vezozeDera/nail"}]})");
    const CheckReport report = CheckRemix(path);
    EXPECT_TRUE(report.playable);
    // Two nails on beat 1 give one warning for the pair, not one for each nail.
    ASSERT_EQ(report.warnings.size(), 1u);
    EXPECT_NE(report.warnings[0].find("beat 1"), std::string::npos);
}

// Each broken file: `lumo check` exits 1 and names the problem.
TEST_F(RemixCheckTest, EveryBrokenFileOfTheCorpusIsReportedClearly) {
    const std::string nails = R"("entities": [{"beat": 1, "dataModel": "vezozeDera/nail"}])";
    struct Case {
        std::string name;
        std::vector<std::pair<std::string, std::string>> entries;  // empty: raw bytes below
        std::string raw;
        std::string message;
    };
    // Builds a valid archive and reads it back so that a case can cut it short. A zip keeps its
    // directory at the end, so the first third of the file has lost it.
    const std::string good = [&] {
        const auto p = Remix("source.riq", test::kSmallRemix);
        return test::ReadBytes(p);
    }();
    // The cases go from the container to the content: damaged archives, missing entries, a
    // document that cannot be parsed, values that cannot be used, and a song that does not decode.
    // Entry names must match exactly, so "Remix.json" and "songs/song.ogg" do not count. A chart
    // without "bpm" gets the message that it must be above 0. The last document is 100 bytes over
    // the size limit.
    std::vector<Case> cases = {
        {"truncated.riq", {}, good.substr(0, good.size() / 3), "cannot read the archive"},
        {"not-a-zip.riq", {}, "PK\x03\x04 but nothing after", "cannot read the archive"},
        {"no-document.riq", {{"song.ogg", song}}, "", "no \"remix.json\" entry"},
        {"no-song.riq", {{"remix.json", test::kSmallRemix}}, "", "no \"song.ogg\" entry"},
        {"wrong-names.riq",
         {{"Remix.json", test::kSmallRemix}, {"songs/song.ogg", song}},
         "",
         "no \"remix.json\" entry"},
        {"path-names.riq",
         {{"../remix.json", test::kSmallRemix}, {"/song.ogg", song}},
         "",
         "no \"song.ogg\" entry"},
        {"syntax.riq",
         {{"remix.json", "{\"bpm\": 120,\n  \"entities\": [}"}, {"song.ogg", song}},
         "",
         "line 2"},
        {"utf8.riq",
         {{"remix.json", "{\"bpm\": 120, \"x\": \"\xc3\x28\"}"}, {"song.ogg", song}},
         "",
         "not valid JSON"},
        {"deep.riq",
         {{"remix.json", std::string(5000, '[') + std::string(5000, ']')}, {"song.ogg", song}},
         "",
         "nesting"},
        {"huge.riq",
         {{"remix.json", "{\"bpm\": 1e300, " + nails + "}"}, {"song.ogg", song}},
         "",
         "out of range"},
        {"types.riq",
         {{"remix.json", "{\"bpm\": \"fast\", \"entities\": [{\"beat\": []}]}"},
          {"song.ogg", song}},
         "",
         "must be a number"},
        {"no-bpm.riq",
         {{"remix.json", "{" + nails + "}"}, {"song.ogg", song}},
         "",
         "\"bpm\" must be above 0"},
        {"no-nails.riq",
         {{"remix.json", "{\"bpm\": 120}"}, {"song.ogg", song}},
         "",
         "nothing to play"},
        {"toggle.riq",
         {{"remix.json",
           "{\"bpm\": 120, \"entities\": [{\"beat\": 16, \"dataModel\": \"gameManager/toggle "
           "inputs\", \"dynamicData\": {\"toggle\": true}}, {\"beat\": 17, \"dataModel\": "
           "\"vezozeDera/nail\"}]}"},
          {"song.ogg", song}},
         "",
         "Disable input on beat 0"},
        {"bad-song.riq",
         {{"remix.json", test::kSmallRemix}, {"song.ogg", "OggS not really"}},
         "",
         "cannot be decoded"},
        {"bomb.riq",
         {{"remix.json", std::string(kMaxDocumentBytes + 100, '\n')}, {"song.ogg", song}},
         "",
         "allowed"},
    };
    for (const Case& c : cases) {
        const auto path = dir / c.name;
        // A case without entries is written as it stands, because its bytes are not a proper
        // archive.
        if (c.entries.empty()) {
            test::WriteBytes(path, c.raw);
        } else {
            ASSERT_TRUE(test::LibzipArchive(path, c.entries)) << c.name;
        }
        const test::ProcessResult run = test::RunLumo({"check", path.string()});
        // Status 1 means that the file was looked at and found unplayable; a wrong command line
        // gives 2.
        EXPECT_EQ(run.exitCode, 1) << c.name << ": " << run.output;
        // Only a part of each message is compared, so the wording around it can change without
        // breaking the corpus.
        EXPECT_NE(run.output.find(c.message), std::string::npos) << c.name << ": " << run.output;
        EXPECT_NE(run.output.find("not playable"), std::string::npos) << c.name;
    }
}

// The checker must not stop at the first problem: a speed of 0 does not hide the empty chart, nor
// does either hide the song that cannot be decoded.
TEST_F(RemixCheckTest, ReportsEveryProblemAtOnce) {
    const auto path = dir / "many.riq";
    ASSERT_TRUE(test::LibzipArchive(
        path, {{"remix.json", "{\"bpm\": 0, \"entities\": []}"}, {"song.ogg", "not a song"}}));
    const CheckReport report = CheckRemix(path);
    EXPECT_FALSE(report.playable);
    EXPECT_EQ(report.problems.size(), 3u);  // the speed, no nail, the song
}

// Needs no song, so it stands outside the fixture and runs even where the sound theme is not
// installed.
TEST(RemixCheck, TheCommandLineNeedsOneFile) {
    EXPECT_EQ(test::RunLumo({"check"}).exitCode, 2);
    EXPECT_EQ(test::RunLumo({"check", "a.riq", "b.riq"}).exitCode, 2);
    // One argument is a valid command line, so the status is 1 and not 2. The ending is compared
    // with case, and the complaint is about the name even though the file does not exist.
    const test::ProcessResult upper = test::RunLumo({"check", "/nonexistent/SONG.RIQ"});
    EXPECT_EQ(upper.exitCode, 1);
    EXPECT_NE(upper.output.find("must end in \".riq\""), std::string::npos) << upper.output;
}

}  // namespace
}  // namespace lumo::remix
