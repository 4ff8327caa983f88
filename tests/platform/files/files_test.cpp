/*
 * Exercises the file functions on real files: each fixture test works in its own temporary folder,
 * and results are checked by reading files back and listing the folder. The listing matters as
 * much as the content, because it shows temporary files or half-made targets that a call left
 * behind. Failing calls are checked for what they leave untouched and mostly for the reason they
 * report. Tests of environment lookups change the process's variables through a guard that
 * restores them, so they must not run beside other threads that read the environment.
 */
#include "platform/files/files.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <string>

#include <sys/stat.h>
#include <unistd.h>

namespace lumo::files {
namespace {

namespace fs = std::filesystem;

// A fresh folder per test, removed afterwards.
class FilesTest : public ::testing::Test {
protected:
    void SetUp() override { dir_ = MakeTempDir(fs::temp_directory_path()); }
    void TearDown() override {
        std::error_code ec;
        // The overload with an error code does not throw, so a folder that cannot be removed does
        // not fail the test.
        fs::remove_all(dir_, ec);
    }
    static fs::path MakeTempDir(const fs::path& parent) {
        // mkdtemp writes the final name over the six X's, so it needs a writable string. Its
        // result points into that string and is copied into a path before the string goes away;
        // failure gives an empty path.
        std::string pattern = (parent / "lumo-files-XXXXXX").string();
        char* made = ::mkdtemp(pattern.data());
        return made == nullptr ? fs::path() : fs::path(made);
    }
    fs::path Put(const std::string& name, const std::string& bytes) {
        fs::path path = dir_ / name;
        // EXPECT rather than ASSERT, because the helper returns a value and a fatal check would
        // not compile here.
        EXPECT_TRUE(WriteFile(path, bytes));
        return path;
    }
    // The marker lets a missing file show up as an ordinary text mismatch instead of an exception
    // from an empty optional.
    static std::string Read(const fs::path& path) { return ReadFile(path).value_or("<missing>"); }
    std::vector<std::string> Names() const {
        std::vector<std::string> names;
        // Keeps the order ListDirectory gives. Callers compare whole vectors, so they check the
        // sorting along with the absence of extra files.
        for (const fs::path& entry : ListDirectory(dir_)) {
            names.push_back(entry.filename().string());
        }
        return names;
    }

