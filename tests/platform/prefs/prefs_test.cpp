/*
 * Runs Prefs against real files in a new temporary folder for each test. Values are set and saved
 * through one Prefs, then loaded through a second one on the same path, so what is checked came
 * from the disk and not from memory. Input that cannot be used as preferences is expected to be
 * renamed aside, where the tests find it by its name pattern. A log::Capture is opened just before
 * the calls whose messages count.
 */
#include "platform/prefs/prefs.h"

#include "platform/files/files.h"
#include "platform/log/log.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <regex>

#include <chrono>
#include <fstream>
#include <thread>

#include <fcntl.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace lumo {
namespace {

namespace fs = std::filesystem;

// Only dir_ exists after SetUp. The config folder and prefs.json are left out on purpose, so a
// test has to create them with PutFile or Save before a load can succeed.
class PrefsTest : public ::testing::Test {
protected:
    void SetUp() override {
        // mkdtemp replaces the six X characters in place, so the pattern must be a writable string
        // that ends in them.
        std::string pattern = (fs::temp_directory_path() / "lumo-prefs-XXXXXX").string();
        dir_ = ::mkdtemp(pattern.data());
        file_ = dir_ / "config" / "prefs.json";
        log::SetTerminal(false);
    }
    void TearDown() override {
        log::SetTerminal(true);
        std::error_code ec;
        // The error_code overload reports failure without throwing, so cleanup cannot end the test
        // run.
        fs::remove_all(dir_, ec);
    }
    void PutFile(const std::string& bytes) {
        ASSERT_TRUE(files::CreateDirectories(file_.parent_path()));
        ASSERT_TRUE(files::WriteFile(file_, bytes));
    }
    // The files next to prefs.json that hold a corrupt file kept aside.
    std::vector<fs::path> Asides() const {
        // regex_match needs the whole name to fit, so prefs.json itself is not counted. The last
        // group is optional: it admits the extra number that tells two copies with the same time
        // stamp apart.
        static const std::regex name(R"(prefs\.json\.corrupt-\d{8}-\d{6}(-\d+)?)");
        std::vector<fs::path> found;
        for (const fs::path& entry : files::ListDirectory(file_.parent_path())) {
            if (std::regex_match(entry.filename().string(), name)) {
                found.push_back(entry);
            }
        }
        return found;
    }

