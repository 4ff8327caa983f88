// Scripted "beat" lines against the real engine in headless virtual time: the press handler
// reads exactly the second the script names.
#include "engine/engine.h"
#include "engine/engine_test_util.h"
#include "platform/app/app.h"
#include "platform/files/files.h"
#include "scenes/register_game.h"
#include "scenes/settings/settings_script.h"
#include "support/test_support.h"
#include "timing/jukebox_script.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace lumo {
namespace {

// Records the music clock's real-time second at every Primary press, as a stage reads it (or
// the press second a stage judges by).
class Presser : public Component {
public:
    explicit Presser(JukeboxScript* jukebox, bool pressSecond = false)
        : jukebox(jukebox), pressSecond(pressSecond) {}
    void Start() override {
        LumoStudio::SetActionMap(SettingsScript::gameActionMap);
        LumoStudio::SetActionDownCallback(
            [this] {
                seconds.push_back(pressSecond ? jukebox->PressSecond()
                                              : jukebox->CurrentSecondRealtime());
            },
            Action::Primary, this);
        jukebox->Play();
    }
    JukeboxScript* jukebox;
    bool pressSecond;
    std::vector<double> seconds;
};

struct Clock {
    const char* name;
    float bpm;
    float beat0Offset;
    float leadSeconds;
};

std::vector<double> PressSeconds(const Clock& clock, const std::string& script) {
    test::TempDir dir;
    AppOptions o = enginetest::ScriptedRunOptions(dir, script);
    App app(o);
    RegisterEngineStartup(app);
    Presser* presser = nullptr;
    app.Scenes().Register("Beats", [&](Scene& s) {
        JukeboxScript::Data d;
        d.bpm = clock.bpm;
        d.beat0Offset = clock.beat0Offset;
        d.leadSeconds = clock.leadSeconds;
        d.useClock = true;
        SceneObject* o = s.CreateObject("Conductor");
        presser = o->AddComponent<Presser>(o->AddComponent<JukeboxScript>(d));
    });
    app.SetFirstScene("Beats");
    EXPECT_TRUE(app.Boot());
    while (app.Time().time < 12)
        app.RunFrame();
    std::vector<double> seconds = presser->seconds;
    app.Shutdown();
    LumoStudio::ResetInput();
    return seconds;
}

TEST(BeatTimedInput, PressHandlerReadsTheScriptedSecond) {
    const std::string script =
        "scene Beats\n"
        "beat 4 tap Space\n"
        "beat 5 +0.05 tap Space\n"
        "beat 6 -0.1234567 down Return\n"
        "beat 6.5 up Return\n"
        "beat 9.75 +0.0003 tap Period\n";
    const Clock clocks[] = {
        {"120 bpm, beat 0 at the clock's start", 120, 0, -1},
        {"120 bpm with a lead", 120, 0, 1.0f},
        {"97 bpm, offset 0.37", 97, 0.37f, -1},
        {"133 bpm, lead shorter than the offset", 133, 0.5f, 0.2f},
    };
    for (const Clock& clock : clocks) {
        const double beat = 60.0 / clock.bpm;
        const std::vector<double> expected = {4 * beat, 5 * beat + 0.05, 6 * beat - 0.1234567,
                                              9.75 * beat + 0.0003};
        std::vector<double> seconds = PressSeconds(clock, script);
        ASSERT_EQ(seconds.size(), expected.size()) << clock.name;
        for (size_t i = 0; i < expected.size(); ++i) {
            EXPECT_NEAR(seconds[i], expected[i], 1e-6) << clock.name << ", press " << i;
        }
    }
}

}  // namespace
}  // namespace lumo

namespace lumo {
namespace {

struct Run {
    std::string script;
    double inputOffset = 0;
    std::filesystem::path record;  // empty: none
};

// The press seconds a stage would judge by, over 10 s of a 97 bpm clock.
std::vector<double> JudgedSeconds(const test::TempDir& dir, const Run& run) {
    static int runs = 0;
    LumoStudio::implementation = LSImplementation::Default;
    LumoStudio::settings = LSSettings{};
    AppOptions o;
    o.headless = true;
    o.virtualTime = true;
    o.dataDir = (dir / ("data" + std::to_string(++runs))).string();
    o.engine = "portable";
    o.inputScript = dir.Write("script" + std::to_string(runs) + ".txt", run.script).string();
    if (!run.record.empty()) o.recordInput = run.record.string();
    App app(o);
    RegisterEngineStartup(app);
    Presser* presser = nullptr;
    app.Scenes().Register("Beats", [&](Scene& s) {
        JukeboxScript::Data d;
        d.bpm = 97;
        d.beat0Offset = 0.37f;
        SceneObject* obj = s.CreateObject("Conductor");
        presser = obj->AddComponent<Presser>(obj->AddComponent<JukeboxScript>(d), true);
    });
    app.SetFirstScene("Beats");
    EXPECT_TRUE(app.Boot());
    LumoStudio::SetInputOffset(app, run.inputOffset);
    while (app.Time().time < 10)
        app.RunFrame();
    std::vector<double> seconds = presser->seconds;
    LumoStudio::SetInputOffset(app, 0);
    app.Shutdown();
    LumoStudio::ResetInput();
    return seconds;
}

// A press carrying its recorded second is judged at exactly that second, wherever the frame
// that reads it falls; one without is judged at the second its frame reads.
TEST(BeatTimedInput, AReplayedPressIsJudgedAtItsRecordedSecond) {
    test::TempDir dir;
    const double beat = 60.0 / 97;
    const std::vector<double> seconds =
        JudgedSeconds(dir, {"scene Beats\n"
                            "beat 4 down Space judged 2.4742268041237114\n"
                            "beat 4.5 up Space\n"
                            "beat 6 +0.012 down Return age 0.004 judged -0.000000000000001\n"
                            "beat 6.5 up Return\n"
                            "beat 8 tap Space\n",
                            0,
                            {}});
    ASSERT_EQ(seconds.size(), 3u);
    EXPECT_EQ(seconds[0], 2.4742268041237114);
    EXPECT_EQ(seconds[1], -0.000000000000001);
    EXPECT_NEAR(seconds[2], 8 * beat, 1e-6);
}

// A run recorded with the player's calibrated offset, replayed where there is none: every
// press is judged at the same bits, which recomputing them would not give.
TEST(BeatTimedInput, ARecordedRunReplaysToTheSameJudgedSeconds) {
    test::TempDir dir;
    const auto recording = dir / "recording.txt";
    std::string script = "scene Beats\n";
    for (int i = 0; i < 12; ++i)
        script +=
            "beat " + std::to_string(2 + i) + " +0.0" + std::to_string(i % 10) + "3 tap Space\n";
    const std::vector<double> recorded = JudgedSeconds(dir, {script, 0.0437, recording});
    ASSERT_EQ(recorded.size(), 12u);
    const std::vector<double> replayed = JudgedSeconds(dir, {*files::ReadFile(recording), 0, {}});
    EXPECT_EQ(replayed, recorded);
    const std::vector<double> recomputed = JudgedSeconds(dir, {script, 0, {}});
    ASSERT_EQ(recomputed.size(), recorded.size());
    EXPECT_NEAR(recomputed[0] - recorded[0], 0.0437, 1e-3) << "the offset is in the recording";
}

}  // namespace
}  // namespace lumo