    fs::path dir_;
};

// Sets or unsets environment variables for one test and puts them back afterwards.
class EnvironmentGuard {
public:
    ~EnvironmentGuard() {
        // Newest first, so that a variable set twice ends at its first saved value. If it was "a"
        // and was set to "b" and then "c", the list holds "a", "b"; undoing it backwards applies
        // "b", then "a".
        for (auto it = saved_.rbegin(); it != saved_.rend(); ++it) {
            Apply(it->first, it->second);
        }
    }
    void Set(const std::string& name, std::optional<std::string> value) {
        const char* old = std::getenv(name.c_str());
        // Copied at once, since changing the variable may invalidate the pointer from getenv. No
        // value means the variable was not set, which is kept apart from set but empty.
        saved_.emplace_back(name, old ? std::optional<std::string>(old) : std::nullopt);
        Apply(name, value);
    }

private:
    static void Apply(const std::string& name, const std::optional<std::string>& value) {
        if (value) {
            ::setenv(name.c_str(), value->c_str(), 1);
        } else {
            ::unsetenv(name.c_str());
        }
    }
    // One entry per call to Set, in call order, with the value from just before that call.
    std::vector<std::pair<std::string, std::optional<std::string>>> saved_;
};

struct EnvironmentCase {
    const char* name;
    std::optional<std::string> home;
    std::optional<std::string> xdgData, xdgConfig, xdgCache;
    std::string data, config, cache;  // "$CWD" stands for the current directory
};

TEST(FilesPaths, FromEnvironmentFollowsXdgRules) {
    const std::string cwd = fs::current_path().string();
    const EnvironmentCase cases[] = {
        {"defaults under HOME", "/home/p", std::nullopt, std::nullopt, std::nullopt,
         "/home/p/.local/share/lumo", "/home/p/.config/lumo", "/home/p/.cache/lumo"},
        {"absolute XDG values win", "/home/p", "/d", "/c", "/k", "/d/lumo", "/c/lumo", "/k/lumo"},
        {"relative XDG values are ignored", "/home/p", "rel/d", "./c", "k",
         "/home/p/.local/share/lumo", "/home/p/.config/lumo", "/home/p/.cache/lumo"},
        {"empty XDG values are ignored", "/home/p", "", "", "", "/home/p/.local/share/lumo",
         "/home/p/.config/lumo", "/home/p/.cache/lumo"},
        {"no HOME: current directory", std::nullopt, std::nullopt, "/c", std::nullopt,
         "$CWD/.local/share/lumo", "/c/lumo", "$CWD/.cache/lumo"},
        {"empty HOME: current directory", "", std::nullopt, std::nullopt, std::nullopt,
         "$CWD/.local/share/lumo", "$CWD/.config/lumo", "$CWD/.cache/lumo"},
    };
    // Only a leading "$CWD" is replaced: with /w as the current directory, "$CWD/.cache/lumo"
    // becomes /w/.cache/lumo. Other texts pass through unchanged.
    auto expand = [&](std::string text) {
        if (text.rfind("$CWD", 0) == 0) {
            text = cwd + text.substr(4);
        }
        return fs::path(text);
    };
    for (const EnvironmentCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Made anew for each case, so its destructor restores the variables before the next case
        // sets its own.
        EnvironmentGuard env;
        env.Set("HOME", c.home);
        env.Set("XDG_DATA_HOME", c.xdgData);
        env.Set("XDG_CONFIG_HOME", c.xdgConfig);
        env.Set("XDG_CACHE_HOME", c.xdgCache);
        // Has to read the environment on every call; values remembered from the first case would
        // fail the second.
        Paths paths = Paths::FromEnvironment();
        EXPECT_EQ(paths.data, expand(c.data));
        EXPECT_EQ(paths.config, expand(c.config));
        EXPECT_EQ(paths.cache, expand(c.cache));
    }
}

TEST_F(FilesTest, UnderRootAndCreateAll) {
    Paths paths = Paths::UnderRoot(dir_ / "root");
    EXPECT_EQ(paths.data, dir_ / "root" / "data");
    EXPECT_EQ(paths.config, dir_ / "root" / "config");
    EXPECT_EQ(paths.cache, dir_ / "root" / "cache");
    std::string error;
    // The folder "root" does not exist yet either, so missing parents must be created too.
    ASSERT_TRUE(paths.CreateAll(&error)) << error;
    EXPECT_TRUE(IsDirectory(paths.data));
    EXPECT_TRUE(IsDirectory(paths.config));
    EXPECT_TRUE(IsDirectory(paths.cache));
    EXPECT_TRUE(paths.CreateAll());  // already there is fine

    // A file where a folder should be is a failure, not a silent success.
    Put("blocked", "x");
    // The root itself is a regular file here, so none of the three folders can be made under it.
    Paths blocked = Paths::UnderRoot(dir_ / "blocked");
    EXPECT_FALSE(blocked.CreateAll(&error));
    EXPECT_NE(error.find("blocked"), std::string::npos) << error;
}

TEST_F(FilesTest, WriteAtomicReplacesContentAndLeavesNoTemporaryFile) {
    fs::path path = dir_ / "prefs.json";
    std::string error;
    ASSERT_TRUE(WriteAtomic(path, "first", &error)) << error;
    ::chmod(path.c_str(), 0600);
    ASSERT_TRUE(WriteAtomic(path, "second, longer", &error)) << error;
    EXPECT_EQ(Read(path), "second, longer");
    EXPECT_EQ(Names(), std::vector<std::string>{"prefs.json"});
    struct stat info {};
    ASSERT_EQ(::stat(path.c_str(), &info), 0);
    // Content that arrives by way of a new file would get that file's permissions, so the old mode
    // has to be carried over. 0600 is narrower than the usual default for new files, which makes a
    // loss visible.
    EXPECT_EQ(info.st_mode & 0777, 0600u) << "the file's permissions are kept";

    // A folder that is not there: false, a reason, and nothing left behind.
    EXPECT_FALSE(WriteAtomic(dir_ / "missing" / "x", "y", &error));
    EXPECT_FALSE(error.empty());
    EXPECT_EQ(Names(), std::vector<std::string>{"prefs.json"});
}

TEST_F(FilesTest, ReplaceKeepsThePreviousFileAsBackup) {
    fs::path save = Put("save.dat", "old");
    fs::path tmp = Put("save.dat.tmp", "new");
    fs::path bak = Put("save.dat.bak", "older backup");
    std::string error;
    // Three files become two: the new content takes the save's name, the old save takes the
    // backup's, and the older backup is gone.
    ASSERT_TRUE(Replace(tmp, save, bak, &error)) << error;
    EXPECT_EQ(Read(save), "new");
    EXPECT_EQ(Read(bak), "old");
    EXPECT_FALSE(Exists(tmp));
    EXPECT_EQ(Names(), (std::vector<std::string>{"save.dat", "save.dat.bak"}));
}

// A save killed between its two renames leaves the backup a hard link of the save itself; the
// next replace must still leave no temporary file behind.
TEST_F(FilesTest, ReplaceOverABackupThatIsTheSameFileLeavesNoTemporary) {
    fs::path destination = Put("save", "old");
    fs::path backup = dir_ / "save.bak";
    // POSIX rename does nothing and reports success when both names are links to the same file,
    // leaving both in place. A replace that counts on rename to use up its source name would leave
    // that name behind.
    ASSERT_EQ(::link(destination.c_str(), backup.c_str()), 0);
    fs::path source = Put("save.tmp", "new");
    ASSERT_TRUE(Replace(source, destination, backup));
    EXPECT_EQ(ReadFile(destination), "new");
    // Both names shared one file at the start, so writing the new bytes into it in place would
    // have changed the backup too.
    EXPECT_EQ(ReadFile(backup), "old");
    std::vector<std::string> names;
    for (const fs::path& entry : ListDirectory(dir_))
        names.push_back(entry.filename().string());
    EXPECT_EQ(names, (std::vector<std::string>{"save", "save.bak"}));
}

TEST_F(FilesTest, ReplaceWithoutDestinationMovesTheSource) {
    fs::path tmp = Put("save.dat.tmp", "new");
    // With no previous save there is nothing to back up: the call succeeds and creates no backup
    // file.
    ASSERT_TRUE(Replace(tmp, dir_ / "save.dat", dir_ / "save.dat.bak"));
    EXPECT_EQ(Read(dir_ / "save.dat"), "new");
    EXPECT_EQ(Names(), std::vector<std::string>{"save.dat"});
}

TEST_F(FilesTest, ReplaceWithMissingSourceLosesNothing) {
    fs::path save = Put("save.dat", "precious");
    fs::path bak = Put("save.dat.bak", "backup");
    std::string error;
    // The missing source has to be noticed before the backup step; otherwise the old backup would
    // already be overwritten by the save when the call fails.
    EXPECT_FALSE(Replace(dir_ / "save.dat.tmp", save, bak, &error));
    EXPECT_NE(error.find("save.dat.tmp"), std::string::npos) << error;
    EXPECT_EQ(Read(save), "precious");
    EXPECT_EQ(Read(bak), "backup");
    EXPECT_EQ(Names(), (std::vector<std::string>{"save.dat", "save.dat.bak"}));
}

TEST_F(FilesTest, ReplaceIntoMissingBackupFolderKeepsEverything) {
    fs::path save = Put("save.dat", "precious");
    fs::path tmp = Put("save.dat.tmp", "new");
    // The backup cannot be made, so the save must not be replaced, and the new content stays under
    // its temporary name for another try.
    EXPECT_FALSE(Replace(tmp, save, dir_ / "nowhere" / "save.dat.bak"));
    EXPECT_EQ(Read(save), "precious");
    EXPECT_EQ(Read(tmp), "new");
}

TEST_F(FilesTest, ReadFileLimitIsCheckedBeforeReading) {
    fs::path path = Put("ten", "0123456789");
    std::string error;
    // The limit is inclusive: ten bytes pass a limit of 10 and fail a limit of 9. By the same rule
    // an empty file passes a limit of 0.
    EXPECT_EQ(ReadFile(path, &error, 10), "0123456789");
    EXPECT_EQ(ReadFile(path, &error, 9), std::nullopt);
    EXPECT_NE(error.find("larger than 9 bytes"), std::string::npos) << error;
    EXPECT_EQ(ReadFile(Put("empty", ""), &error, 0), "");

    // Files that report no size (here a kernel file) are limited by what they deliver.
    EXPECT_EQ(ReadFile("/proc/self/status", &error, 8), std::nullopt);
    EXPECT_NE(error.find("larger than"), std::string::npos) << error;
    // The same file reads well without an explicit limit, so the refusal above came from the limit
    // and not from the kind of file.
    EXPECT_TRUE(ReadFile("/proc/self/status").has_value());

    EXPECT_EQ(ReadFile(dir_ / "missing", &error), std::nullopt);
    EXPECT_NE(error.find("missing"), std::string::npos) << error;
    EXPECT_EQ(ReadFile(dir_, &error), std::nullopt);
    EXPECT_NE(error.find("is a directory"), std::string::npos) << error;
}

TEST_F(FilesTest, CopyHonoursOverwrite) {
    fs::path from = Put("from", "source bytes");
    fs::path to = Put("to", "existing");
    std::string error;
    // With overwrite off, an existing target is an error and keeps its bytes.
    EXPECT_FALSE(Copy(from, to, false, &error));
    EXPECT_NE(error.find("already exists"), std::string::npos) << error;
    EXPECT_EQ(Read(to), "existing");

    ASSERT_TRUE(Copy(from, to, true, &error)) << error;
    EXPECT_EQ(Read(to), "source bytes");
    EXPECT_EQ(Read(from), "source bytes");
    ASSERT_TRUE(Copy(from, dir_ / "fresh", false, &error)) << error;
    EXPECT_EQ(Read(dir_ / "fresh"), "source bytes");

    EXPECT_FALSE(Copy(dir_ / "missing", dir_ / "other", false, &error));
    EXPECT_FALSE(Copy(dir_, dir_ / "other", false, &error));
    EXPECT_NE(error.find("not a regular file"), std::string::npos) << error;
    // "other" is not in the list: the two failed copies did not leave an empty target behind.
    EXPECT_EQ(Names(), (std::vector<std::string>{"fresh", "from", "to"}));
}

TEST_F(FilesTest, MoveNeverReplacesAnExistingFile) {
    fs::path from = Put("from", "moving");
    fs::path to = Put("to", "in the way");
    std::string error;
    EXPECT_FALSE(Move(from, to, &error));
    EXPECT_NE(error.find("already exists"), std::string::npos) << error;
    EXPECT_EQ(Read(from), "moving");
    EXPECT_EQ(Read(to), "in the way");

    ASSERT_TRUE(Move(from, dir_ / "moved", &error)) << error;
    EXPECT_EQ(Read(dir_ / "moved"), "moving");
    EXPECT_FALSE(Exists(from));
    // The source went away with the first move, so a second one has nothing to move and must say
    // so.
    EXPECT_FALSE(Move(from, dir_ / "again", &error));
    EXPECT_FALSE(error.empty());
}

TEST_F(FilesTest, MoveAcrossFileSystemsCopiesThenDeletes) {
    struct stat here {
    }, shm{};
    // A rename cannot cross file systems, so different device numbers are what bring the copying
    // path into play. On one device the test would pass without reaching it, hence the skip.
    if (::stat(dir_.c_str(), &here) != 0 || ::stat("/dev/shm", &shm) != 0 ||
        here.st_dev == shm.st_dev) {
        GTEST_SKIP() << "needs /dev/shm on another file system";
    }
    // This second folder lies outside dir_, so TearDown does not remove it; the test does so at
    // its end.
    fs::path other = MakeTempDir("/dev/shm");
    ASSERT_FALSE(other.empty());
    fs::path from = Put("from", "travelling");
    std::string error;
    EXPECT_TRUE(Move(from, other / "to", &error)) << error;
    EXPECT_EQ(Read(other / "to"), "travelling");
    EXPECT_FALSE(Exists(from));

    // Replace across file systems too: the save folder may be a different mount than the source.
    fs::path save = Put("save.dat", "old");
    // The same promises as within one file system: new content in place, old content in the
    // backup, source gone.
    EXPECT_TRUE(Replace(other / "to", save, dir_ / "save.dat.bak", &error)) << error;
    EXPECT_EQ(Read(save), "travelling");
    EXPECT_EQ(Read(dir_ / "save.dat.bak"), "old");
    EXPECT_FALSE(Exists(other / "to"));
    fs::remove_all(other);
}

TEST_F(FilesTest, DeleteReportsWhatItCannotDelete) {
    std::string error;
    EXPECT_TRUE(Delete(Put("gone", "x"), &error)) << error;
    EXPECT_FALSE(Exists(dir_ / "gone"));
    // Deleting what is not there counts as a failure, and the message names the path.
    EXPECT_FALSE(Delete(dir_ / "gone", &error));
    EXPECT_NE(error.find("gone"), std::string::npos) << error;
    ASSERT_TRUE(CreateDirectories(dir_ / "folder"));
    // A folder is refused even when it is empty.
    EXPECT_FALSE(Delete(dir_ / "folder", &error));
    EXPECT_TRUE(IsDirectory(dir_ / "folder"));
}

TEST_F(FilesTest, ListingAndSizes) {
    Put("b", "22");
    Put("a", "1");
    ASSERT_TRUE(CreateDirectories(dir_ / "c" / "d"));
    // "b" was written before "a", so the list is sorted by name and not by creation. It covers one
    // level only: "d" inside "c" does not appear.
    EXPECT_EQ(Names(), (std::vector<std::string>{"a", "b", "c"}));
    EXPECT_TRUE(ListDirectory(dir_ / "missing").empty());
    EXPECT_EQ(FileSize(dir_ / "b"), 2u);
    // A folder has no size to report, which is told apart from a size of 0, just as for a missing
    // path.
    EXPECT_EQ(FileSize(dir_ / "c"), std::nullopt);
    EXPECT_EQ(FileSize(dir_ / "missing"), std::nullopt);
}

TEST_F(FilesTest, AssetPathPrefersTheOverrideFolder) {
    EnvironmentGuard env;
    env.Set("LUMO_ASSETS", dir_.string());
    Put("only-here.txt", "x");
    EXPECT_EQ(AssetPath("only-here.txt"), dir_ / "only-here.txt");
    // Nothing anywhere: the repository's path, so an error message names a sensible place.
    EXPECT_EQ(AssetPath("no/such/asset.svg"), fs::path(LUMO_SOURCE_ASSETS) / "no/such/asset.svg");
    // The second change to the same variable within one guard. The lookup must follow it at once,
    // and since the file exists only in the override folder, the answer falls back to the
    // repository's path.
    env.Set("LUMO_ASSETS", std::nullopt);
    EXPECT_EQ(AssetPath("only-here.txt"), fs::path(LUMO_SOURCE_ASSETS) / "only-here.txt");
}

}  // namespace
}  // namespace lumo::files