    fs::path dir_;
    fs::path file_;
};

TEST_F(PrefsTest, AllThreeTypesSurviveTheRoundTrip) {
    Prefs prefs(file_);
    prefs.SetInt("Engine", 1);
    // The lowest 32-bit int is written as a subtraction because 2147483648 alone does not fit in
    // an int before the minus sign is applied.
    prefs.SetInt("Negative", -2147483647 - 1);
    prefs.SetFloat("Volume", 0.8f);
    prefs.SetFloat("Whole", 2.0f);
    prefs.SetFloat("Tiny", 1e-30f);
    prefs.SetString("DeviceId", "");
    prefs.SetString("DeviceName", "Speakers \"front\" \u00e9\u4e2d");
    ASSERT_TRUE(prefs.Save());

    Prefs loaded(file_);
    ASSERT_TRUE(loaded.Load());
    EXPECT_EQ(loaded.GetInt("Engine"), 1);
    EXPECT_EQ(loaded.GetInt("Negative"), -2147483647 - 1);
    // Floats are compared exactly, not nearly: the saved text must carry enough digits to give
    // back the very same float, even for 1e-30.
    EXPECT_EQ(loaded.GetFloat("Volume"), 0.8f);
    EXPECT_EQ(loaded.GetFloat("Tiny"), 1e-30f);
    EXPECT_EQ(loaded.GetFloat("Whole", -1), 2.0f);
    EXPECT_TRUE(loaded.HasKey("DeviceId"));
    EXPECT_EQ(loaded.GetString("DeviceId", "default"), "");
    EXPECT_EQ(loaded.GetString("DeviceName"), "Speakers \"front\" \u00e9\u4e2d");

    // Types do not blur: a whole float is still no int, an int no float.
    EXPECT_EQ(loaded.GetInt("Whole", -1), -1);
    EXPECT_EQ(loaded.GetInt("Volume", -1), -1);
    EXPECT_EQ(loaded.GetFloat("Engine", -1), -1);
    EXPECT_EQ(loaded.GetString("Engine", "x"), "x");
    EXPECT_EQ(loaded.GetInt("DeviceId", 7), 7);

    std::string text = files::ReadFile(file_).value_or("");
    // The ".0" is what keeps the type: a bare 2 in the file would load as an int, and GetFloat
    // would then return its fallback.
    EXPECT_NE(text.find("\"Whole\": 2.0"), std::string::npos) << text;
    EXPECT_NE(text.find("\"Volume\": 0.8"), std::string::npos) << text;
    EXPECT_NE(text.find("\"Engine\": 1"), std::string::npos) << text;
}

TEST_F(PrefsTest, ReadsAHandWrittenFileAndSkipsOtherTypes) {
    // Huge is above the int limit of 2147483647 and Vast is above the float limit of about 3.4e38,
    // so each is well-formed JSON that neither type can hold.
    PutFile(R"({"Volume": 0.5, "Engine": 1, "Whole": 1.0, "DeviceId": "x", "Flag": true,
               "List": [1], "Object": {}, "Nothing": null, "Huge": 3000000000,
               "Vast": 1e300, "volume": 2})");
    log::Capture capture;
    Prefs prefs(file_);
    EXPECT_TRUE(prefs.Load());
    EXPECT_EQ(prefs.GetFloat("Volume"), 0.5f);
    EXPECT_EQ(prefs.GetFloat("Whole"), 1.0f);
    EXPECT_EQ(prefs.GetInt("Engine"), 1);
    EXPECT_EQ(prefs.GetString("DeviceId"), "x");
    EXPECT_EQ(prefs.GetInt("volume"), 2) << "keys are case-sensitive";
    for (const char* skipped : {"Flag", "List", "Object", "Nothing", "Huge", "Vast"}) {
        SCOPED_TRACE(skipped);
        EXPECT_FALSE(prefs.HasKey(skipped));
        // Each skipped key needs its own warning with both the key and the file in it, while the
        // good keys beside it still load and Load returns true.
        EXPECT_TRUE(capture.Contains(log::Level::Warning,
                                     fmt::format("Preference {} in {} has an unsupported value and "
                                                 "was skipped",
                                                 skipped, file_.string())));
    }
    EXPECT_TRUE(Asides().empty()) << "a readable file with odd values is not corrupt";
}

TEST_F(PrefsTest, CorruptFileIsKeptAsideUnchanged) {
    // The cases cover text that breaks off, valid JSON whose top level is no object, extra text
    // after the object, and bytes that are not UTF-8. All must be treated alike.
    const std::string corrupt[] = {"",
                                   "{\"Volume\": 0.8",
                                   "[1, 2]",
                                   "\"text\"",
                                   "not json",
                                   "{\"a\": 1} trailing",
                                   std::string("\xff\xfe{}", 4)};
    for (const std::string& bytes : corrupt) {
        SCOPED_TRACE(bytes);
        // Copies from the previous round are removed so that the count of one below refers to this
        // round alone.
        for (const fs::path& old : Asides()) {
            fs::remove(old);
        }
        PutFile(bytes);
        Prefs prefs(file_);
        // Set before loading to show that a failed Load also clears what was in memory, instead of
        // mixing old values with defaults.
        prefs.SetInt("Stale", 1);
        log::Capture capture;
        EXPECT_FALSE(prefs.Load());
        EXPECT_FALSE(prefs.HasKey("Stale")) << "the store starts empty";

        std::vector<fs::path> asides = Asides();
        ASSERT_EQ(asides.size(), 1u);
        EXPECT_EQ(files::ReadFile(asides[0]), bytes);
        // The bad file is moved, not copied: its old place must be free for the next save.
        EXPECT_FALSE(files::Exists(file_));
        auto records = capture.Records();
        ASSERT_EQ(records.size(), 1u);
        EXPECT_EQ(records[0].level, log::Level::Warning);
        EXPECT_NE(records[0].message.find(file_.string()), std::string::npos) << records[0].message;
        EXPECT_NE(records[0].message.find(asides[0].string()), std::string::npos)
            << records[0].message;

        // Saving afterwards writes a fresh file and leaves the kept copy alone.
        prefs.SetFloat("Volume", 0.25f);
        ASSERT_TRUE(prefs.Save());
        EXPECT_EQ(files::ReadFile(asides[0]), bytes);
        Prefs reloaded(file_);
        EXPECT_TRUE(reloaded.Load());
        EXPECT_EQ(reloaded.GetFloat("Volume"), 0.25f);
    }
}

