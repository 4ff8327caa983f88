#include "platform/input/input_recorder.h"

#include "platform/files/files.h"
#include "support/test_support.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace lumo {
namespace {

// Beat b is at frame time start + b / 2 (120 bpm).
class Beats : public BeatClockSource {
public:
    double start = 10;
    std::optional<double> FrameTimeOfBeat(double beat, double offset) const override {
        return start + beat * 0.5 + offset;
    }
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

TEST(InputRecorder, AFileThatCannotBeWrittenIsReported) {
    InputRecorder recorder;
    std::string error;
    EXPECT_FALSE(recorder.Open("/nonexistent-folder/rec.txt", &error));
    EXPECT_NE(error.find("/nonexistent-folder/rec.txt"), std::string::npos) << error;
}

}  // namespace
}  // namespace lumo
