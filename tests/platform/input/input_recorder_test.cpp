#include "platform/input/input_recorder.h"
#include "platform/input/recorder_test_util.h"

#include "platform/files/files.h"
#include "support/test_support.h"

#include <gtest/gtest.h>

#include <cmath>
#include <optional>
#include <string>
#include <vector>

namespace lumo {
namespace {

// Beat b is at frame time start + b / 2 (120 bpm).
class Beats : public BeatClockSource {
public:
    double start = 10;
    std::optional<double> FrameTimeOfBeat(double beat, double offset) const override {
        return start + beat * 0.5 + offset;
    }
    double SecondsPerBeat() const override { return 0.5; }
};

// A running clock read on a loaded machine: each reading comes `wait` seconds after the one
// before, while the frame's time stays put.
class MovingBeats : public BeatClockSource {
public:
    double frame = 100;   // frame time of the frame that records
    double second = 90;   // music second at the first reading
    double wait = 0.005;  // between readings
    mutable int readings = 0;
    std::optional<double> FrameTimeOfBeat(double beat, double offset) const override {
        const double now = second + wait * readings++;
        return frame + (beat * 0.5 + offset - now);
    }
    double SecondsPerBeat() const override { return 0.5; }
};

TEST(InputRecorder, LinesAreTimedByTheMusicWhileItPlays) {
    Beats beats;
    EXPECT_EQ(InputRecorder::EventLine(3.25, 1.0, true, KeyCode::Space, nullptr),
              "at 2.250000000 down Space\n");
    EXPECT_EQ(InputRecorder::EventLine(0.5, 1.0, false, KeyCode::Return, nullptr),
              "at 0.000000000 up Return\n")
        << "never before the scene";
    // Second 2.26 of the music: beat 4 and 0.26 s.
    EXPECT_EQ(InputRecorder::EventLine(12.26, 1.0, true, Letter('X'), &beats),
              "beat 4 +0.260000000 down X\n");
    EXPECT_EQ(InputRecorder::EventLine(9.75, 1.0, true, KeyCode::Mouse0, &beats),
              "beat -1 +0.250000000 down Mouse0\n")
        << "before beat 0";
    EXPECT_EQ(InputRecorder::EventLine(12.26, 1.0, true, KeyCode::Space, &beats, 0.012),
              "beat 4 +0.260000000 down Space age 0.012\n");
    std::string error;
    EXPECT_FALSE(InputScript::Parse("at 1 up Space age 0.01\n", &error)) << "a release has none";
    EXPECT_FALSE(InputScript::Parse("at 1 down Space age -1\n", &error));
}

// What is written reads back as the same presses at the same times, scene by scene.
TEST(InputRecorder, ARecordingParsesBackToTheSameEvents) {
    test::TempDir dir;
    const auto file = dir / "rec.txt";
    InputRecorder recorder;
    std::string error;
    ASSERT_TRUE(recorder.Open(file, &error)) << error;
    Beats beats;
    InputState input;
    auto frame = [&](const std::string& scene, double start, double now) {
        InputRecorder::Frame f;
        f.scene = scene;
        f.sceneStart = start;
        f.now = now;
        f.input = &input;
        f.pressAge = [](const InputState&, KeyCode key, void*) -> std::optional<double> {
            if (key == KeyCode::Space) return 0.004;
            return std::nullopt;
        };
        recorder.Record(f);
    };
    input.BeginFrame();
    input.Press(KeyCode::Return, 1u);
    frame("Menu", 0, 0.5);
    input.BeginFrame();
    input.Release(KeyCode::Return);
    frame("Menu", 0, 0.55);
    input.BeginFrame();
    frame("Stage", 2, 2);  // a new scene with no input still opens its block
    recorder.SetBeatClock(&beats);
    input.BeginFrame();
    input.Press(KeyCode::Space, 1u);
    input.Release(KeyCode::Space);  // a tap within one frame
    frame("Stage", 2, 11.0);
    ASSERT_TRUE(recorder.Close());

    auto text = files::ReadFile(file);
    ASSERT_TRUE(text);
    auto script = InputScript::Parse(*text, &error);
    ASSERT_TRUE(script) << error << "\n" << *text;
    ASSERT_EQ(script->blocks.size(), 2u) << *text;
    EXPECT_EQ(script->blocks[0].scene, "Menu");
    ASSERT_EQ(script->blocks[0].events.size(), 2u);
    EXPECT_DOUBLE_EQ(script->blocks[0].events[0].at, 0.5) << "no device age: the frame's time";
    EXPECT_TRUE(script->blocks[0].events[0].down);
    EXPECT_FALSE(script->blocks[0].events[1].down);
    EXPECT_EQ(script->blocks[1].scene, "Stage");
    ASSERT_EQ(script->blocks[1].events.size(), 2u) << *text;
    const ScriptEvent& press = script->blocks[1].events[0];
    EXPECT_EQ(press.timing, ScriptEvent::Timing::Beat);
    EXPECT_TRUE(press.down);
    EXPECT_EQ(press.key, KeyCode::Space);
    // Read in the frame at 11 s (music second 1: beat 2), stamped 4 ms before it.
    EXPECT_NEAR(beats.FrameTimeOfBeat(press.at, press.offset).value(), 11.0, 1e-9);
    EXPECT_DOUBLE_EQ(press.age, 0.004);
    EXPECT_LT(script->blocks[0].events[0].age, 0) << "no stamp, no age";
    EXPECT_FALSE(script->blocks[1].events[1].down);
}

// An event at music second 90 (beat 180) is written there, however long the recorder waited
// between readings of the clock: one late reading must not stretch every beat before it.
TEST(InputRecorder, AnEventIsTimedByOneReadingOfTheMusic) {
    MovingBeats beats;
    EXPECT_EQ(InputRecorder::EventLine(beats.frame, 0, true, KeyCode::Space, &beats),
              "beat 180 +0.000000000 down Space\n");
    beats.second = 90.2;
    beats.readings = 0;
    EXPECT_EQ(InputRecorder::EventLine(beats.frame, 0, false, KeyCode::Space, &beats),
              "beat 180 +0.200000000 up Space\n");
}

// The second a press was judged at reads back bit for bit, so a replay lands on the same side of
// every judging window: seconds on and one step either side of each window's edge (the judge
// compares single-precision deltas), before beat 0, with more digits than the beat form keeps.
TEST(InputRecorder, JudgedSecondsReadBackExactlyAtWindowEdges) {
    const double target = 4.0;  // beat 8 at 120 bpm
    std::vector<double> seconds = {1.0 / 3, -0.1234567890123456, 1e-300, 123456.78901234567};
    for (float window : {0.035f, 0.075f, 0.18f}) {
        for (double side : {-1.0, 1.0}) {
            const double edge = target + side * static_cast<double>(window);
            seconds.push_back(edge);
            seconds.push_back(std::nextafter(edge, -1e9));
            seconds.push_back(std::nextafter(edge, 1e9));
            // Where the judge's float delta flips from the edge to the next float.
            const float beyond = std::nextafter(window, 1.0f);
            seconds.push_back(target + side * (static_cast<double>(window) + beyond) / 2);
        }
    }
    test::TempDir dir;
    Beats beats;
    for (double second : seconds) {
        const auto file = dir / "rec.txt";
        InputRecorder recorder;
        std::string error;
        ASSERT_TRUE(recorder.Open(file, &error)) << error;
        recorder.SetBeatClock(&beats);
        InputState input;
        input.BeginFrame();
        input.Press(KeyCode::Space, 1u);
        InputRecorder::Frame f;
        f.scene = "Stage";
        f.sceneStart = 2;
        f.now = 14.0;
        f.input = &input;
        recorder.Record(f);
        recorder.NoteJudged(KeyCode::Space, second);
        recorder.NoteJudged(KeyCode::Space, second + 1);  // a second reading of the same press
        recorder.EndFrame();
        ASSERT_TRUE(recorder.Close());
        auto text = files::ReadFile(file);
        ASSERT_TRUE(text);
        auto script = InputScript::Parse(*text, &error);
        ASSERT_TRUE(script) << error << "\n" << *text;
        ASSERT_EQ(script->blocks.size(), 1u);
        ASSERT_EQ(script->blocks[0].events.size(), 1u) << *text;
        const ScriptEvent& press = script->blocks[0].events[0];
        ASSERT_TRUE(press.judged) << *text;
        EXPECT_EQ(*press.judged, second) << *text;
        // The replay delivers it at the frame that read it, whatever it was judged at.
        EXPECT_NEAR(beats.FrameTimeOfBeat(press.at, press.offset).value(), 14.0, 1e-9);
    }
}

// A press judged on another thread before its frame is written just before its judged music
// second, unless that would put it before the key's release (both read by one frame) or the
// judgement came after the frame; a judgement on another clock leaves the frame's time.
TEST(InputRecorder, APressJudgedElsewhereIsTimedByItsJudgement) {
    struct Case {
        const char* name;
        bool releasedInFrame;  // the key's release is read by the same frame
        double judgedAt;       // music second of the judgement; the frame is at 2.0
        bool sameClock;
        double want;  // music second of the down line
    };
    const Case cases[] = {
        {"before its frame", false, 1.99, true, 1.99 - InputRecorder::kJudgedLeadSeconds},
        {"after its frame", false, 2.01, true, 2.0},
        {"before a release in its frame", true, 1.99, true, 2.0},
        {"on another clock", false, 1.99, false, 2.0},
    };
    for (const Case& c : cases) {
        test::TempDir dir;
        const auto file = dir / "rec.txt";
        InputRecorder recorder;
        std::string error;
        ASSERT_TRUE(recorder.Open(file, &error)) << error;
        recorder.SetJudgedElsewhere(true);
        Beats beats, other;
        recorder.SetBeatClock(&beats);
        InputState input;
        auto frame = [&](double musicSecond) {
            test::RecordWholeFrame(recorder, input, 0, beats.start + musicSecond);
        };
        input.Press(KeyCode::Space, 900u);
        frame(1.5);
        if (!c.releasedInFrame) {
            input.Release(KeyCode::Space);
            frame(1.6);
        } else {
            input.Release(KeyCode::Space);
        }
        recorder.NoteJudgedElsewhere(KeyCode::Space, 1000u, 7.0, c.sameClock ? &beats : &other,
                                     c.judgedAt);
        input.Press(KeyCode::Space, 1000u);
        frame(2.0);
        ASSERT_TRUE(recorder.Close());
        auto text = files::ReadFile(file);
        auto script = InputScript::Parse(text.value_or(""), &error);
        ASSERT_TRUE(script) << error;
        const std::vector<ScriptEvent>& events = script->blocks.at(0).events;
        ASSERT_EQ(events.size(), 3u) << c.name << "\n" << *text;
        const ScriptEvent& press = events.back();
        ASSERT_TRUE(press.down && press.judged) << c.name << "\n" << *text;
        EXPECT_EQ(*press.judged, 7.0) << c.name;
        EXPECT_NEAR(beats.FrameTimeOfBeat(press.at, press.offset).value() - beats.start, c.want,
                    1e-9)
            << c.name << "\n"
            << *text;
    }
}

// Old scripts stay valid; a judged second goes only with a press, once.
TEST(InputRecorder, TheJudgedFieldParsesOnlyOnPresses) {
    struct Case {
        const char* line;
        std::optional<double> judged;  // nullopt: the line is refused
        double age = -1;
    };
    const Case cases[] = {
        {"at 1 down Space judged 1.5", 1.5},
        {"beat 3 -0.01 down Space age 0.004 judged -0.25", -0.25, 0.004},
        {"beat 3 down Space judged 2e-7 age 0", 2e-7, 0},
        {"at 1 up Space judged 1", std::nullopt},
        {"at 1 tap Space judged 1", std::nullopt},
        {"at 1 down Space judged", std::nullopt},
        {"at 1 down Space judged soon", std::nullopt},
        {"at 1 down Space judged inf", std::nullopt},
        {"at 1 down Space judged 1 judged 2", std::nullopt},
        {"at 1 down Space age 0.1 age 0.2", std::nullopt},
        {"at 1 down Space later 1", std::nullopt},
    };
    for (const Case& c : cases) {
        std::string error;
        auto script = InputScript::Parse(c.line, &error);
        if (!c.judged) {
            EXPECT_FALSE(script) << c.line;
            EXPECT_TRUE(error.starts_with("line 1: ")) << c.line << ": " << error;
            continue;
        }
        ASSERT_TRUE(script) << c.line << ": " << error;
        const ScriptEvent& e = script->blocks.at(0).events.at(0);
        EXPECT_EQ(e.judged, c.judged) << c.line;
        EXPECT_EQ(e.age, c.age) << c.line;
    }
    std::string error;
    auto old = InputScript::Parse("beat 4 +0.260000000 down X age 0.012\n", &error);
    ASSERT_TRUE(old) << error;
    EXPECT_FALSE(old->blocks[0].events[0].judged);
}

// Each axis is written when a frame leaves it changed, and reads back as the same float at the
// same time; a malformed axis line is refused with its line number.
TEST(InputRecorder, AxisChangesReadBackExactly) {
    test::TempDir dir;
    const auto file = dir / "rec.txt";
    InputRecorder recorder;
    std::string error;
    ASSERT_TRUE(recorder.Open(file, &error)) << error;
    Beats beats;
    InputState input;
    auto frame = [&](double now) { test::RecordWholeFrame(recorder, input, 2, now); };
    input.SetAxis(3, -0.25f);
    frame(2.5);  // before the music: seconds since the scene began
    recorder.SetBeatClock(&beats);
    input.SetAxis(1, 1.0f / 3);
    input.SetAxis(1, 0.8f);  // only where the frame left it counts
    frame(11.0);
    frame(11.1);  // nothing changed
    input.SetAxis(1, 0.1f);
    input.SetAxis(6, -1);
    input.Press(KeyCode::Space);
    frame(11.2);
    input.SetAxis(1, 0);
    frame(11.3);
    ASSERT_TRUE(recorder.Close());
    auto text = files::ReadFile(file);
    ASSERT_TRUE(text);
    auto script = InputScript::Parse(*text, &error);
    ASSERT_TRUE(script) << error << "\n" << *text;
    struct Want {
        int axis;  // 0: the press
        float value;
        double at;  // frame time
    };
    const Want want[] = {{3, -0.25f, 2.5}, {1, 0.8f, 11.0}, {1, 0.1f, 11.2},
                         {6, -1, 11.2},    {0, 0, 11.2},    {1, 0, 11.3}};
    const std::vector<ScriptEvent>& events = script->blocks.at(0).events;
    ASSERT_EQ(events.size(), std::size(want)) << *text;
    for (size_t i = 0; i < events.size(); ++i) {
        const ScriptEvent& e = events[i];
        EXPECT_EQ(e.axis, want[i].axis) << i << "\n" << *text;
        EXPECT_EQ(e.value, want[i].value) << i;
        EXPECT_EQ(e.key == KeyCode::Space, want[i].axis == 0) << i;
        const double at = e.timing == ScriptEvent::Timing::Seconds
                              ? 2 + e.at
                              : beats.FrameTimeOfBeat(e.at, e.offset).value();
        EXPECT_NEAR(at, want[i].at, 1e-9) << i;
    }

    struct Bad {
        const char* line;
        const char* error;
    };
    const Bad bad[] = {
        {"at 1 axis JoyAxis1", "line 2: expected axis <JoyAxisN> <value>"},
        {"at 1 axis JoyAxis1 0.5 judged 3", "line 2: expected axis <JoyAxisN> <value>"},
        {"at 1 axis JoyAxis0 0.5", "line 2: unknown axis 'JoyAxis0'"},
        {"at 1 axis JoyAxis8 0.5", "line 2: unknown axis 'JoyAxis8'"},
        {"at 1 axis Space 0.5", "line 2: unknown axis 'Space'"},
        {"beat 2 -0.1 axis JoyAxis2 1.5", "line 2: expected an axis value from -1 to 1"},
        {"at 1 axis JoyAxis2 nan", "line 2: expected an axis value from -1 to 1"},
        {"at 1 axis JoyAxis2 0.5x", "line 2: expected an axis value from -1 to 1"},
    };
    for (const Bad& b : bad) {
        std::string why;
        EXPECT_FALSE(InputScript::Parse(std::string("# a stick\n") + b.line, &why)) << b.line;
        EXPECT_EQ(why, b.error) << b.line;
    }
}

TEST(InputRecorder, AFileThatCannotBeWrittenIsReported) {
    InputRecorder recorder;
    std::string error;
    EXPECT_FALSE(recorder.Open("/nonexistent-folder/rec.txt", &error));
    EXPECT_NE(error.find("/nonexistent-folder/rec.txt"), std::string::npos) << error;
}

}  // namespace
}  // namespace lumo
