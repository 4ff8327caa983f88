// Gamepad axes in input scripts, against the real engine in headless virtual time: a scripted
// stick push presses a direction at its beat (through the engine's thresholds), and a run played
// with the stick, recorded, replays to the same presses.
#include "engine/engine.h"
#include "engine/engine_test_util.h"
#include "platform/app/app.h"
#include "platform/files/files.h"
#include "scenes/register_game.h"
#include "support/test_support.h"
#include "timing/jukebox_script.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace lumo {
namespace {

// Left stick right and left, d-pad up.
constexpr uint32_t kDirections[] = {213, 214, 203};

class Sticks : public Component {
public:
    explicit Sticks(JukeboxScript* jukebox) : jukebox(jukebox) {}
    void Start() override {
        for (uint32_t vkey : kDirections) {
            LumoStudio::SetButtonDownCallback(
                [this, vkey] { presses.emplace_back(vkey, jukebox->PressSecond()); }, vkey, this);
        }
        jukebox->Play();
    }
    JukeboxScript* jukebox;
    std::vector<std::pair<uint32_t, double>> presses;
};

std::vector<std::pair<uint32_t, double>> Play(const std::string& script,
                                              const std::string& record = "") {
    test::TempDir dir;
    AppOptions o = enginetest::ScriptedRunOptions(dir, script);
    o.recordInput = record;
    App app(o);
    RegisterEngineStartup(app);
    Sticks* sticks = nullptr;
    app.Scenes().Register("Sticks", [&](Scene& s) {
        SceneObject* obj = s.CreateObject("Conductor");
        sticks = obj->AddComponent<Sticks>(obj->AddComponent<JukeboxScript>(
            JukeboxScript::Data{nullptr, 120, 0, JukeboxScript::kNotSet, true}));
    });
    app.SetFirstScene("Sticks");
    EXPECT_TRUE(app.Boot());
    while (app.Time().time < 6)
        app.RunFrame();
    auto presses = sticks->presses;
    app.Shutdown();
    LumoStudio::ResetInput();
    return presses;
}

// 120 bpm: beat b is second b / 2. A direction goes down above 0.5 and is let go below 0.25.
const char* const kScript =
    "scene Sticks\n"
    "beat 4 axis JoyAxis1 0.8\n"
    "beat 4 +0.1 axis JoyAxis1 0.3\n"  // still held
    "beat 4 +0.2 axis JoyAxis1 0.9\n"  // so no second press
    "beat 5 axis JoyAxis1 0.2\n"       // let go
    "beat 6 axis JoyAxis1 0.51\n"
    "beat 7 axis JoyAxis1 -0.6\n"  // right let go, left pressed
    "beat 8 axis JoyAxis1 0\n"
    "beat 9 axis JoyAxis7 1\n";

TEST(ScriptedAxis, AStickPushPressesItsDirectionOnTheBeat) {
    const auto presses = Play(kScript);
    const std::vector<std::pair<uint32_t, double>> want = {
        {213, 2.0}, {213, 3.0}, {214, 3.5}, {203, 4.5}};
    ASSERT_EQ(presses.size(), want.size());
    for (size_t i = 0; i < want.size(); ++i) {
        EXPECT_EQ(presses[i].first, want[i].first) << i;
        EXPECT_NEAR(presses[i].second, want[i].second, 1e-9) << i;
    }
}

TEST(ScriptedAxis, ARunPlayedWithTheStickReplaysFromItsRecording) {
    test::TempDir dir;
    const auto recording = dir / "rec.txt";
    const auto played = Play(kScript, recording.string());
    const auto text = files::ReadFile(recording);
    ASSERT_TRUE(text);
    EXPECT_NE(text->find(" axis JoyAxis1 0.51\n"), std::string::npos) << *text;
    const auto replayed = Play(*text);
    ASSERT_EQ(replayed.size(), played.size()) << *text;
    for (size_t i = 0; i < played.size(); ++i) {
        EXPECT_EQ(replayed[i].first, played[i].first) << i;
        EXPECT_NEAR(replayed[i].second, played[i].second, 1e-9) << i;
    }
}

}  // namespace
}  // namespace lumo
