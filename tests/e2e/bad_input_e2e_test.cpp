// Broken versions of every file the game reads (tests/data/bad_input/), each played by the real
// executable: one clear message naming the file, the game goes on where it can, and nothing the
// player had is overwritten.
#include "platform/files/files.h"
#include "platform/text/text.h"
#include "progress/save_store.h"
#include "support/test_support.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

namespace lumo {
namespace {

namespace fs = std::filesystem;

// The corpus is only read. Tests copy from it into a temporary folder or hand its paths to the
// game.
const fs::path kCorpus = fs::path(LUMO_TEST_DATA) / "bad_input";

// An unreadable file gives the marker text and an empty one gives an empty string, so the two stay
// distinct in comparisons.
std::string Bytes(const fs::path& path) {
    return files::ReadFile(path).value_or("<none>");
}

// A file under `folder` (recursively) holding exactly `bytes`.
bool Kept(const fs::path& folder, const std::string& bytes) {
    // If the folder does not exist, `ec` is set and the answer is false, so a missing folder shows
    // up as a failed expectation and not as an exception.
    std::error_code ec;
    for (auto it = fs::recursive_directory_iterator(folder, ec); !ec && it != fs::end(it);
         it.increment(ec)) {
        if (it->is_regular_file() && Bytes(it->path()) == bytes) return true;
    }
    return false;
}

// The level must match exactly, and the message must hold the file's full path as passed in, not
// just its name.
bool Names(const fs::path& log, const fs::path& file, const char* level) {
    for (const test::LogLine& line : test::LogLines(log)) {
        if (line.level == level && line.message.find(file.string()) != std::string::npos)
            return true;
    }
    return false;
}

// `root` becomes the game's data directory. The callers put saves in its data folder and
// preferences in its config folder before calling this.
test::ProcessResult Start(const fs::path& root, const fs::path& log) {
    return test::RunLumo({"--headless", "--virtual-time", "--scene", "StageSelect", "--seconds",
                          "1", "--data-dir", root.string(), "--log-json", log.string()});
}

TEST(BadInput, SaveFilesAreFrozenAndTheGameGoesOn) {
    for (const char* name : {"garbage.dat", "empty.dat", "truncated.dat", "unmasked.dat",
                             "oversize.dat", "bad_members.dat"}) {
        // Twelve runs: six broken files, each placed once as the save and once as its backup. Just
        // one of the two exists at the start, so in the backup case there is no save.dat beside
        // it.
        for (const char* as : {"save.dat", "save.dat.bak"}) {
            SCOPED_TRACE(std::string(name) + " as " + as);
            test::TempDir dir;
            const fs::path data = dir / "data";
            fs::create_directories(data);
            const std::string bytes = Bytes(kCorpus / "save" / name);
            fs::copy_file(kCorpus / "save" / name, data / as);
            const auto log = dir / "log.jsonl";
            const test::ProcessResult r = Start(dir.Path(), log);
            EXPECT_EQ(r.exitCode, 0) << r.output;
            EXPECT_TRUE(Names(log, data / as, "warning")) << r.output;
            // The search goes by content, so the name the file gets in the freezer does not
            // matter.
            EXPECT_TRUE(Kept(data / "freezer", bytes)) << "the player's file is kept";
            std::string error;
            // A readable save.dat must exist after the run, even where the test supplied only a
            // broken backup.
            EXPECT_TRUE(SaveStore::ReadRecord(data / "save.dat", &error)) << error;
        }
    }
}

TEST(BadInput, PreferencesAreKeptAsideAndTheGameGoesOn) {
    for (const char* name : {"garbage.json", "empty.json", "truncated.json", "array.json"}) {
        SCOPED_TRACE(name);
        test::TempDir dir;
        const fs::path config = dir / "config";
        fs::create_directories(config);
        // Taken from the corpus and not from the copy, which the run is expected to replace.
        const std::string bytes = Bytes(kCorpus / "prefs" / name);
        fs::copy_file(kCorpus / "prefs" / name, config / "prefs.json");
        const auto log = dir / "log.jsonl";
        const test::ProcessResult r = Start(dir.Path(), log);
        EXPECT_EQ(r.exitCode, 0) << r.output;
        EXPECT_TRUE(Names(log, config / "prefs.json", "warning")) << r.output;
        EXPECT_TRUE(Kept(config, bytes)) << "kept beside the new file";
        // The search above also looks at prefs.json itself. Only together with this check does it
        // show that the old bytes now sit in another file.
        EXPECT_NE(Bytes(config / "prefs.json"), bytes) << "defaults written at quit";
    }
}

TEST(BadInput, InputScriptsAreRefusedByNameOrRead) {
    struct Case {
        const char* name;
        bool readable;
    };
    // Three scripts must be refused; the last must be read like any other script.
    for (Case c : {Case{"garbage.txt", false}, Case{"unknown_key.txt", false},
                   Case{"negative_time.txt", false}, Case{"bom.txt", true}}) {
        SCOPED_TRACE(c.name);
        test::TempDir dir;
        const fs::path script = kCorpus / "scripts" / c.name;
        const test::ProcessResult r = test::RunLumo(
            {"--headless", "--virtual-time", "--scene", "StageSelect", "--seconds", "1",
             "--data-dir", dir.Path().string(), "--input-script", script.string()});
        if (c.readable) {
            EXPECT_EQ(r.exitCode, 0) << r.output;
        } else {
            EXPECT_NE(r.exitCode, 0) << r.output;
            // The message has to give the script's path followed by a line reference. Which line
            // it reports is not checked.
            EXPECT_NE(r.output.find(script.string() + ": line "), std::string::npos) << r.output;
            // A refused script must end the run before a save is created.
            EXPECT_FALSE(fs::exists(dir / "data" / "save.dat")) << "stopped before anything";
        }
    }
}

// Sets an environment variable for the lifetime of the object.
class ScopedEnv {
public:
    ScopedEnv(const char* name, const std::string& value) : name_(name) {
        // The old value is copied into a string before setenv, which may invalidate the pointer
        // getenv returned.
        const char* before = std::getenv(name);
        // Kept apart from the text, so a variable that was set but empty is restored as empty and
        // not removed.
        had_ = before != nullptr;
        if (had_) before_ = before;
        ::setenv(name, value.c_str(), 1);
    }
    // Runs on an early return from a failed ASSERT as well, so the next test sees the old
    // environment.
    ~ScopedEnv() {
        if (had_) {
            ::setenv(name_, before_.c_str(), 1);
        } else {
            ::unsetenv(name_);
        }
    }
    // A copy would restore the variable a second time, possibly while the first object still needs
    // its value.
    ScopedEnv(const ScopedEnv&) = delete;
    ScopedEnv& operator=(const ScopedEnv&) = delete;

private:
    // Only the pointer is kept, so the name must outlive the object, as a string literal does.
    const char* name_;
    std::string before_;
    bool had_ = false;
};

// The game's font file broken after the system listed it (the font list still names the file):
// one message naming it, the game goes on and draws what it can. With no font at all, the
// family is named instead.
TEST(BadInput, BrokenFontsAreNamedOnceAndTheGameGoesOn) {
    const auto installed = FindFont("msyhl");
    ASSERT_TRUE(installed.has_value()) << "fonts-wqy-microhei is not installed";
    const std::string good = Bytes(installed->path);
    // Also catches a font that could not be read, since the marker text is far shorter than this.
    // Half of the font then still leaves more than 512 bytes of broken data.
    ASSERT_GT(good.size(), 1024u);
    struct Case {
        const char* name;
        std::optional<std::string> bytes;  // nullopt: the file is gone
    };
    // Two cases carry no bytes. In the first the font is listed and then deleted; in the last it
    // was never there, which is told by the case's name.
    const Case cases[] = {
        {"missing", std::nullopt},
        {"empty.ttf", Bytes(kCorpus / "fonts" / "empty.ttf")},
        {"garbage.ttf", Bytes(kCorpus / "fonts" / "garbage.ttf")},
        {"truncated.ttf", Bytes(kCorpus / "fonts" / "truncated.ttf")},
        {"the game's font cut in half", good.substr(0, good.size() / 2)},
        {"no font installed", std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        test::TempDir dir;
        const fs::path fonts = dir / "fonts";
        fs::create_directories(fonts);
        const bool none = std::string(c.name) == "no font installed";
        const fs::path font = fonts / fs::path(installed->path).filename();
        if (!none) fs::copy_file(installed->path, font);
        // This configuration lists just the temporary font folder, so no system font can stand in
        // for the broken one. The cache is private too, so each case starts with no list.
        const auto config = dir.Write(
            "fonts.conf", "<?xml version=\"1.0\"?>\n<fontconfig>\n  <dir>" + fonts.string() +
                              "</dir>\n  <cachedir>" + (dir / "fontcache").string() +
                              "</cachedir>\n</fontconfig>\n");
        // The game inherits the variable as a child process, so it must be set before the first
        // run and stay set through the second.
        ScopedEnv env("FONTCONFIG_FILE", config.string());
        // Text is only looked up where a frame is drawn.
        auto draw = [&](const fs::path& log, const fs::path& shot) {
            return test::RunLumo({"--headless", "--virtual-time", "--scene", "StageSelect",
                                  "--seconds", "3", "--screenshot-at", "2.5:" + shot.string(),
                                  "--data-dir", dir.Path().string(), "--log-json", log.string()});
        };
        if (!none) {
            // A first run lists the font; then the file breaks behind the list's back.
            const test::ProcessResult listed = draw(dir / "first.jsonl", dir / "first.png");
            ASSERT_EQ(listed.exitCode, 0) << listed.output;
            // Without this check, a font that was already failing in the first run would make the
            // second run's message prove nothing.
            ASSERT_FALSE(Names(dir / "first.jsonl", font, "error")) << "the good font is used";
            // Fontconfig compares the folder's modification time with its cache, and deleting a
            // file changes that time. Putting the old stamp back keeps the cached list, which
            // still names the font.
            const auto stamp = fs::last_write_time(fonts);
            if (c.bytes) {
                // The temporary stream closes at the end of the statement, so the new bytes are on
                // disk before the game starts again.
                std::ofstream(font, std::ios::binary | std::ios::trunc) << *c.bytes;
            } else {
                fs::remove(font);
            }
            fs::last_write_time(fonts, stamp);
        }
        const auto log = dir / "log.jsonl";
        const auto shot = dir / "shot.png";
        const test::ProcessResult r = draw(log, shot);
        EXPECT_EQ(r.exitCode, 0) << r.output;
        EXPECT_TRUE(fs::exists(shot)) << "the stage select is still drawn";
        // With no font there is no path to report, so the message is recognised by the family
        // name.
        const std::string named = none ? std::string("msyhl") : font.string();
        int messages = 0;
        for (const test::LogLine& line : test::LogLines(log)) {
            // Lines of any level are counted, so a repeat at a lower level also breaks the count
            // of one.
            if (line.message.find(named) != std::string::npos) {
                EXPECT_EQ(line.level, "error") << line.message;
                ++messages;
            }
        }
        EXPECT_EQ(messages, 1) << r.output;
    }
}

// The stage's own files broken: each named once in the log, and the stage is still played
// to the end and scored (a broken sound plays nothing, a broken picture draws nothing).
TEST(BadInput, BrokenAssetsAreNamedAndTheStageStillPlays) {
    test::TempDir dir;
    const fs::path assets = dir / "assets";
    // The sprites folder is looked up as a whole: a tree of links to the real one.
    const fs::path realSprites = fs::absolute(files::AssetPath("sprites"));
    // Directories are made for real and files become links, so a single file can be replaced
    // without copying or touching the real sprites. The anim and audio folders are not mirrored;
    // they hold only the broken files put there below.
    for (const auto& entry : fs::recursive_directory_iterator(realSprites)) {
        const fs::path to = assets / "sprites" / fs::relative(entry.path(), realSprites);
        if (entry.is_directory()) {
            fs::create_directories(to);
        } else {
            fs::create_directories(to.parent_path());
            fs::create_symlink(entry.path(), to);
        }
    }
    struct Broken {
        fs::path relative;
        const char* from;
    };
    const Broken broken[] = {
        {"sprites/vezoze_dera/clock.svg", "garbage.svg"},
        {"sprites/vezoze_dera/bench_leg.svg", "empty.file"},
        {"anim/vezoze_dera/cat_sleep.json", "truncated.json"},
        {"anim/vezoze_dera/card.json", "empty.file"},
        {"audio/vezoze_dera/response.wav", "garbage.wav"},
        {"audio/vezoze_dera/miss.wav", "empty.file"},
    };
    for (const Broken& b : broken) {
        fs::create_directories((assets / b.relative).parent_path());
        // For a sprite this removes the link and leaves its target alone. copy_file fails if the
        // destination exists, so the link has to go first. The anim and audio files are not there
        // yet, and removing a missing file does nothing.
        fs::remove(assets / b.relative);
        fs::copy_file(kCorpus / "assets" / b.from, assets / b.relative);
    }
    // Saved as a string before the change. The null test later tells an unset variable from an
    // empty one.
    const char* before = std::getenv("LUMO_ASSETS");
    const std::string saved = before ? before : "";
    ::setenv("LUMO_ASSETS", assets.c_str(), 1);
    const auto log = dir / "log.jsonl";
    const test::ProcessResult r =
        test::RunLumo({"--headless", "--virtual-time", "--scene", "VezozeDera", "--input-script",
                       std::string(LUMO_TEST_DATA) + "/vezoze_dera/perfect_run.txt", "--data-dir",
                       (dir / "data").string(), "--log-json", log.string(), "--seconds", "115"});
    // Restored before the first ASSERT, which could leave the test early with the variable still
    // pointing into the temporary folder.
    if (before) {
        ::setenv("LUMO_ASSETS", saved.c_str(), 1);
    } else {
        ::unsetenv("LUMO_ASSETS");
    }
    ASSERT_EQ(r.exitCode, 0) << r.output;
    for (const Broken& b : broken) {
        int named = 0;
        for (const test::LogLine& line : test::LogLines(log)) {
            // Matched by file name alone and at either level. One line is enough; repeats are
            // accepted.
            if ((line.level == "error" || line.level == "warning") &&
                line.message.find(b.relative.filename().string()) != std::string::npos)
                ++named;
        }
        EXPECT_GE(named, 1) << b.relative << " is named";
    }
    bool scored = false;
    // The broken files must not cost a point: the scripted run still has to reach the full score.
    for (const std::string& m : test::LogMessages(log))
        scored = scored || m.find("-> Score: 100") != std::string::npos;
    EXPECT_TRUE(scored) << r.output;
}

}  // namespace
}  // namespace lumo
