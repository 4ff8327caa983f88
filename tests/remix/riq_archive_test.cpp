// Reading remix archives made by other writers, and refusing broken ones with a reason.
#include "remix/riq_archive.h"

#include "remix/remix_fixtures.h"
#include "support/test_support.h"

#include <gtest/gtest.h>

#include <string>

namespace lumo::remix {
namespace {

// Gives each test its own folder for archives and the bytes of a real sound file to pack as the
// song.
class RiqArchiveTest : public ::testing::Test {
protected:
    void SetUp() override {
        // A skip in SetUp also keeps the test body from running, so no test sees an empty song.
        if (!std::filesystem::exists(test::ThemeSong()))
            GTEST_SKIP() << "the freedesktop sound theme is not installed (install-deps.sh)";
        song = test::ReadBytes(test::ThemeSong());
    }
    test::TempDir dir;
    std::string song;
};

// The wanted entries are packed among others, with notes.txt listed first, so the reader cannot
// depend on entry order or on an archive holding two entries only.
TEST_F(RiqArchiveTest, ReadsArchivesOfTheZipCommandStoredOrDeflatedWithExtrasAndFolders) {
    const auto src = dir / "src";
    test::WriteBytes(src / "remix.json", test::kSmallRemix);
    test::WriteBytes(src / "song.ogg", song);
    test::WriteBytes(src / "notes.txt", "extra");
    test::WriteBytes(src / "art" / "cover.txt", "a folder entry and a file in it");
    // "-0" stores, "-9" deflates, and "-r -9" also descends into folders. The options become part
    // of the file name too, spaces included, which works because ZipCommand quotes the path.
    for (const char* options : {"-0", "-9", "-r -9"}) {
        const auto riq = dir / (std::string("zip") + options + ".riq");
        std::vector<std::string> members = {"notes.txt", "remix.json", "song.ogg"};
        // Only the recursive run names the folder, which adds a folder entry as well as the file
        // in it.
        if (std::string(options) == "-r -9") members.push_back("art");
        ASSERT_TRUE(test::ZipCommand(src, riq, options, members)) << options;
        std::string error;
        const auto archive = ReadRemixArchive(riq, &error);
        ASSERT_TRUE(archive.has_value()) << options << ": " << error;
        // The content has to come back byte for byte, whichever way it was packed.
        EXPECT_EQ(archive->document, test::kSmallRemix) << options;
        EXPECT_EQ(archive->song, song) << options;
    }
}

// Both passes write the same path. That works because LibzipArchive removes the old file before it
// opens the new one with ZIP_EXCL.
TEST_F(RiqArchiveTest, ReadsArchivesOfLibzip) {
    for (bool store : {false, true}) {
        const auto riq = dir / "libzip.riq";
        ASSERT_TRUE(test::LibzipArchive(riq,
                                        {{"assets/", ""},
                                         {"song.ogg", song},
                                         {"README", "x"},
                                         {"remix.json", test::kSmallRemix}},
                                        store));
        std::string error;
        const auto archive = ReadRemixArchive(riq, &error);
        ASSERT_TRUE(archive.has_value()) << error;
        EXPECT_EQ(archive->document, test::kSmallRemix);
        EXPECT_EQ(archive->song, song);
    }
}

// The names differ from the wanted ones by case, by a folder, by a parent path or by a leading
// slash, and none of them is accepted. The archive itself is still readable, so missing entries
// come back as empty optionals and not as an error: a caller has to check both.
TEST_F(RiqArchiveTest, EntriesAreFoundByTheirExactNameOnly) {
    const auto riq = dir / "names.riq";
    ASSERT_TRUE(test::LibzipArchive(riq, {{"REMIX.json", test::kSmallRemix},
                                          {"remix/remix.json", test::kSmallRemix},
                                          {"../remix.json", test::kSmallRemix},
                                          {"/song.ogg", song},
                                          {"Song.ogg", song}}));
    std::string error;
    const auto archive = ReadRemixArchive(riq, &error);
    ASSERT_TRUE(archive.has_value()) << error;
    EXPECT_FALSE(archive->document.has_value());
    EXPECT_FALSE(archive->song.has_value());
}

TEST_F(RiqArchiveTest, RefusesWhatIsNotAReadableArchive) {
    const auto good = dir / "good.riq";
    ASSERT_TRUE(test::LibzipArchive(good, {{"remix.json", test::kSmallRemix}, {"song.ogg", song}}));
    const std::string bytes = test::ReadBytes(good);
    struct Case {
        const char* name;
        std::string bytes;
    };
    // A zip keeps its directory of entries at the end of the file. Half a file has lost it,
    // "headless" keeps only the last 22 bytes without the entries before them, and "tail-cut"
    // lacks the last 10 bytes.
    const Case cases[] = {
        {"empty.riq", ""},
        {"text.riq", "this is not a zip archive"},
        {"truncated.riq", bytes.substr(0, bytes.size() / 2)},
        {"headless.riq", bytes.substr(bytes.size() - 22)},
        {"tail-cut.riq", bytes.substr(0, bytes.size() - 10)},
    };
    for (const Case& c : cases) {
        const auto path = dir / c.name;
        test::WriteBytes(path, c.bytes);
        std::string error;
        EXPECT_FALSE(ReadRemixArchive(path, &error).has_value()) << c.name;
        // A refusal has to come with a reason.
        EXPECT_FALSE(error.empty()) << c.name;
    }
    // These two reasons are compared whole. The second call gets the string that still holds "no
    // such file", so the reader must replace the text and not append to it.
    std::string error;
    EXPECT_FALSE(ReadRemixArchive(dir / "missing.riq", &error).has_value());
    EXPECT_EQ(error, "no such file");
    std::filesystem::create_directories(dir / "folder.riq");
    EXPECT_FALSE(ReadRemixArchive(dir / "folder.riq", &error).has_value());
    EXPECT_EQ(error, "not a regular file");
}

// A corrupted byte in the middle of a deflated entry fails its read (or its checksum).
TEST_F(RiqArchiveTest, ACorruptedEntryIsRefused) {
    // The song is packed first so that the bytes changed below fall into its data, behind its
    // name, and not into remix.json.
    const auto riq = dir / "corrupt.riq";
    ASSERT_TRUE(test::LibzipArchive(riq, {{"song.ogg", song}, {"remix.json", test::kSmallRemix}}));
    std::string bytes = test::ReadBytes(riq);
    // Flips bits in the 60 bytes from 200 to 259. The mask is not zero, so each of them really
    // changes. The archive must be at least 260 bytes long for the indexes to be valid.
    for (size_t i = 200; i < 260; ++i)
        bytes[i] = static_cast<char>(bytes[i] ^ 0x5A);
    test::WriteBytes(riq, bytes);
    std::string error;
    EXPECT_FALSE(ReadRemixArchive(riq, &error).has_value());
    EXPECT_NE(error.find("song.ogg"), std::string::npos) << error;
}

// A few kilobytes that would unpack to more than the limit are refused, not unpacked.
TEST_F(RiqArchiveTest, RefusesEntriesThatUnpackPastTheLimit) {
    const auto bomb = dir / "bomb.riq";
    // The document is one byte over the limit, the smallest size that must be refused. A run of
    // spaces deflates to very little.
    ASSERT_TRUE(test::LibzipArchive(
        bomb, {{"remix.json", std::string(kMaxDocumentBytes + 1, ' ')}, {"song.ogg", song}}));
    // Shows that the archive itself is small, so the refusal comes from the unpacked size of an
    // entry and not from the size of the file.
    EXPECT_LT(std::filesystem::file_size(bomb), 100'000u);
    std::string error;
    EXPECT_FALSE(ReadRemixArchive(bomb, &error).has_value());
    EXPECT_NE(error.find("remix.json"), std::string::npos) << error;
    EXPECT_NE(error.find("allowed"), std::string::npos) << error;

    // Here the document is good and the song is one byte too long, so the reason must name
    // song.ogg. The test holds that whole song in memory while it writes the archive.
    const auto songBomb = dir / "song-bomb.riq";
    ASSERT_TRUE(test::LibzipArchive(songBomb, {{"remix.json", test::kSmallRemix},
                                               {"song.ogg", std::string(kMaxSongBytes + 1, 0)}}));
    EXPECT_FALSE(ReadRemixArchive(songBomb, &error).has_value());
    EXPECT_NE(error.find("song.ogg"), std::string::npos) << error;
}

}  // namespace
}  // namespace lumo::remix
