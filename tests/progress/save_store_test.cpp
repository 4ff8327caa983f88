/*
 * Checks how the save record travels to disk and back, using real files in temporary folders.
 * Saving writes the masked JSON to save.dat.tmp and then puts it in the place of save.dat, whose
 * former content becomes save.dat.bak. Loading tries save.dat, then the backup, then builds a new
 * record from the preferences, and moves what it cannot read into the freezer folder. The tests
 * lay out files by hand, call the store and compare bytes, frozen names and log lines. The rule
 * behind them is that a player's file is either used or kept, and if it can be neither, saving
 * stops.
 */
#include "progress/save_store.h"

#include "platform/files/files.h"
#include "platform/log/log.h"
#include "platform/prefs/prefs.h"
#include "progress/judgement_script.h"
#include "support/test_support.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cctype>
#include <chrono>
#include <thread>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace lumo {
namespace {

namespace fs = std::filesystem;

// The text of a record built with no file and no preferences. Tests compare with it to show that
// loading started over.
const std::string kFreshJson =
    R"({"version":0,"menuX":0,"menuY":0,"highScores":{"DozederAdadovi":0,"VezozeDera":0,)"
    R"("VezeVovEvode":0},"completeTutorials":[],"introComplete":false,"demoComplete":false,)"
    R"("fullResults":false,"demoBest":0})";

// Only one verdict varies, so a test can give save.dat, the backup and the next save different
// verdicts and see which one it got back.
SaveData Played(Verdict vezozeDera) {
    SaveData data;
    data.highScores.Set(Stage::DozederAdadovi, Verdict::Cool);
    data.highScores.Set(Stage::VezozeDera, vezozeDera);
    data.highScores.Set(Stage::VezeVovEvode, Verdict::Amazing);
    data.completeTutorials.Add(Stage::VezozeDera);
    data.introComplete = true;
    return data;
}

// --- Masking

TEST(SaveMask, TwiceIsIdentity) {
    std::string every;
    // The counter is an int because an 8-bit one would wrap to 0 and never reach 256.
    for (int b = 0; b < 256; ++b)
        every += static_cast<char>(b);
    std::string bytes = every;
    SaveStore::ObfuscateSymmetrical(bytes);
    EXPECT_NE(bytes, every);
    // Every byte is combined with the same mask wherever it stands, and applying an XOR twice
    // gives the first value back.
    for (size_t i = 0; i < bytes.size(); ++i) {
        EXPECT_EQ(static_cast<uint8_t>(bytes[i]),
                  static_cast<uint8_t>(every[i]) ^ SaveStore::obfuscationMask);
    }
    SaveStore::ObfuscateSymmetrical(bytes);
    EXPECT_EQ(bytes, every);

    std::string empty;
    SaveStore::ObfuscateSymmetrical(empty);
    EXPECT_TRUE(empty.empty());
}

TEST(SaveMask, EncodeDecode) {
    // The Chinese characters add bytes above 0x7F, so the masking is tried on more than plain
    // ASCII.
    const std::string text = kFreshJson + " \u4e2d\u6587";
    std::string bytes = SaveStore::Encode(text);
    EXPECT_EQ(bytes.size(), text.size());
    EXPECT_EQ(static_cast<uint8_t>(bytes[0]), '{' ^ SaveStore::obfuscationMask);
    EXPECT_EQ(SaveStore::Decode(bytes), text);
    EXPECT_EQ(SaveStore::Encode(SaveStore::Decode(bytes)), bytes);
}

// --- Files

class SaveStoreTest : public ::testing::Test {
protected:
    void SetUp() override { log::SetTerminal(false); }
    void TearDown() override { log::SetTerminal(true); }

