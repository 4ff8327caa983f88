// Scripted "beat" lines against the real engine in headless virtual time: the press handler
// reads exactly the second the script names.
#include "engine/engine.h"
#include "platform/app/app.h"
#include "scenes/register_game.h"
#include "scenes/settings/settings_script.h"
#include "support/test_support.h"
#include "timing/jukebox_script.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace lumo {
namespace {

// Records the music clock's real-time second at every Primary press, as a stage reads it.
class Presser : public Component {
public:
    explicit Presser(JukeboxScript* jukebox) : jukebox(jukebox) {}
    void Start() override {
        LumoStudio::SetActionMap(SettingsScript::gameActionMap);
        LumoStudio::SetActionDownCallback(
            [this] { seconds.push_back(jukebox->CurrentSecondRealtime()); }, Action::Primary, this);
        jukebox->Play();
    }
    JukeboxScript* jukebox;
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
    LumoStudio::implementation = LSImplementation::Default;
    LumoStudio::settings = LSSettings{};
    AppOptions o;
    o.headless = true;
    o.virtualTime = true;
    o.dataDir = dir.Path().string();
    o.engine = "portable";
    o.inputScript = dir.Write("script.txt", script).string();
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
