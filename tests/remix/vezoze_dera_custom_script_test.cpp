// The workshop remix scene in process: the loader's set-up of the clock and the song, what it
// refuses, and the interpreter's groups, split picture and press reactions.
#include "remix/vezoze_dera_custom_script.h"
#include "remix/remix_fixtures.h"
#include "remix/remix_scenes.h"
#include "remix/riq_loader.h"
#include "stages/vezoze_dera/stage_test_util.h"
#include "support/test_support.h"

#include <gtest/gtest.h>

#include <string>

namespace lumo {
namespace {

// Keeps the last volume set for each sound id, so a test can read what the loader asked for
// without listening to any output.
class VolumeLib : public vdtest::StageLib {
public:
    std::map<uint32_t, float> volumes;
    // Looks before it reads, because operator[] would insert a 0 for an unknown id. An id whose
    // volume was never set reports full volume.
    float getvolume(uint32_t id) override { return volumes.count(id) ? volumes[id] : 1; }
    void setvolume(uint32_t id, float volume) override { volumes[id] = volume; }
};

// One booted app with the custom scene built for one archive. The loader's path, the run state and
// the terminal logging are shared by the whole process, so the destructor puts them back and only
// one of these should be alive at a time.
struct CustomScene {
    timingtest::BasicTimingApp<VolumeLib> t;
    RiqLoader* loader = nullptr;
    VezozeDeraCustomScript* script = nullptr;