    std::string Bytes(const fs::path& path) const {
        return files::ReadFile(path).value_or("<none>");
    }
    std::string Text(const fs::path& path) const { return SaveStore::Decode(Bytes(path)); }
    void Put(const fs::path& path, const std::string& bytes) const {
        ASSERT_TRUE(files::WriteFile(path, bytes));
    }
    void PutRecord(const fs::path& path, const SaveData& data) const {
        Put(path, SaveStore::Encode(SaveDataToJson(data)));
    }
    // Gives an empty list as long as nothing was frozen, even before the folder exists; several
    // tests rely on that.
    std::vector<std::string> Frozen() const {
        std::vector<std::string> names;
        for (const fs::path& entry : files::ListDirectory(store_.FreezerPath())) {
            names.push_back(entry.filename().string());
        }
        return names;
    }
    // "<yyyyMMddHHmmss>-<file>", perhaps with ".<n>" after it.
    static bool FrozenName(const std::string& name, const std::string& file) {
        auto digits = [](std::string_view text) {
            // Empty text does not count as digits, so a name that ends in a bare dot is refused.
            // The cast is needed because isdigit is undefined for negative char values.
            return !text.empty() && std::all_of(text.begin(), text.end(), [](char c) {
                return std::isdigit(static_cast<unsigned char>(c)) != 0;
            });
        };
        // Fourteen digits and a dash make 15 characters before the file name, so a frozen save.dat
        // has at least 15 + 8 = 23. The length is tested first because the following checks index
        // into the name.
        if (name.size() < 15 + file.size() || !digits(std::string_view(name).substr(0, 14)) ||
            name[14] != '-' || name.compare(15, file.size(), file) != 0) {
            return false;
        }
        std::string_view rest = std::string_view(name).substr(15 + file.size());
        return rest.empty() || (rest[0] == '.' && digits(rest.substr(1)));
    }
    // Matches a part of the message at exactly the given level, so the rest of the wording may
    // change.
    bool Logged(log::Level level, const std::string& text) const {
        for (const log::Record& r : capture_.Records()) {
            if (r.level == level && r.message.find(text) != std::string::npos) return true;
        }
        return false;
    }