TEST_F(PrefsTest, SecondCorruptFileInTheSameSecondGetsItsOwnName) {
    Prefs prefs(file_);
    // Both loads normally fall within one second, so the time stamp alone would give the same name
    // twice and the second rename would replace the first copy. If the clock ticks over in
    // between, the checks still hold.
    PutFile("first broken");
    EXPECT_FALSE(prefs.Load());
    PutFile("second broken");
    EXPECT_FALSE(prefs.Load());
    std::vector<fs::path> asides = Asides();
    ASSERT_EQ(asides.size(), 2u);
    std::vector<std::string> contents;
    for (const fs::path& aside : asides) {
        contents.push_back(files::ReadFile(aside).value_or(""));
    }
    // Directory order is unspecified, so the contents are sorted before they are compared.
    std::sort(contents.begin(), contents.end());
    EXPECT_EQ(contents, (std::vector<std::string>{"first broken", "second broken"}));
}

TEST_F(PrefsTest, MissingFileMeansDefaultsQuietly) {
    log::Capture capture;
    Prefs prefs(file_);
    prefs.SetInt("Stale", 3);
    // Load returns false here just as for a corrupt file, but without a log record, since a first
    // start has no file yet and is no fault.
    EXPECT_FALSE(prefs.Load());
    EXPECT_FALSE(prefs.HasKey("Stale"));
    EXPECT_EQ(prefs.GetFloat("Volume", 1), 1);
    EXPECT_EQ(prefs.GetString("DeviceName", "Unknown Device"), "Unknown Device");
    EXPECT_TRUE(capture.Records().empty());
    EXPECT_EQ(prefs.File(), file_);

    // An empty store saves as an empty object, and the missing folder is created.
    ASSERT_TRUE(prefs.Save());
    Prefs reloaded(file_);
    // True means that a file was read, not that it held any keys.
    EXPECT_TRUE(reloaded.Load());
    EXPECT_TRUE(capture.Records().empty());
}

TEST_F(PrefsTest, DeleteKeyAndDeleteAll) {
    Prefs prefs(file_);
    prefs.SetInt("Verdict.0", 3);
    prefs.SetInt("Verdict.1", 4);
    prefs.SetString("DeviceId", "abc");
    // Removing a key that was never set is allowed and changes nothing, as the next line shows.
    // The reload further down proves that the deletion reached the file.
    prefs.DeleteKey("Verdict.0");
    prefs.DeleteKey("NotThere");
    EXPECT_FALSE(prefs.HasKey("Verdict.0"));
    EXPECT_EQ(prefs.GetInt("Verdict.0", -1), -1);
    EXPECT_EQ(prefs.GetInt("Verdict.1"), 4);
    ASSERT_TRUE(prefs.Save());
    Prefs reloaded(file_);
    ASSERT_TRUE(reloaded.Load());
    EXPECT_FALSE(reloaded.HasKey("Verdict.0"));
    EXPECT_TRUE(reloaded.HasKey("Verdict.1"));

    reloaded.DeleteAll();
    EXPECT_FALSE(reloaded.HasKey("Verdict.1"));
    EXPECT_FALSE(reloaded.HasKey("DeviceId"));
    ASSERT_TRUE(reloaded.Save());
    Prefs empty(file_);
    EXPECT_TRUE(empty.Load());
    EXPECT_FALSE(empty.HasKey("DeviceId"));
}

TEST_F(PrefsTest, SettingAnotherTypeReplacesTheValue) {
    Prefs prefs(file_);
    prefs.SetInt("Key", 1);
    prefs.SetString("Key", "now text");
    // A key holds one value of one type. The text has displaced the int, so GetInt falls back to
    // -1 and does not return the old 1.
    EXPECT_EQ(prefs.GetInt("Key", -1), -1);
    EXPECT_EQ(prefs.GetString("Key"), "now text");
}