    // The path is static and has to be set before the scene is built and run, since the loader
    // takes it from there and not from an argument.
    explicit CustomScene(const std::string& path) {
        log::SetTerminal(false);
        JudgementScript::ResetRunState();
        RiqLoader::path = path;
        t.Boot();
        {
            // The inner braces end the batch before the components are looked up and the first
            // frame runs.
            auto batch = t.app->Scenes().BeginBatch();
            BuildVezozeDeraCustom(t.Active());
        }
        loader = t.Active().FindComponent<RiqLoader>(true);
        script = t.Active().FindComponent<VezozeDeraCustomScript>(true);
        // Tests read the outcome right after construction, so loading, or refusing, has to be
        // complete within these two frames.
        t.Frame();
        t.Frame();
    }
    ~CustomScene() {
        RiqLoader::path.clear();
        JudgementScript::ResetRunState();
        log::SetTerminal(true);
    }
    // Jumps the clock straight to the beat's time in seconds: at 120 bpm, beat 4 is 4 * 60 / 120 =
    // 2 s. The tempo comes from the jukebox, so the remix must have loaded first. The frames
    // afterwards let the press take effect before a test reads the result.
    void Press(double beat) {
        t.lib->clock = beat * 60 / script->jukebox->bpm;
        script->OnButtonDown();
        t.Frame();
        t.Frame();
    }
};

class VezozeDeraCustomTest : public ::testing::Test {
protected:
    // GTEST_SKIP leaves SetUp at once and the test body is not run, so no test sees an empty song.
    void SetUp() override {
        if (!std::filesystem::exists(test::ThemeSong()))
            GTEST_SKIP() << "the freedesktop sound theme is not installed (install-deps.sh)";
        song = test::ReadBytes(test::ThemeSong());
    }
    // Writes an archive into the fixture's directory and returns its path. The file name matters
    // as much as the content, because the loader also judges the suffix.
    std::string Archive(const std::string& name, const std::string& document,
                        bool withSong = true) {
        const auto path = dir / name;
        std::vector<std::pair<std::string, std::string>> entries = {{"remix.json", document}};
        if (withSong) entries.emplace_back("song.ogg", song);
        EXPECT_TRUE(test::LibzipArchive(path, entries));
        return path.string();
    }
    test::TempDir dir;
    std::string song;
};

TEST_F(VezozeDeraCustomTest, TheLoaderSetsTheClockMakesTheSongTheMusicAndBegins) {
    CustomScene s(Archive("a.riq", test::kSmallRemix));
    ASSERT_TRUE(s.loader->loaded);
    EXPECT_EQ(s.script->jukebox->bpm, 120);
    EXPECT_EQ(s.script->jukebox->beat0Offset, 0.5f);
    ASSERT_NE(s.loader->song, nullptr);
    EXPECT_EQ(s.script->jukebox->music.Get(), s.loader->song);
    // musicVolume 50 plays the song at half volume.
    EXPECT_FLOAT_EQ(s.t.lib->volumes[s.loader->song->id], 0.5f);
    ASSERT_TRUE(s.script->Plan().has_value());
    EXPECT_EQ(s.script->total, 2);
}

TEST_F(VezozeDeraCustomTest, WhatTheLoaderRefusesStartsNothing) {
    struct Case {
        const char* name;
        std::string path;
        // The expected value of loader->loaded. It is true once the document itself could be read,
        // even when a missing song or speed then keeps the remix from starting.
        bool clockSet;
    };
    // The first case holds the same content as the archive that loads in the test above, so only
    // the upper-case suffix can be what is refused.
    const Case cases[] = {
        {"upper-case suffix", Archive("A.RIQ", test::kSmallRemix), false},
        {"no path", "", false},
        {"no song", Archive("nosong.riq", test::kSmallRemix, false), true},
        {"no speed", Archive("nobpm.riq", R"({"entities": []})"), true},
        {"broken document", Archive("broken.riq", "{\"bpm\": 120,"), false},
        {"missing file", (dir / "missing.riq").string(), false},
    };
    for (const Case& c : cases) {
        CustomScene s(c.path);
        EXPECT_EQ(s.loader->loaded, c.clockSet) << c.name;
        EXPECT_EQ(s.loader->song, nullptr) << c.name;
        EXPECT_FALSE(s.script->Plan().has_value()) << c.name;
    }
    // An undecodable song is refused as well.
    const auto bad = dir / "badsong.riq";
    // These four bytes are the marker that opens an Ogg page. A check of the leading bytes would
    // accept them, so the refusal has to come from decoding.
    ASSERT_TRUE(
        test::LibzipArchive(bad, {{"remix.json", test::kSmallRemix}, {"song.ogg", "OggS"}}));
    CustomScene s(bad.string());
    EXPECT_TRUE(s.loader->loaded);
    EXPECT_EQ(s.loader->song, nullptr);
    EXPECT_FALSE(s.script->Plan().has_value());
}

TEST_F(VezozeDeraCustomTest, AValidationErrorQuitsBeforeTheMusic) {
    // The archive has a good song and tempo. What stops it is the toggle, which enables input at
    // beat 4 without a disable at beat 0.
    CustomScene s(Archive("fatal.riq", R"({"bpm": 120, "entities": [
        {"beat": 4, "dataModel": "gameManager/toggle inputs", "dynamicData": {"toggle": true}},
        {"beat": 5, "dataModel": "vezozeDera/nail"}]})"));
    EXPECT_TRUE(s.script->Failed());
    EXPECT_TRUE(s.t.app->QuitRequested());
    EXPECT_FALSE(s.script->Plan().has_value());
}

TEST_F(VezozeDeraCustomTest, PressesFollowTheGroupsAndMoveTheSecondHammer) {
    // Two groups of one nail each. The first uses the default interval of 4 and is answered at 0 +
    // 4 = 4; the second uses the interval of 2 and is answered at 16 + 2 = 18.
    CustomScene s(Archive("groups.riq", R"({"bpm": 120, "musicVolume": 100, "entities": [
        {"beat": 0, "dataModel": "vezozeDera/nail"},
        {"beat": 16, "length": 2, "dataModel": "vezozeDera/start interval"},
        {"beat": 16, "dataModel": "vezozeDera/nail"}]})"));
    ASSERT_TRUE(s.script->Plan().has_value());
    EXPECT_EQ(s.script->total, 2);
    // Keyed by the answer's beat, not the nail's, with the group's interval as the value.
    EXPECT_EQ(s.script->beatToLength.at(4), 4);
    EXPECT_EQ(s.script->beatToLength.at(18), 2);
    s.Press(4);
    EXPECT_EQ(s.script->Judgements().at(Judgement::Perfect), 1);
    EXPECT_FLOAT_EQ(s.script->hammer2->Object()->Position().x, 8.05f);
    s.Press(18);
    // The counts run on through the scene, so the second hit makes 2.
    EXPECT_EQ(s.script->Judgements().at(Judgement::Perfect), 2);
    EXPECT_FLOAT_EQ(s.script->hammer2->Object()->Position().x, 4.05f);
    s.script->SetHandPos(2);
    EXPECT_FLOAT_EQ(s.script->hand2->Object()->Position().x, -2.58f);
}

TEST_F(VezozeDeraCustomTest, PanFlipsHappenOnceAndUndoOnce) {
    CustomScene s(Archive("pan.riq", test::kSmallRemix));
    LumoSound* prompt = s.script->promptSound;
    ASSERT_NE(prompt, nullptr);
    const float pan = prompt->Pan();
    // The second call must change nothing: if each call negated the pan, two would bring back the
    // original value. The pair of undo calls below is checked in the same way.
    s.script->FlipPan();
    s.script->FlipPan();
    EXPECT_FLOAT_EQ(prompt->Pan(), -pan);
    s.script->UnflipPan();
    s.script->UnflipPan();
    EXPECT_FLOAT_EQ(prompt->Pan(), pan);
}

}  // namespace
}  // namespace lumo
