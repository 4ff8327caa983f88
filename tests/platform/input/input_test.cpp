#include "platform/input/input.h"
#include "platform/log/log.h"

#include <gtest/gtest.h>

namespace lumo {
namespace {

TEST(InputState, DownUpHeldAndTapWithinOneFrame) {
    InputState in;
    in.BeginFrame();
    in.Press(KeyCode::Space);
    in.Press(KeyCode::Space);  // a repeat is not a new press
    EXPECT_TRUE(in.GetKeyDown(KeyCode::Space));
    EXPECT_TRUE(in.GetKey(KeyCode::Space));
    EXPECT_TRUE(in.AnyKeyDown());
    in.BeginFrame();
    EXPECT_FALSE(in.GetKeyDown(KeyCode::Space));
    EXPECT_TRUE(in.GetKey(KeyCode::Space));
    in.Release(KeyCode::Space);
    EXPECT_TRUE(in.GetKeyUp(KeyCode::Space));
    in.BeginFrame();
    in.Press(KeyCode::Mouse0);
    in.Release(KeyCode::Mouse0);
    EXPECT_TRUE(in.GetKeyDown(KeyCode::Mouse0));
    EXPECT_TRUE(in.GetKeyUp(KeyCode::Mouse0));
    EXPECT_FALSE(in.GetKey(KeyCode::Mouse0));
}

TEST(InputState, AxesByName) {
    InputState in;
    in.SetAxis(2, 0.75f);
    in.SetAxis(7, -3.0f);
    EXPECT_FLOAT_EQ(in.GetAxisRaw("JoyAxis2"), 0.75f);
    EXPECT_FLOAT_EQ(in.GetAxisRaw("JoyAxis7"), -1.0f);
    EXPECT_FLOAT_EQ(in.GetAxisRaw("JoyAxis9"), 0.0f);
    EXPECT_FLOAT_EQ(in.GetAxisRaw("Horizontal"), 0.0f);
}

TEST(KeyNames, RoundTrip) {
    for (const char* name :
         {"Space",      "Return", "Escape", "Left",   "Up",     "Right", "Down", "LeftShift",
          "RightShift", "Period", "Slash",  "W",      "A",      "S",     "D",    "X",
          "Z",          "P",      "F8",     "Mouse0", "Mouse1", "Joy0",  "Joy9"}) {
        auto key = ParseKeyName(name);
        ASSERT_TRUE(key) << name;
        EXPECT_EQ(KeyName(*key), name);
    }
    EXPECT_EQ(*ParseKeyName("F8"), KeyCode::F8);
    EXPECT_EQ(*ParseKeyName("Joy3"), JoystickButton(3));
    EXPECT_FALSE(ParseKeyName("space"));
}

TEST(InputScript, ParsesAndReportsErrorsWithLineNumbers) {
    std::string error;
    auto script = InputScript::Parse(
        "# warm-up\n"
        "at 0.5 tap Space\n"
        "scene VezozeDera\n"
        "at 1 down Return   # hold\n"
        "beat 20 tap Space\n"
        "beat 21 -0.025 down X\n"
        "beat 22 +0.1 up X\n",
        &error);
    ASSERT_TRUE(script) << error;
    ASSERT_EQ(script->blocks.size(), 2u);
    EXPECT_EQ(script->blocks[0].scene, "");
    ASSERT_EQ(script->blocks[0].events.size(), 2u);
    EXPECT_DOUBLE_EQ(script->blocks[0].events[1].at, 0.55);
    EXPECT_FALSE(script->blocks[0].events[1].down);
    const auto& b = script->blocks[1];
    EXPECT_EQ(b.scene, "VezozeDera");
    ASSERT_EQ(b.events.size(), 5u);
    EXPECT_EQ(b.events[1].timing, ScriptEvent::Timing::Beat);
    EXPECT_DOUBLE_EQ(b.events[2].offset, 0.05);
    EXPECT_DOUBLE_EQ(b.events[3].offset, -0.025);
    EXPECT_DOUBLE_EQ(b.events[4].offset, 0.1);

    struct Bad {
        const char* text;
        const char* error;
    };
    for (Bad bad : {Bad{"at x tap Space", "line 1: expected at <seconds> with seconds >= 0"},
                    Bad{"\n\nat 1 tap Spacebar", "line 3: unknown key 'Spacebar'"},
                    Bad{"at 1 press Space", "line 1: unknown action 'press'"},
                    Bad{"scene", "line 1: expected scene <SceneName>"},
                    Bad{"jump 1", "line 1: unknown command 'jump'"},
                    Bad{"beat 1 tap", "line 1: expected <down|up|tap> <Key>"}}) {
        EXPECT_FALSE(InputScript::Parse(bad.text, &error)) << bad.text;
        EXPECT_EQ(error, bad.error);
    }
}

class FixedBeats : public BeatClockSource {
public:
    double start = 10;  // frame time of beat 0
    double bpm = 120;
    std::optional<double> FrameTimeOfBeat(double beat, double offset) const override {
        return start + beat * 60 / bpm + offset;
    }
};

TEST(InputScriptPlayer, BlocksWaitForTheirSceneAndDeliverInTimeOrder) {
    std::string error;
    auto script = InputScript::Parse(
        "scene Title\nat 1 tap Space\nat 1.02 tap Return\n"
        "scene Stage\nbeat 4 tap Space\n",
        &error);
    ASSERT_TRUE(script);
    InputScriptPlayer player(*script);
    InputState in;
    InputScriptPlayer::ActiveScene boot{"Logo", 0};
    EXPECT_FALSE(player.NextEventTime(boot));
    InputScriptPlayer::ActiveScene title{"Title", 2};
    EXPECT_DOUBLE_EQ(*player.NextEventTime(title), 3.0);
    in.BeginFrame();
    player.Deliver(title, 3.0, in);
    EXPECT_TRUE(in.GetKeyDown(KeyCode::Space));
    EXPECT_DOUBLE_EQ(*player.NextEventTime(title), 3.02);
    in.BeginFrame();
    player.Deliver(title, 3.07, in);  // Return down, Space up and Return up, by time
    EXPECT_TRUE(in.GetKeyUp(KeyCode::Space));
    EXPECT_TRUE(in.GetKeyDown(KeyCode::Return));
    EXPECT_TRUE(in.GetKeyUp(KeyCode::Return));

    FixedBeats beats;
    InputScriptPlayer::ActiveScene stage{"Stage", 9};
    EXPECT_FALSE(player.NextEventTime(stage)) << "no music clock yet";
    player.SetBeatClock(&beats);
    EXPECT_DOUBLE_EQ(*player.NextEventTime(stage), 12.0);
    in.BeginFrame();
    player.Deliver(stage, 12.0, in);
    EXPECT_TRUE(in.GetKeyDown(KeyCode::Space));
    in.BeginFrame();
    player.Deliver(stage, 12.05, in);
    EXPECT_TRUE(in.GetKeyUp(KeyCode::Space));
    EXPECT_TRUE(player.Finished());
}

TEST(InputScriptPlayer, ABlockWhoseSceneEndsEarlyIsDropped) {
    log::Capture capture;
    auto script = InputScript::Parse("scene A\nat 5 tap Space\nscene B\nat 0 tap X\n", nullptr);
    InputScriptPlayer player(*script);
    InputState in;
    player.Deliver({"A", 1}, 1, in);
    player.Deliver({"B", 2}, 2, in);
    EXPECT_TRUE(capture.Contains(log::Level::Warning,
                                 "Input script: scene A ended with 2 scripted events left"));
    EXPECT_TRUE(in.GetKeyDown(Letter('X')));
}

}  // namespace
}  // namespace lumo