TEST_F(PrefsTest, NonFiniteFloatIsRefused) {
    Prefs prefs(file_);
    prefs.SetFloat("Volume", 0.5f);
    log::Capture capture;
    // JSON has no notation for NaN or infinity. A refused value leaves the earlier 0.5 in place,
    // creates no new key, and logs one record per call, hence two.
    prefs.SetFloat("Volume", std::nanf(""));
    prefs.SetFloat("Other", INFINITY);
    EXPECT_EQ(prefs.GetFloat("Volume"), 0.5f);
    EXPECT_FALSE(prefs.HasKey("Other"));
    EXPECT_EQ(capture.Records().size(), 2u);
}

TEST_F(PrefsTest, SaveFailureIsReported) {
    // A regular file named config makes it impossible to create the folder. Unlike a permission
    // change, this also fails for root.
    ASSERT_TRUE(files::WriteFile(dir_ / "config", "a file where the folder should be"));
    Prefs prefs(file_);
    prefs.SetInt("Engine", 1);
    log::Capture capture;
    EXPECT_FALSE(prefs.Save());
    auto records = capture.Records();
    ASSERT_EQ(records.size(), 1u);
    EXPECT_EQ(records[0].level, log::Level::Error);
    EXPECT_NE(records[0].message.find(file_.string()), std::string::npos) << records[0].message;
}

// Opens a FIFO's writing end after a while, so code that wrongly blocks opening it for reading
// fails the test instead of hanging it.
class FifoGuard {
public:
    explicit FifoGuard(fs::path fifo)
        : fifo_(std::move(fifo)), thread_([this] {
              // Waits at most 100 times 50 ms, about five seconds, and checks done_ between naps
              // so that a finished test is not held up for long.
              for (int i = 0; i < 100 && !done_; ++i)
                  std::this_thread::sleep_for(std::chrono::milliseconds(50));
              if (done_) return;
              // With a reader blocked in open, this releases it, and closing then gives it end of
              // file. Without a reader, O_NONBLOCK makes the call fail at once instead of hanging
              // this thread as well.
              int fd = ::open(fifo_.c_str(), O_WRONLY | O_NONBLOCK);
              if (fd >= 0) ::close(fd);
          }) {}
    ~FifoGuard() {
        // The flag must be set before the join, or the destructor would sit out the full wait.
        done_ = true;
        thread_.join();
    }

private:
    fs::path fifo_;
    std::atomic<bool> done_{false};
    // Keep this member last: members are initialised in declaration order, and the thread reads
    // fifo_ and done_ as soon as it starts.
    std::thread thread_;
};

