// Presses judged on the engine's own input thread reach the recording through the hand-over.
#include "platform/input/input_recorder.h"
#include "platform/input/recorder_test_util.h"

#include "platform/files/files.h"
#include "support/test_support.h"

#include <gtest/gtest.h>

#include <atomic>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace lumo {
namespace {

class JudgedElsewhere : public ::testing::Test {
protected:
    void SetUp() override {
        std::string error;
        ASSERT_TRUE(recorder.Open(file, &error)) << error;
        recorder.SetJudgedElsewhere(true);
    }

    // One frame of the game: input arrives, is recorded, the frame ends.
    void Frame(double now) { test::RecordWholeFrame(recorder, input, 0, now); }

    // Hands a judgement over from a thread of its own, as the engine's input thread does.
    void HandOver(KeyCode key, uint32_t ticks, double second) {
        std::thread([&] { recorder.NoteJudgedElsewhere(key, ticks, second); }).join();
    }

    std::vector<ScriptEvent> Events() {
        EXPECT_TRUE(recorder.Close());
        std::string error;
        auto text = files::ReadFile(file);
        if (!text) return {};
        auto script = InputScript::Parse(*text, &error);
        EXPECT_TRUE(script) << error << "\n" << *text;
        if (!script || script->blocks.empty()) return {};
        return script->blocks[0].events;
    }

    std::optional<std::string> Written() { return files::ReadFile(file); }

    test::TempDir dir;
    std::filesystem::path file = dir / "rec.txt";
    InputRecorder recorder;
    InputState input;
};

// The cases the pairing must tell apart, in one run so each can steal from the next: a
// judgement handed before its frame, one handed after its frame ended, two presses of a key
// within one frame (the frame and its replay know one), and a press no one judged.
TEST_F(JudgedElsewhere, ThreadedHandOverPairsEachJudgementWithItsPress) {
    HandOver(KeyCode::Space, 995, 1.25);
    input.Press(KeyCode::Space, 1000u);
    Frame(1.0);
    input.Release(KeyCode::Space);
    Frame(1.1);

    // Read by the frame first, judged later: its line waits for the judgement.
    input.Press(KeyCode::Space, 2000u);
    Frame(2.0);
    EXPECT_EQ(Written()->find("down"), Written()->rfind("down")) << *Written();
    HandOver(KeyCode::Space, 2003, 2.5);
    Frame(2.016);
    input.Release(KeyCode::Space);
    Frame(2.1);

    // Tapped twice within a frame; the second judgement comes after the frame, and must not
    // be taken by the next press, 20 ms on.
    HandOver(KeyCode::Space, 2985, 3.25);
    input.Press(KeyCode::Space, 2990u);
    input.Release(KeyCode::Space);
    input.Press(KeyCode::Space, 2990u);
    input.Release(KeyCode::Space);
    Frame(3.0);
    HandOver(KeyCode::Space, 2988, 3.3);
    input.Press(KeyCode::Space, 3010u);
    Frame(3.016);
    HandOver(KeyCode::Space, 3008, 3.5);
    input.Release(KeyCode::Space);
    Frame(3.1);

    // Never judged (a key the stage does not take): written as it is once the wait is over,
    // with what came after it still in order.
    input.Press(KeyCode::Return, 4000u);
    Frame(4.0);
    input.Release(KeyCode::Return);
    Frame(4.1);
    EXPECT_EQ(Written()->find("down Return"), std::string::npos) << "still waiting";
    Frame(4.3);
    EXPECT_NE(Written()->find("down Return"), std::string::npos) << *Written();

    const std::vector<ScriptEvent> events = Events();
    std::vector<std::optional<double>> judged;
    std::vector<KeyCode> keys;
    for (const ScriptEvent& e : events) {
        if (!e.down) continue;
        judged.push_back(e.judged);
        keys.push_back(e.key);
    }
    const std::vector<std::optional<double>> want = {1.25, 2.5, 3.25, 3.5, std::nullopt};
    EXPECT_EQ(judged, want);
    EXPECT_EQ(keys.back(), KeyCode::Return);
    ASSERT_EQ(events.size(), 10u);
    EXPECT_FALSE(events[9].down) << "the release after the waiting press stays after it";
}

// A judgement whose press the frame never read (focus went elsewhere) is not given to the next
// press of that key; a press without a device stamp takes judgements in order.
TEST_F(JudgedElsewhere, ThreadedStaleJudgementsAreDropped) {
    HandOver(KeyCode::Space, 1000, 1.0);
    input.Press(KeyCode::Space, 1500u);
    Frame(1.5);
    input.Release(KeyCode::Space);
    Frame(1.6);
    Frame(2.0);
    HandOver(KeyCode::Return, 9999, 7.0);
    input.Press(KeyCode::Return);
    Frame(2.1);
    const std::vector<ScriptEvent> events = Events();
    ASSERT_EQ(events.size(), 3u);
    EXPECT_FALSE(events[0].judged);
    EXPECT_EQ(events[2].judged, 7.0);
}

// The input thread hands judgements over while the main thread records frame after frame.
TEST_F(JudgedElsewhere, ThreadedHandOverWhileFramesAreRecorded) {
    constexpr int kPresses = 200;
    std::atomic<int> read{-1};
    std::atomic<int> handed{0};
    std::thread engine([&] {
        for (int i = 0; i < kPresses; ++i) {
            while (read.load() < i)
                std::this_thread::yield();
            recorder.NoteJudgedElsewhere(KeyCode::Space, 1000u + i * 100u + 2u, i + 0.5);
            handed.store(i + 1);
        }
    });
    for (int i = 0; i < kPresses; ++i) {
        // The previous judgement may land before, within or after the frame that read it.
        while (handed.load() < i)
            std::this_thread::yield();
        input.Press(KeyCode::Space, 1000u + i * 100u);
        read.store(i);
        Frame(i * 0.1);
        input.Release(KeyCode::Space);
        Frame(i * 0.1 + 0.05);
    }
    engine.join();
    Frame(kPresses * 0.1 + 1);
    const std::vector<ScriptEvent> events = Events();
    ASSERT_EQ(events.size(), 2u * kPresses);
    for (int i = 0; i < kPresses; ++i) {
        EXPECT_EQ(events[2 * i].judged, i + 0.5) << "press " << i;
    }
}

}  // namespace
}  // namespace lumo
