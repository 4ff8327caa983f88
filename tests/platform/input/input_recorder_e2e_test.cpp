// A windowed run played with real key presses (xdotool on an Xvfb display) is recorded with
// --record-input; the recording, played headless in virtual time, is judged exactly as the
// windowed run was: the same score line and the same judgement for every press, since each
// press carries the second the windowed run judged it at. The native engine judges presses on
// its own input thread, between frames: its presses are written at the second they were judged,
// so the replay delivers each before the misses that came after it.
#include "platform/files/files.h"
#include "support/test_support.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <sstream>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace lumo {
namespace {

using namespace std::chrono_literals;

bool Logged(const std::filesystem::path& log, const std::string& text) {
    for (const std::string& m : test::LogMessages(log)) {
        if (m.find(text) != std::string::npos) return true;
    }
    return false;
}

// The score line and results, then every press the stage judged, in order.
std::vector<std::string> Judged(const std::filesystem::path& log) {
    std::vector<std::string> lines;
    std::vector<std::string> presses;
    for (const std::string& m : test::LogMessages(log)) {
        if (m.find("-> Score: ") != std::string::npos || m.starts_with("Updated results:")) {
            lines.push_back(m);
        } else if (m.starts_with("Press judged ")) {
            // Which thread judged it is the engine's business; the judgement must match.
            presses.push_back(m.substr(0, m.rfind(" on the ")));
        }
    }
    lines.insert(lines.end(), presses.begin(), presses.end());
    return lines;
}

// Presses the stage judged, and how many of them on the engine's input thread.
std::pair<int, int> JudgedPresses(const std::filesystem::path& log) {
    int all = 0, onInputThread = 0;
    for (const std::string& m : test::LogMessages(log)) {
        if (!m.starts_with("Press judged ")) continue;
        ++all;
        onInputThread += m.ends_with(" on the input thread");
    }
    return {all, onInputThread};
}

void RecordAndReplay(const std::string& engine) {
    const char* display = std::getenv("LUMO_TEST_DISPLAY");
    if (!display || !*display) GTEST_SKIP() << "no X display (set LUMO_TEST_DISPLAY, e.g. an Xvfb)";
    if (std::system("command -v xdotool >/dev/null 2>&1") != 0) GTEST_SKIP() << "no xdotool";
    test::TempDir dir;
    const auto recording = dir / "recording.txt";
    const auto windowedLog = dir / "windowed.jsonl";
    std::vector<std::string> args = {LUMO_EXE,
                                     "--engine",
                                     engine,
                                     "--scene",
                                     "VezozeDera",
                                     "--record-input",
                                     recording.string(),
                                     "--log-json",
                                     windowedLog.string(),
                                     "--data-dir",
                                     (dir / "windowed").string(),
                                     "--resolution",
                                     "640x360",
                                     "--seconds",
                                     "112"};
    std::vector<char*> argv;
    for (std::string& a : args)
        argv.push_back(a.data());
    argv.push_back(nullptr);
    std::vector<std::string> env;
    for (char** e = environ; *e; ++e) {
        if (std::string_view(*e).starts_with("DISPLAY=")) continue;
        env.emplace_back(*e);
    }
    env.push_back(std::string("DISPLAY=") + display);
    std::vector<char*> envp;
    for (std::string& e : env)
        envp.push_back(e.data());
    envp.push_back(nullptr);
    pid_t pid = 0;
    ASSERT_EQ(::posix_spawn(&pid, LUMO_EXE, nullptr, nullptr, argv.data(), envp.data()), 0);

    const auto deadline = std::chrono::steady_clock::now() + 60s;
    while (!Logged(windowedLog, "Saved data to") && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(50ms);
    // Keys go to the game's own window (the pointer over it), even with other windows open.
    const std::string x = std::string("DISPLAY=") + display + " xdotool ";
    std::system(("DISPLAY=" + std::string(display) + " timeout 10 xdotool search --sync --pid " +
                 std::to_string(pid) + " windowraise %1 windowfocus --sync %1 2>/dev/null")
                    .c_str());
    std::system((x + "mousemove 100 100").c_str());
    // Presses at the stage's pace, some on its beats and some off them, for the whole stage:
    // one xdotool for all of them, so starting it does not skew the rhythm.
    std::string presses = x;
    for (int i = 0; i < 180; ++i)
        presses += std::string(" keydown space sleep 0.04 keyup space sleep ") +
                   (i % 3 == 0 ? "0.52" : "0.46");
    std::system((presses + " 2>/dev/null").c_str());
    if (pid != 0) {
        int status = 0;
        ::waitpid(pid, &status, 0);
        ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    }
    const std::vector<std::string> windowed = Judged(windowedLog);
    ASSERT_GE(windowed.size(), 2u) << "the windowed run reached its score";
    ASSERT_NE(windowed[0].find("-> Score: "), std::string::npos) << windowed[0];
    if (engine == "default") {
        const auto [all, onInputThread] = JudgedPresses(windowedLog);
        EXPECT_GT(all, 0);
        EXPECT_EQ(onInputThread, all) << "the native engine judged every press";
    }

    // Every press the stage judged carries its second into the recording.
    auto text = files::ReadFile(recording);
    ASSERT_TRUE(text);
    int pressLines = 0, judged = 0;
    std::string unjudged;
    std::istringstream lines(*text);
    for (std::string line; std::getline(lines, line);) {
        if (!line.starts_with("beat ") || line.find(" down ") == std::string::npos) continue;
        ++pressLines;
        if (line.find(" judged ") != std::string::npos) {
            ++judged;
        } else {
            unjudged += line + "\n";
        }
    }
    EXPECT_GT(pressLines, 150);
    if (engine == "portable") {
        EXPECT_EQ(judged, pressLines) << unjudged;
    } else {
        // A judgement the input thread hands over later than a line may wait for is left out,
        // as it should be; on a loaded machine that is a rare press, not a habit.
        EXPECT_GE(judged, pressLines - pressLines / 50) << unjudged;
    }

    for (const char* name : {"replay", "again"}) {
        const auto replayLog = dir / (std::string(name) + ".jsonl");
        const test::ProcessResult replay = test::RunLumo(
            {"--headless", "--virtual-time", "--engine", "portable", "--scene", "VezozeDera",
             "--input-script", recording.string(), "--log-json", replayLog.string(), "--data-dir",
             (dir / name).string(), "--seconds", "115"});
        ASSERT_EQ(replay.exitCode, 0) << replay.output;
        const std::vector<std::string> replayed = Judged(replayLog);
        ::testing::Test::RecordProperty("windowed", windowed[0] + "; " + windowed[1]);
        ::testing::Test::RecordProperty(name, replayed.empty() ? "" : replayed[0]);
        ASSERT_EQ(replayed.size(), windowed.size()) << name;
        for (size_t i = 0; i < windowed.size(); ++i)
            EXPECT_EQ(replayed[i], windowed[i]) << name << ", line " << i;
    }
}

TEST(InputRecorderEndToEnd, AWindowedRunReplaysHeadlessToTheSameJudgements) {
    RecordAndReplay("portable");
}

TEST(InputRecorderEndToEnd, AWindowedRunOnTheNativeEngineReplaysHeadlessToTheSameJudgements) {
    const char* jack = std::getenv("LUMO_TEST_JACK");
    if (!jack || std::string(jack) != "1") GTEST_SKIP() << "no sound server (set LUMO_TEST_JACK=1)";
    RecordAndReplay("default");
}

}  // namespace
}  // namespace lumo