// Whatever sits in the place of prefs.json that is not a regular file is renamed aside without
// being opened, and the next save writes a regular file without touching what a link pointed to.
TEST_F(PrefsTest, AnythingButARegularFileIsKeptAsideUnopened) {
    const fs::path outside = dir_ / "outside.json";
    enum class Kind { DanglingLink, LinkToAFile, Fifo, Folder };
    for (Kind kind : {Kind::DanglingLink, Kind::LinkToAFile, Kind::Fifo, Kind::Folder}) {
        SCOPED_TRACE(static_cast<int>(kind));
        for (const fs::path& old : Asides())
            fs::remove_all(old);
        // remove_all deletes a link itself and not its target, and it also copes with a folder, so
        // one call clears what any round leaves behind.
        fs::remove_all(file_);
        ASSERT_TRUE(files::CreateDirectories(file_.parent_path()));
        ASSERT_TRUE(files::WriteFile(outside, R"({"Volume": 0.5})"));
        // Both link cases share this starting value; the FIFO and folder cases replace it.
        files::EntryKind expected = files::EntryKind::Symlink;
        switch (kind) {
            case Kind::DanglingLink:
                fs::create_symlink(dir_ / "nowhere.json", file_);
                break;
            case Kind::LinkToAFile:
                fs::create_symlink(outside, file_);
                break;
            case Kind::Fifo:
                ASSERT_EQ(::mkfifo(file_.c_str(), 0600), 0);
                expected = files::EntryKind::Other;
                break;
            case Kind::Folder:
                fs::create_directory(file_);
                expected = files::EntryKind::Directory;
                break;
        }
        Prefs prefs(file_);
        log::Capture capture;
        {
            // The guard's scope covers the load alone, so its thread has ended before Save puts a
            // regular file at the same path.
            FifoGuard guard(file_);
            EXPECT_FALSE(prefs.Load());
        }
        EXPECT_EQ(prefs.LoadProblem(), Prefs::Problem::KeptAside);
        // The link's target holds Volume 0.5, so the key would be present if the load had gone
        // through the link.
        EXPECT_FALSE(prefs.HasKey("Volume")) << "a link is not followed";
        bool named = false;
        for (const log::Record& r : capture.Records())
            named = named || (r.level == log::Level::Warning &&
                              r.message.find(file_.string()) != std::string::npos);
        EXPECT_TRUE(named) << "the warning names the file";
        std::vector<fs::path> asides = Asides();
        ASSERT_EQ(asides.size(), 1u);
        // Symlink is expected for both link cases, so KindOf has to describe the entry itself and
        // not what it points to.
        EXPECT_EQ(files::KindOf(asides[0]), expected) << "kept as it was";

        prefs.SetFloat("Volume", 0.25f);
        ASSERT_TRUE(prefs.Save());
        EXPECT_EQ(files::KindOf(file_), files::EntryKind::Regular);
        EXPECT_EQ(files::ReadFile(outside), R"({"Volume": 0.5})") << "the link's target untouched";
        // Writing through the dangling link would have created its target, so this file's absence
        // shows that the link was never used.
        EXPECT_FALSE(files::Exists(dir_ / "nowhere.json"));
    }
}

// A file the game may not read (another owner, mode 600) is neither read nor overwritten, and
// saving stays off for the session. As root, the check runs in a child process as "nobody".
TEST_F(PrefsTest, AFileThatCannotBeReadIsNeverOverwritten) {
    const std::string bytes = "{\n    \"Volume\": 0.3\n}\n";
    PutFile(bytes);
    ASSERT_EQ(::chmod(file_.c_str(), 0600), 0);
    // Permission bits do not stop root from reading, so root needs a child process under another
    // user, while an ordinary user can simply take away its own access.
    const bool root = ::geteuid() == 0;
    if (root) {
        // The folders must be reachable for the other user; the file stays root's alone.
        fs::permissions(dir_, fs::perms::all);
        // Write access to the folder matters too: the child could rename or replace the file
        // there, so it stays in place only if Prefs holds back.
        fs::permissions(file_.parent_path(), fs::perms::all);
    } else {
        ASSERT_EQ(::chmod(file_.c_str(), 0), 0);
    }
    // Results are returned as numbers because a gtest failure recorded in a forked child never
    // reaches the parent; an exit status does. Each step has its own code, and 0 means all passed.
    auto check = [&]() -> int {
        Prefs prefs(file_);
        if (prefs.Load()) return 10;
        if (prefs.LoadProblem() != Prefs::Problem::Unreadable || !prefs.SavingBlocked()) return 11;
        prefs.SetFloat("Volume", 1.0f);
        if (prefs.Save()) return 13;
        if (!Asides().empty()) return 14;
        return 0;
    };
    int result = 0;
    if (root) {
        pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            // The group is changed first, since after setuid the process no longer has the right
            // to do it. Leaving with _exit skips exit handlers and the flushing of buffers
            // inherited from the parent; 20 marks a failed switch.
            if (::setgid(65534) != 0 || ::setuid(65534) != 0) ::_exit(20);
            ::_exit(check());
        }
        int status = 0;
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        // The exit code means something only if the child ended normally, so a crash is caught
        // here first.
        ASSERT_TRUE(WIFEXITED(status));
        result = WEXITSTATUS(status);
    } else {
        result = check();
        ::chmod(file_.c_str(), 0600);
    }
    EXPECT_EQ(result, 0) << "10 read, 11 not reported unreadable, 13 saved over it, 14 moved it";
    // The parent can read the file at this point, either as root or because the mode is back at
    // 0600.
    EXPECT_EQ(files::ReadFile(file_), bytes);
}

}  // namespace
}  // namespace lumo
