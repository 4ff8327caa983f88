/*
 * Checks key and axis state frame by frame, the text scripts that describe input, and the playback
 * that feeds such a script into the state. InputScript::Parse turns text into scene blocks of
 * timed down and up events; InputScriptPlayer tells when the next one is due, and Deliver puts
 * what is due into an InputState. A press or release shows as an edge until the next BeginFrame,
 * so the playback tests that check edges frame by frame call BeginFrame before each Deliver. Times
 * are plain numbers and FixedBeats plays the music clock, so nothing here waits on real time.
 */
#include "platform/input/input.h"
#include "platform/log/log.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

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
    // A new frame clears the down edge but not the held state, which lasts until Release.
    in.BeginFrame();
    EXPECT_FALSE(in.GetKeyDown(KeyCode::Space));
    EXPECT_TRUE(in.GetKey(KeyCode::Space));
    in.Release(KeyCode::Space);
    EXPECT_TRUE(in.GetKeyUp(KeyCode::Space));
    // Both edges of a tap inside one frame must survive, or a quick click would be lost to code
    // that looks once a frame; only the held state is already off.
    in.BeginFrame();
    in.Press(KeyCode::Mouse0);
    in.Release(KeyCode::Mouse0);
    EXPECT_TRUE(in.GetKeyDown(KeyCode::Mouse0));
    EXPECT_TRUE(in.GetKeyUp(KeyCode::Mouse0));
    EXPECT_FALSE(in.GetKey(KeyCode::Mouse0));
}

TEST(InputState, PressesKeepTheirDeviceTimeAndJudgedSecondForOneFrame) {
    InputState in;
    in.BeginFrame();
    in.Press(KeyCode::Space, 100u, 2.5);
    in.Release(KeyCode::Space);
    in.Press(KeyCode::Space, 110u, 2.6);  // a second tap in the frame: the first is delivered
    in.Press(KeyCode::Return);
    // The first press of the frame keeps its stamp and second: 100 and 2.5, not the later tap's
    // 110 and 2.6. A press given neither, like Return, reads as nullopt, the same as a key that
    // was not pressed.
    EXPECT_EQ(in.PressTicks(KeyCode::Space), 100u);
    EXPECT_EQ(in.JudgedSecond(KeyCode::Space), 2.5);
    EXPECT_EQ(in.PressTicks(KeyCode::Return), std::nullopt);
    EXPECT_EQ(in.JudgedSecond(KeyCode::Return), std::nullopt);
    EXPECT_EQ(in.PressTicks(KeyCode::Escape), std::nullopt);
    {
        // The handled key is set for the lifetime of this object, so the inner braces matter:
        // leaving them ends the handling.
        InputState::PressHandling handling(in, KeyCode::Return);
        EXPECT_EQ(in.HandlingPress(), KeyCode::Return);
    }
    EXPECT_EQ(in.HandlingPress(), std::nullopt);
    in.BeginFrame();
    EXPECT_EQ(in.PressTicks(KeyCode::Space), std::nullopt);
    EXPECT_EQ(in.JudgedSecond(KeyCode::Space), std::nullopt);
}