    // Declared first because the preferences and the store take their paths from it; it is also
    // destroyed last, after they are done with the folder.
    test::TempDir dir_;
    Prefs prefs_{dir_ / "prefs.json"};
    SaveStore store_{dir_.Path()};
    log::Capture capture_;
};

TEST_F(SaveStoreTest, Paths) {
    EXPECT_EQ(store_.SavePath(), dir_ / "save.dat");
    EXPECT_EQ(store_.TmpPath(), dir_ / "save.dat.tmp");
    EXPECT_EQ(store_.BakPath(), dir_ / "save.dat.bak");
    EXPECT_EQ(store_.FreezerPath(), dir_ / "freezer");
    EXPECT_EQ(SaveStore::maxSize, 10240u);
}

TEST_F(SaveStoreTest, FileFormIsTheMaskedOneLineJson) {
    ASSERT_TRUE(store_.Save(NewSaveData(prefs_)));
    std::string bytes = Bytes(store_.SavePath());
    EXPECT_EQ(bytes, SaveStore::Encode(kFreshJson));
    EXPECT_EQ(SaveStore::Decode(bytes), kFreshJson);  // no byte-order mark, no line break
    EXPECT_TRUE(capture_.Contains(log::Level::Info, "Saved data to " + store_.SavePath().string()));
}

TEST_F(SaveStoreTest, FirstStartWritesANewRecordFromThePreferences) {
    prefs_.SetInt("Verdict.DozederAdadovi", 1);
    prefs_.SetInt("Verdict.VezozeDera", 4);
    // The preferences may hold a verdict under more than one kind of key. Here it is the stage
    // name with Title after it; another test uses the bare stage name.
    prefs_.SetInt("VezeVovEvodeTitle", 3);
    SaveData data = store_.Load(prefs_);
    EXPECT_EQ(data.highScores.Get(Stage::DozederAdadovi), Verdict::Cool);
    EXPECT_EQ(data.highScores.Get(Stage::VezozeDera), Verdict::PurePerfect);
    EXPECT_EQ(data.highScores.Get(Stage::VezeVovEvode), Verdict::Perfect);
    EXPECT_EQ(Text(store_.SavePath()), SaveDataToJson(data));
    EXPECT_FALSE(files::Exists(store_.TmpPath()));
    // There was no earlier file, so the first save has nothing to keep as a backup.
    EXPECT_FALSE(files::Exists(store_.BakPath()));
    // The preferences gave their verdicts up to the record; a second build sees none.
    for (const char* key : {"Verdict.DozederAdadovi", "Verdict.VezozeDera", "Verdict.VezeVovEvode",
                            "VezeVovEvodeTitle"}) {
        EXPECT_FALSE(prefs_.HasKey(key)) << key;
    }
    EXPECT_EQ(SaveDataToJson(NewSaveData(prefs_)), kFreshJson);
}

// The file, the backup and the preferences each hold a different verdict, so the result shows
// which source was used. Loading a good file must not write at all, which the equal bytes and the
// missing "Saved data to" message confirm.
TEST_F(SaveStoreTest, AGoodFileIsReadAndNeverOverwrittenByANewRecord) {
    PutRecord(store_.SavePath(), Played(Verdict::Perfect));
    PutRecord(store_.BakPath(), Played(Verdict::Cool));
    const std::string before = Bytes(store_.SavePath());
    const std::string backup = Bytes(store_.BakPath());
    prefs_.SetInt("Verdict.VezozeDera", 1);  // the record wins over preferences

    SaveData data = store_.Load(prefs_);
    EXPECT_EQ(data, Played(Verdict::Perfect));
    EXPECT_EQ(Bytes(store_.SavePath()), before);
    EXPECT_EQ(Bytes(store_.BakPath()), backup);
    EXPECT_TRUE(Frozen().empty());
    EXPECT_TRUE(
        capture_.Contains(log::Level::Info, "Loaded save data from " + store_.SavePath().string()));
    EXPECT_FALSE(Logged(log::Level::Info, "Saved data to"));
}

TEST_F(SaveStoreTest, SaveKeepsThePreviousFileAsBackup) {
    ASSERT_TRUE(store_.Save(Played(Verdict::Cool)));
    ASSERT_TRUE(store_.Save(Played(Verdict::Perfect)));
    EXPECT_EQ(Text(store_.SavePath()), SaveDataToJson(Played(Verdict::Perfect)));
    // The second save pushes the first record into the backup, so one earlier state is available
    // at a time.
    EXPECT_EQ(Text(store_.BakPath()), SaveDataToJson(Played(Verdict::Cool)));
    EXPECT_FALSE(files::Exists(store_.TmpPath()));
}

// Loading from the backup does three things: it keeps the bad bytes in the freezer, returns the
// backup's record and writes that record to save.dat again, so the next start finds a good main
// file.
TEST_F(SaveStoreTest, CorruptSaveIsFrozenAndTheBackupUsed) {
    Put(store_.SavePath(), "\x01garbage");
    PutRecord(store_.BakPath(), Played(Verdict::Amazing));

    SaveData data = store_.Load(prefs_);
    EXPECT_EQ(data, Played(Verdict::Amazing));
    std::vector<std::string> frozen = Frozen();
    ASSERT_EQ(frozen.size(), 1u);
    EXPECT_TRUE(FrozenName(frozen[0], "save.dat")) << frozen[0];
    EXPECT_EQ(Bytes(store_.FreezerPath() / frozen[0]), "\x01garbage");
    EXPECT_TRUE(
        Logged(log::Level::Warning, "Save file " + store_.SavePath().string() + " is unreadable"));
    EXPECT_TRUE(Logged(log::Level::Warning,
                       "Moved the unreadable save file " + store_.SavePath().string() + " to "));
    EXPECT_TRUE(capture_.Contains("Loaded save data from " + store_.BakPath().string()));
    // save.dat is back, holding the backup's record.
    EXPECT_EQ(Text(store_.SavePath()), SaveDataToJson(Played(Verdict::Amazing)));
}

TEST_F(SaveStoreTest, BothCorruptAreFrozenAndANewRecordStarts) {
    // The two files fail at different stages: this one is valid JSON but a list, and the backup is
    // cut off in the middle of a name. The log messages must tell these apart.
    Put(store_.SavePath(), SaveStore::Encode(R"([{"highScores":{"VezozeDera":9}}])"));
    Put(store_.BakPath(), SaveStore::Encode(R"({"version":0,"menuX")"));
    prefs_.SetInt("Verdict.VezozeDera", 2);

    SaveData data = store_.Load(prefs_);
    EXPECT_EQ(data.highScores.Get(Stage::VezozeDera), Verdict::Amazing);
    std::vector<std::string> frozen = Frozen();
    ASSERT_EQ(frozen.size(), 2u);
    // Sorted by length, since the two names differ in their ending: the one for save.dat is four
    // characters shorter than the one for save.dat.bak.
    std::sort(frozen.begin(), frozen.end(),
              [](const std::string& a, const std::string& b) { return a.size() < b.size(); });
    EXPECT_TRUE(FrozenName(frozen[0], "save.dat")) << frozen[0];
    EXPECT_TRUE(FrozenName(frozen[1], "save.dat.bak")) << frozen[1];
    EXPECT_TRUE(Logged(log::Level::Warning, "Save file " + store_.SavePath().string() +
                                                " is unreadable: not a JSON object"));
    EXPECT_TRUE(Logged(log::Level::Warning,
                       "Save file " + store_.BakPath().string() + " is unreadable: not JSON"));
    EXPECT_TRUE(capture_.Contains(log::Level::Info, "Starting a new save record"));
    EXPECT_EQ(Text(store_.SavePath()), SaveDataToJson(data));
    EXPECT_FALSE(files::Exists(store_.BakPath()));
}

TEST_F(SaveStoreTest, OverSizeFileIsRefused) {
    // A good record padded with spaces: at the limit it is read, one byte over it is not.
    std::string json = SaveDataToJson(Played(Verdict::Perfect));
    // Spaces after the closing brace are valid JSON, so the size alone decides: 10240 bytes are
    // accepted and 10241 are not.
    std::string atLimit = json + std::string(SaveStore::maxSize - json.size(), ' ');
    Put(store_.SavePath(), SaveStore::Encode(atLimit));
    EXPECT_EQ(store_.Load(prefs_), Played(Verdict::Perfect));
    EXPECT_TRUE(Frozen().empty());

    Put(store_.SavePath(), SaveStore::Encode(atLimit + " "));
    PutRecord(store_.BakPath(), Played(Verdict::Cool));
    // A new store over the same folder stands for the next start of the game.
    SaveStore again(dir_.Path());
    EXPECT_EQ(again.Load(prefs_), Played(Verdict::Cool));
    EXPECT_TRUE(Logged(log::Level::Warning, "larger than 10240 bytes"));
    ASSERT_EQ(Frozen().size(), 1u);
    // The refused file goes into the freezer whole, not cut down to the limit.
    EXPECT_EQ(files::FileSize(store_.FreezerPath() / Frozen()[0]), SaveStore::maxSize + 1);
}

TEST_F(SaveStoreTest, EmptyAndMaskedWrongFilesAreUnreadable) {
    // An empty file counts as unreadable rather than missing, so it is frozen like any other bad
    // file.
    Put(store_.SavePath(), "");
    EXPECT_EQ(SaveDataToJson(store_.Load(prefs_)), kFreshJson);
    // Plain JSON is not the file form: unmasked it is gibberish.
    SaveStore second(dir_.Path());
    // Overwrites the new record that the first Load wrote, so the second Load has its own bad file
    // to freeze and the count below comes to two.
    Put(second.SavePath(), kFreshJson);
    EXPECT_EQ(SaveDataToJson(second.Load(prefs_)), kFreshJson);
    EXPECT_EQ(Frozen().size(), 2u);
}

TEST_F(SaveStoreTest, ByteOrderMarkIsTolerated) {
    // The three bytes of the mark are masked along with the JSON, so they turn up only after
    // decoding and must be skipped there.
    Put(store_.SavePath(),
        SaveStore::Encode("\xEF\xBB\xBF" + SaveDataToJson(Played(Verdict::Cool))));
    EXPECT_EQ(store_.Load(prefs_), Played(Verdict::Cool));
    EXPECT_TRUE(Frozen().empty());
}

TEST_F(SaveStoreTest, MissingStagesAreFilledFromThePreferences) {
    // A record with a single stage is still valid, so the gaps are filled in and the file is not
    // treated as damaged.
    Put(store_.SavePath(),
        SaveStore::Encode(R"({"highScores":{"VezozeDera":3},"completeTutorials":[5120]})"));
    prefs_.SetInt("Verdict.DozederAdadovi", 2);
    prefs_.SetInt("VezeVovEvode", 1);

    SaveData data = store_.Load(prefs_);
    // Compared as a sequence because the order matters: the stage read from the file stays first
    // and the missing ones are added after it.
    std::vector<std::pair<Stage, Verdict>> scores(data.highScores.begin(), data.highScores.end());
    std::vector<std::pair<Stage, Verdict>> expected{{Stage::VezozeDera, Verdict::Perfect},
                                                    {Stage::DozederAdadovi, Verdict::Amazing},
                                                    {Stage::VezeVovEvode, Verdict::Cool}};
    EXPECT_EQ(scores, expected);
    EXPECT_TRUE(data.completeTutorials.Contains(Stage::VezozeDera));
    EXPECT_FALSE(prefs_.HasKey("Verdict.DozederAdadovi"));
    EXPECT_FALSE(prefs_.HasKey("VezeVovEvode"));
    // Written back completed; the old file is the backup.
    EXPECT_EQ(Text(store_.SavePath()), SaveDataToJson(data));
    EXPECT_TRUE(files::Exists(store_.BakPath()));
}

// A save has two halves, writing the temporary file and swapping it in. Stopping between them must
// leave save.dat untouched, and the next start must read that and not the newer temporary.
TEST_F(SaveStoreTest, CrashBetweenTmpAndReplaceLeavesTheOldFile) {
    ASSERT_TRUE(store_.Save(Played(Verdict::Cool)));
    const std::string good = Bytes(store_.SavePath());
    ASSERT_TRUE(store_.WriteTemp(Played(Verdict::PurePerfect)));  // ... and the game dies here
    EXPECT_EQ(Bytes(store_.SavePath()), good);
    EXPECT_TRUE(files::Exists(store_.TmpPath()));

    SaveStore next(dir_.Path());
    EXPECT_EQ(next.Load(prefs_), Played(Verdict::Cool));
    // Loading did not take the leftover temporary for a save and did not rewrite the good file.
    EXPECT_EQ(Bytes(next.SavePath()), good);

    // A torn intermediate file is just as harmless, and the next save replaces it.
    Put(next.TmpPath(), good.substr(0, good.size() / 2));
    SaveStore third(dir_.Path());
    EXPECT_EQ(third.Load(prefs_), Played(Verdict::Cool));
    ASSERT_TRUE(third.Save(Played(Verdict::Amazing)));
    EXPECT_FALSE(files::Exists(third.TmpPath()));
    EXPECT_EQ(Text(third.SavePath()), SaveDataToJson(Played(Verdict::Amazing)));
    // The backup comes from the last good save.dat; neither the abandoned record nor the torn file
    // ever reached it.
    EXPECT_EQ(Bytes(third.BakPath()), good);
}

TEST_F(SaveStoreTest, CommitWithoutTempChangesNothing) {
    ASSERT_TRUE(store_.Save(Played(Verdict::Cool)));
    const std::string good = Bytes(store_.SavePath());
    EXPECT_FALSE(store_.CommitTemp());
    EXPECT_EQ(Bytes(store_.SavePath()), good);
    EXPECT_TRUE(Logged(log::Level::Error, "Cannot save data to "));
}

TEST_F(SaveStoreTest, AFileThatCannotBeFrozenIsNeverOverwritten) {
    Put(store_.SavePath(), "not a save");
    Put(store_.FreezerPath(), "a file where the freezer folder should be");

    SaveData data = store_.Load(prefs_);
    // The player still gets a working record in memory; it just cannot be stored in this run.
    EXPECT_EQ(SaveDataToJson(data), kFreshJson);
    EXPECT_TRUE(store_.SavingBlocked());
    EXPECT_TRUE(Logged(log::Level::Error, "Cannot move the unreadable save file " +
                                              store_.SavePath().string() + " aside"));
    // Save refuses before its first step, which is why there is neither a temporary file nor a
    // backup afterwards.
    EXPECT_FALSE(store_.Save(data));
    EXPECT_EQ(Bytes(store_.SavePath()), "not a save");
    EXPECT_FALSE(files::Exists(store_.BakPath()));
    EXPECT_FALSE(files::Exists(store_.TmpPath()));
}

TEST_F(SaveStoreTest, FreezeNamesAndCollisions) {
    Put(dir_ / "save.dat", "one");
    ASSERT_TRUE(store_.Freeze(dir_ / "save.dat"));
    Put(dir_ / "save.dat", "two");
    // Both moves can fall within the same second and would then get the same name, so the second
    // one may carry a number at its end. FrozenName accepts either form.
    ASSERT_TRUE(store_.Freeze(dir_ / "save.dat"));
    EXPECT_FALSE(files::Exists(dir_ / "save.dat"));
    std::vector<std::string> frozen = Frozen();
    ASSERT_EQ(frozen.size(), 2u);
    std::string contents;
    for (const std::string& name : frozen) {
        EXPECT_TRUE(FrozenName(name, "save.dat")) << name;
        contents += Bytes(store_.FreezerPath() / name);
    }
    // The order of the listing is left open; what counts is that neither content was lost.
    EXPECT_TRUE(contents == "onetwo" || contents == "twoone") << contents;

    std::string error;
    EXPECT_FALSE(store_.Freeze(dir_ / "missing.dat", &error));
    EXPECT_FALSE(error.empty());
}

// ReadRecord only reports: unlike Load, it leaves an unreadable file where it is and freezes
// nothing.
TEST_F(SaveStoreTest, ReadRecordTouchesNothing) {
    std::string error;
    EXPECT_FALSE(SaveStore::ReadRecord(store_.SavePath(), &error));
    EXPECT_FALSE(error.empty());
    Put(store_.SavePath(), "junk");
    EXPECT_FALSE(SaveStore::ReadRecord(store_.SavePath(), &error));
    EXPECT_EQ(Bytes(store_.SavePath()), "junk");
    EXPECT_TRUE(Frozen().empty());
    PutRecord(store_.SavePath(), Played(Verdict::Cool));
    EXPECT_EQ(SaveStore::ReadRecord(store_.SavePath()), Played(Verdict::Cool));
}

TEST_F(SaveStoreTest, ParanoidFileMoveRefusesToReplace) {
    Put(dir_ / "a", "A");
    Put(dir_ / "b", "B");
    // A plain POSIX rename would silently replace the target, so the refusal has to come from this
    // function.
    EXPECT_FALSE(SaveStore::ParanoidFileMove(dir_ / "a", dir_ / "b"));
    EXPECT_EQ(Bytes(dir_ / "a"), "A");
    EXPECT_EQ(Bytes(dir_ / "b"), "B");
    EXPECT_TRUE(SaveStore::ParanoidFileMove(dir_ / "a", dir_ / "c"));
    EXPECT_FALSE(files::Exists(dir_ / "a"));
    EXPECT_EQ(Bytes(dir_ / "c"), "A");
}

// One bad member does not cost the player the rest of the record: it alone is reset, the
// original goes into the freezer as a copy, and the mended record is written back.
TEST_F(SaveStoreTest, OneBadMemberKeepsEveryOtherAndIsReported) {
    struct Case {
        const char* name;
        std::string from, to;  // a piece of the good JSON and what replaces it
        std::vector<std::string> reset;
        SaveData expected;
    };
    const SaveData good = Played(Verdict::Perfect);
    SaveData noVezozeDera = good;
    // Erasing before setting moves the stage to the end of the order. Loading gives the same
    // result, because the bad entry is dropped and the stage is then added as a missing one.
    noVezozeDera.highScores.Erase(Stage::VezozeDera);
    noVezozeDera.highScores.Set(Stage::VezozeDera, Verdict::TryAgain);  // as a new record has it
    SaveData noIntro = good;
    noIntro.introComplete = false;
    SaveData noTutorials = good;
    noTutorials.completeTutorials = StageSet();
    // For an unknown stage or a bad entry in the tutorial list, just that entry goes and the
    // expected record is still the full one. A list that is not a list at all comes back empty. In
    // the last case demoComplete was false anyway, so resetting it changes nothing but still has
    // to be reported.
    const Case cases[] = {
        {"verdict 7",
         "\"VezozeDera\":3",
         "\"VezozeDera\":7",
         {"highScores.VezozeDera"},
         noVezozeDera},
        {"introComplete 1",
         "\"introComplete\":true",
         "\"introComplete\":1",
         {"introComplete"},
         noIntro},
        {"unknown stage",
         "\"VezozeDera\":3,",
         "\"VezozeDera\":3,\"Nowhere\":4,",
         {"highScores.Nowhere"},
         good},
        {"bad tutorial",
         "\"completeTutorials\":[",
         "\"completeTutorials\":[\"x\",",
         {"completeTutorials"},
         good},
        {"tutorials not a list",
         "\"completeTutorials\":[5120]",
         "\"completeTutorials\":5",
         {"completeTutorials"},
         noTutorials},
        {"two bad members",
         "\"introComplete\":true,\"demoComplete\":false",
         "\"introComplete\":null,\"demoComplete\":\"no\"",
         {"introComplete", "demoComplete"},
         noIntro},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        test::TempDir dir;
        SaveStore store(dir.Path());
        Prefs prefs(dir / "prefs.json");
        std::string json = SaveDataToJson(good);
        size_t at = json.find(c.from);
        // Stops here if the JSON no longer contains the piece, since replace would throw at npos.
        ASSERT_NE(at, std::string::npos) << json;
        json.replace(at, c.from.size(), c.to);
        const std::string original = SaveStore::Encode(json);
        Put(store.SavePath(), original);

        SaveData data = store.Load(prefs);
        EXPECT_EQ(data, c.expected) << SaveDataToJson(data);
        // The names are compared as a list, so their order in the report is fixed too.
        EXPECT_EQ(store.ResetFields(), c.reset);
        EXPECT_FALSE(store.SavingBlocked());
        std::vector<fs::path> frozen = files::ListDirectory(store.FreezerPath());
        // Here the file is copied into the freezer instead of being given up, as save.dat goes on
        // with the mended record.
        ASSERT_EQ(frozen.size(), 1u);
        EXPECT_EQ(Bytes(frozen[0]), original) << "the original is kept";
        EXPECT_EQ(Text(store.SavePath()), SaveDataToJson(data)) << "the mended record is saved";
        EXPECT_TRUE(Logged(log::Level::Warning,
                           "Save file " + store.SavePath().string() + ": reset " + c.reset[0]));

        // The next start finds nothing to mend.
        SaveStore next(dir.Path());
        // Loading the mended file must not reset or freeze anything again, otherwise the freezer
        // would grow with every start.
        EXPECT_EQ(next.Load(prefs), data);
        EXPECT_TRUE(next.ResetFields().empty());
        EXPECT_EQ(files::ListDirectory(store.FreezerPath()).size(), 1u);
    }
}

// Opens a FIFO's writing end after a while, so code that wrongly blocks opening it for reading
// fails the test instead of hanging it.
class FifoGuard {
public:
    explicit FifoGuard(fs::path fifo)
        : fifo_(std::move(fifo)), thread_([this] {
              // Waits up to 100 times 50 ms, about 5 s, before stepping in, so a normal load is
              // long finished by then.
              for (int i = 0; i < 100 && !done_; ++i)
                  std::this_thread::sleep_for(std::chrono::milliseconds(50));
              if (done_) return;
              // With O_NONBLOCK this open fails at once when nobody is reading, so the guard
              // cannot get stuck itself. When a reader is blocked it succeeds, and closing again
              // gives that reader an end of file.
              int fd = ::open(fifo_.c_str(), O_WRONLY | O_NONBLOCK);
              if (fd >= 0) ::close(fd);
          }) {}
    // The flag is set before the join so that the thread leaves its loop at the next check, within
    // roughly one 50 ms sleep.
    ~FifoGuard() {
        done_ = true;
        thread_.join();
    }

private:
    fs::path fifo_;
    std::atomic<bool> done_{false};
    // Must stay the last member: members are initialised in declaration order and the thread
    // starts reading the path and the flag at once.
    std::thread thread_;
};

// Anything in the place of save.dat that is not a regular file is never opened and never
// written through: it is moved into the freezer as it is, and saving goes on.
TEST_F(SaveStoreTest, AnythingButARegularFileIsMovedAsideUnopened) {
    enum class Kind { DanglingLink, LinkToAGoodSave, Fifo, Folder };
    for (Kind kind : {Kind::DanglingLink, Kind::LinkToAGoodSave, Kind::Fifo, Kind::Folder}) {
        SCOPED_TRACE(static_cast<int>(kind));
        test::TempDir dir;
        test::TempDir elsewhere;
        SaveStore store(dir.Path());
        Prefs prefs(dir / "prefs.json");
        const fs::path outside = elsewhere / "save.dat";
        // A readable save with its own verdicts: if the link were followed, the loaded record
        // would show them instead of a new record.
        const std::string outsideBytes = SaveStore::Encode(SaveDataToJson(Played(Verdict::Cool)));
        Put(outside, outsideBytes);
        files::EntryKind expected = files::EntryKind::Symlink;
        switch (kind) {
            case Kind::DanglingLink:
                fs::create_symlink(elsewhere / "gone.dat", store.SavePath());
                break;
            case Kind::LinkToAGoodSave:
                fs::create_symlink(outside, store.SavePath());
                break;
            case Kind::Fifo:
                ASSERT_EQ(::mkfifo(store.SavePath().c_str(), 0600), 0);
                expected = files::EntryKind::Other;
                break;
            case Kind::Folder:
                fs::create_directory(store.SavePath());
                expected = files::EntryKind::Directory;
                break;
        }
        SaveData data;
        {
            // The inner block limits the guard to the load, so its thread has ended before the
            // folder is inspected.
            FifoGuard guard(store.SavePath());
            data = store.Load(prefs);
        }
        EXPECT_EQ(SaveDataToJson(data), kFreshJson);
        EXPECT_FALSE(store.SavingBlocked());
        std::vector<fs::path> frozen = files::ListDirectory(store.FreezerPath());
        ASSERT_EQ(frozen.size(), 1u);
        // The kind is that of the entry itself, so a link in the freezer must still be a link and
        // not a copy of what it points to.
        EXPECT_EQ(files::KindOf(frozen[0]), expected) << "moved as it was";
        EXPECT_EQ(files::KindOf(store.SavePath()), files::EntryKind::Regular);
        EXPECT_EQ(Text(store.SavePath()), kFreshJson);
        // One more save shows that the new save.dat is an ordinary file, with writes no longer
        // going through a link.
        ASSERT_TRUE(store.Save(Played(Verdict::Amazing)));
        EXPECT_EQ(Text(store.SavePath()), SaveDataToJson(Played(Verdict::Amazing)));
        EXPECT_EQ(Bytes(outside), outsideBytes) << "nothing outside the data folder is written";
        // Writing through the dangling link would have created this file.
        EXPECT_FALSE(files::Exists(elsewhere / "gone.dat"));
    }
}

// A freezer that is a link out of the data folder is not written into.
TEST_F(SaveStoreTest, ALinkedFreezerIsNotFollowed) {
    test::TempDir elsewhere;
    fs::create_symlink(elsewhere.Path(), store_.FreezerPath());
    Put(store_.SavePath(), "not a save");
    SaveData data = store_.Load(prefs_);
    EXPECT_EQ(SaveDataToJson(data), kFreshJson);
    EXPECT_TRUE(files::ListDirectory(elsewhere.Path()).empty());
    // A real folder has taken the place of the link, and the unreadable save is frozen in there.
    EXPECT_EQ(files::KindOf(store_.FreezerPath()), files::EntryKind::Directory);
    ASSERT_EQ(Frozen().size(), 1u);
    EXPECT_EQ(Bytes(store_.FreezerPath() / Frozen()[0]), "not a save");
    bool linkKept = false;
    for (const fs::path& entry : files::ListDirectory(dir_.Path())) {
        // The link is renamed rather than deleted. The rest of its new name is left open here, so
        // just the beginning is compared.
        linkKept = linkKept || (entry.filename().string().starts_with("freezer.link-") &&
                                files::KindOf(entry) == files::EntryKind::Symlink);
    }
    EXPECT_TRUE(linkKept);
}

// A save killed between creating its temporary files and renaming them leaves them behind;
// the next start removes those, and nothing else.
TEST_F(SaveStoreTest, StaleTemporariesOfOurOwnAreRemovedAtStart) {
    ASSERT_TRUE(store_.Save(Played(Verdict::Cool)));
    // What these share is an ending of ".tmp-" and exactly six letters or digits.
    const std::vector<std::string> ours = {"save.dat.tmp.tmp-a1B2c3", "save.dat.bak.tmp-XYZ789",
                                           "save.dat.tmp-000000"};
    // Near misses: eight characters after the dash, none, or three, and one unrelated file. They
    // may belong to the player, so they have to stay.
    const std::vector<std::string> others = {"save.dat.tmp.tmp-toolong1", "save.dat.tmp.tmp-",
                                             "notes.txt", "save.dat.bak.tmp-abc"};
    for (const std::string& name : ours)
        Put(dir_ / name, "partial");
    for (const std::string& name : others)
        Put(dir_ / name, "keep me");
    // The name fits the pattern with its six characters, but a link is not a temporary file the
    // store writes, so it must be left alone.
    fs::create_symlink(dir_ / "notes.txt", dir_ / "save.dat.tmp.tmp-link00");

    SaveStore next(dir_.Path());
    EXPECT_EQ(next.Load(prefs_), Played(Verdict::Cool));
    for (const std::string& name : ours)
        EXPECT_FALSE(files::Exists(dir_ / name)) << name;
    for (const std::string& name : others)
        EXPECT_EQ(Bytes(dir_ / name), "keep me") << name;
    EXPECT_EQ(files::KindOf(dir_ / "save.dat.tmp.tmp-link00"), files::EntryKind::Symlink);
    // Three is the size of the first list, so neither the near misses nor the link were counted.
    EXPECT_TRUE(Logged(log::Level::Info, "Removed 3 temporary file(s)"));
}

}  // namespace
}  // namespace lumo