TEST(InputState, AxesByName) {
    InputState in;
    in.SetAxis(2, 0.75f);
    in.SetAxis(7, -3.0f);
    EXPECT_FLOAT_EQ(in.GetAxisRaw("JoyAxis2"), 0.75f);
    // Values are clamped to the range -1 to 1, so -3 reads as -1. An axis never set and a name
    // that is no known axis both read 0 rather than failing.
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
    // Key names are case-sensitive.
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
    // Events before the first scene line go into a block with an empty scene name.
    EXPECT_EQ(script->blocks[0].scene, "");
    ASSERT_EQ(script->blocks[0].events.size(), 2u);
    // A tap becomes two events, a down and an up 0.05 s later: 0.5 gives 0.5 and 0.55.
    EXPECT_DOUBLE_EQ(script->blocks[0].events[1].at, 0.55);
    EXPECT_FALSE(script->blocks[0].events[1].down);
    const auto& b = script->blocks[1];
    EXPECT_EQ(b.scene, "VezozeDera");
    // Four lines give five events, since the tap on beat 20 counts twice. For beat events the
    // tap's length goes into the offset, so its release is still beat 20, with offset 0.05.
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

// A script saved by an editor that starts UTF-8 with a byte-order mark reads as without it;
// the mark anywhere else is still an error.
TEST(InputScript, ALeadingByteOrderMarkIsSkipped) {
    const std::string plain = "scene VezozeDera\nbeat 4 tap Space\n";
    std::string error;
    auto withMark = InputScript::Parse("\xEF\xBB\xBF" + plain, &error);
    ASSERT_TRUE(withMark) << error;
    auto without = InputScript::Parse(plain, &error);
    ASSERT_TRUE(without) << error;
    ASSERT_EQ(withMark->blocks.size(), 1u);
    EXPECT_EQ(withMark->blocks[0].scene, "VezozeDera");
    EXPECT_EQ(withMark->blocks[0].events.size(), without->blocks[0].events.size());

    // Only one mark is skipped; a second one right after it is read as part of the first command.
    EXPECT_FALSE(InputScript::Parse("\xEF\xBB\xBF\xEF\xBB\xBF" + plain, &error));
    // The literal is split after the mark because a hex escape takes every hex digit that follows,
    // and the 'a' of "at" is one.
    EXPECT_FALSE(
        InputScript::Parse("scene A\n\xEF\xBB\xBF"
                           "at 1 tap Space\n",
                           &error));
    EXPECT_EQ(error.substr(0, 7), "line 2:");
}

class FixedBeats : public BeatClockSource {
public:
    double start = 10;  // frame time of beat 0
    double bpm = 120;
    std::optional<double> FrameTimeOfBeat(double beat, double offset) const override {
        // With the defaults a beat lasts 0.5 s, so beat 4 with no offset falls at 10 + 4 * 0.5 =
        // 12.
        return start + beat * 60 / bpm + offset;
    }
    double SecondsPerBeat() const override { return 60 / bpm; }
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
    // Seconds count from the scene's start: the scene began at 2, so "at 1" is due at 3. An event
    // due exactly at the delivered time is included.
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
    // Beat events follow the music clock alone; the scene's start at 9 plays no part in the 12.
    EXPECT_DOUBLE_EQ(*player.NextEventTime(stage), 12.0);
    in.BeginFrame();
    player.Deliver(stage, 12.0, in);
    EXPECT_TRUE(in.GetKeyDown(KeyCode::Space));
    in.BeginFrame();
    player.Deliver(stage, 12.05, in);
    EXPECT_TRUE(in.GetKeyUp(KeyCode::Space));
    EXPECT_TRUE(player.Finished());
}

// A long block of seconds and beat events, written out of order with taps, offsets of both
// signs and a beat clock that starts late, played as virtual time would step onto each event:
// every event comes once, at its time, in time order, and a scene block still waits for its
// scene.
TEST(InputScriptPlayer, ManyEventsComeOnceAtTheirTimeInOrder) {
    struct Expected {
        double t;
        int line;
        bool down;
        KeyCode key;
    };
    const KeyCode keys[] = {KeyCode::Space, KeyCode::Return, Letter('A'), Letter('B'),
                            Letter('C'),    Letter('D'),     Letter('E'), Letter('F')};
    const char* names[] = {"Space", "Return", "A", "B", "C", "D", "E", "F"};
    FixedBeats beats;  // beat 0 at frame time 10, 0.5 s a beat
    const double sceneStart = 2;
    std::string text = "scene Stage\n";
    std::vector<Expected> expected;
    // A fixed seed gives the same script on each run, so a failure can be repeated. Adding,
    // removing or reordering calls to next() changes the lines that follow.
    uint32_t seed = 12345;
    auto next = [&] {
        seed = seed * 1664525u + 1013904223u;
        // The low bits of such a generator repeat soonest, the lowest simply alternating, which
        // the small remainders taken below would pick up; the shift drops them.
        return seed >> 8;
    };
    for (int line = 2; line < 2 + 600; ++line) {
        const int k = static_cast<int>(next() % 8);
        // Times on a 1 ms grid.
        const double slot = static_cast<double>(next() % 60000) / 1000.0;
        const bool beat = next() % 2 == 0;
        const bool tap = next() % 3 != 0;
        const bool down = tap || next() % 2 == 0;
        std::string action = tap ? "tap" : (down ? "down" : "up");
        double t = 0;
        if (beat) {
            // Rounds down to half beats so that many events share a beat: slot 7.3 gives 7, then
            // beat 31, at 25.5 s. The earliest beat time, 24 with the lowest offset, is 21.8 s,
            // well after the clock is switched on below.
            const double b = std::floor(slot * 2) / 2 + 24;  // from beat 24: after 12 s
            // The cast comes before the subtraction so that the result can go negative instead of
            // wrapping; offsets run from -0.200 to 0.199 s.
            const double off = static_cast<double>(static_cast<int>(next() % 400) - 200) / 1000.0;
            t = beats.FrameTimeOfBeat(b, off).value();
            // A negative offset brings its own minus sign, so only the others need the plus
            // written.
            text += "beat " + std::to_string(b) + " " + (off < 0 ? "" : "+") + std::to_string(off) +
                    " " + action + " " + names[k] + "\n";
        } else {
            t = sceneStart + slot;
            text += "at " + std::to_string(slot) + " " + action + " " + names[k] + "\n";
        }
        expected.push_back({t, line, down, keys[k]});
        if (tap) expected.push_back({t + InputScript::kTapSeconds, line, false, keys[k]});
    }
    std::string error;
    auto script = InputScript::Parse(text, &error);
    ASSERT_TRUE(script) << error;
    // Time order; equal times in script order (a tap's up after the line's down).
    std::stable_sort(expected.begin(), expected.end(),
                     [](const Expected& a, const Expected& b) { return a.t < b.t; });

    InputScriptPlayer player(*script);
    InputState in, ref;
    EXPECT_FALSE(player.NextEventTime({"Title", 0}));
    InputScriptPlayer::ActiveScene stage{"Stage", sceneStart};
    double now = sceneStart;
    size_t seen = 0;
    bool clockOn = false;
    while (!player.Finished()) {
        auto t = player.NextEventTime(stage);
        // The clock is set before any step past 11 s, or once nothing can be timed without it. The
        // time just read did not count the beats, so the loop asks again before moving on.
        if (!clockOn && (!t || *t > 11.0)) {
            player.SetBeatClock(&beats);  // the music starts at 11 s
            clockOn = true;
            continue;
        }
        ASSERT_TRUE(t) << "no next event with " << expected.size() - seen << " left";
        ASSERT_GE(*t, now - 1e-9);
        now = *t;
        in.BeginFrame();
        player.Deliver(stage, now, in);
        // Everything at this time, and nothing else, came in this frame, in script order: the
        // same presses and releases on a reference state give the same keys.
        size_t end = seen;
        // Takes in every expected event due by now; the small tolerance absorbs rounding, as the
        // player and this test may add up the same time differently.
        while (end < expected.size() && expected[end].t <= now + 1e-9)
            ++end;
        ASSERT_GT(end, seen) << "a frame at " << now << " with no event due";
        // One frame can hold several events for a key, and a press of a held key is no new press,
        // so the expected flags come from replaying the events rather than from reading the list.
        ref.BeginFrame();
        for (size_t i = seen; i < end; ++i) {
            EXPECT_NEAR(expected[i].t, now, 1e-9) << "line " << expected[i].line;
            if (expected[i].down) {
                ref.Press(expected[i].key);
            } else {
                ref.Release(expected[i].key);
            }
        }
        // Keys with nothing due are compared as well, so an edge that comes in the wrong frame
        // shows up.
        for (KeyCode k : keys) {
            EXPECT_EQ(in.GetKeyDown(k), ref.GetKeyDown(k)) << "at " << now;
            EXPECT_EQ(in.GetKeyUp(k), ref.GetKeyUp(k)) << "at " << now;
            EXPECT_EQ(in.GetKey(k), ref.GetKey(k)) << "at " << now;
        }
        seen = end;
    }
    // Finished must not come true while expected events are still undelivered.
    EXPECT_EQ(seen, expected.size());
}

TEST(InputScriptPlayer, ABlockWhoseSceneEndsEarlyIsDropped) {
    log::Capture capture;
    auto script = InputScript::Parse("scene A\nat 5 tap Space\nscene B\nat 0 tap X\n", nullptr);
    InputScriptPlayer player(*script);
    InputState in;
    player.Deliver({"A", 1}, 1, in);
    // This one call does both: the scene has changed, so block A is dropped with its tap's down
    // and up unplayed, and block B's event, due at 2 + 0, is delivered at once.
    player.Deliver({"B", 2}, 2, in);
    EXPECT_TRUE(capture.Contains(log::Level::Warning,
                                 "Input script: scene A ended with 2 scripted events left"));
    EXPECT_TRUE(in.GetKeyDown(Letter('X')));
}

}  // namespace
}  // namespace lumo
