// A windowed run played with real key presses (xdotool on an Xvfb display) is recorded with
// --record-input; the recording, played headless in virtual time, is judged the same every time
// and to within a press or two of the windowed run. (Not yet exactly: the recorder reads the
// clock and the device ticks a moment apart from the engine, which moves a press that lands
// within a millisecond of a window's edge.)
#include "support/test_support.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <sstream>
#include <string>
#include <thread>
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

// The hits and score, and every judged press by kind. The count of stray presses (no target in
// reach) that the score line also gives is left out: it still differs by a few between a
// windowed run and its replay.
std::vector<std::string> ScoreLines(const std::filesystem::path& log) {
    std::vector<std::string> lines;
    for (const std::string& m : test::LogMessages(log)) {
        if (size_t score = m.find("-> Score: "); score != std::string::npos) {
            lines.push_back(m.substr(0, m.find(',')) + " " + m.substr(score));
        } else if (m.starts_with("Updated results:")) {
            lines.push_back(m);
        }
    }
    return lines;
}

TEST(InputRecorderEndToEnd, AWindowedRunReplaysHeadlessTheSameEveryTimeAndCloseToTheRun) {
    const char* display = std::getenv("LUMO_TEST_DISPLAY");
    if (!display || !*display) GTEST_SKIP() << "no X display (set LUMO_TEST_DISPLAY, e.g. an Xvfb)";
    if (std::system("command -v xdotool >/dev/null 2>&1") != 0) GTEST_SKIP() << "no xdotool";
    test::TempDir dir;
    const auto recording = dir / "recording.txt";
    const auto windowedLog = dir / "windowed.jsonl";
    std::vector<std::string> args = {LUMO_EXE,
                                     "--engine",
                                     "portable",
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
    // Keys go where the pointer is: over the window.
    const std::string x = std::string("DISPLAY=") + display + " xdotool ";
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
    const std::vector<std::string> windowed = ScoreLines(windowedLog);
    ASSERT_EQ(windowed.size(), 2u) << "the windowed run reached its score";

    const auto replayLog = dir / "replay.jsonl";
    const test::ProcessResult replay = test::RunLumo(
        {"--headless", "--virtual-time", "--engine", "portable", "--scene", "VezozeDera",
         "--input-script", recording.string(), "--log-json", replayLog.string(), "--data-dir",
         (dir / "replay").string(), "--seconds", "115"});
    ASSERT_EQ(replay.exitCode, 0) << replay.output;
    const std::vector<std::string> replayed = ScoreLines(replayLog);
    ASSERT_EQ(replayed.size(), 2u) << replay.output;

    const auto againLog = dir / "again.jsonl";
    const test::ProcessResult again = test::RunLumo(
        {"--headless", "--virtual-time", "--engine", "portable", "--scene", "VezozeDera",
         "--input-script", recording.string(), "--log-json", againLog.string(), "--data-dir",
         (dir / "again").string(), "--seconds", "115"});
    ASSERT_EQ(again.exitCode, 0) << again.output;
    EXPECT_EQ(ScoreLines(againLog), replayed) << "a replay is judged the same every time";

    // Judged presses by kind, from "Updated results: p/h/a/m (...)".
    auto kinds = [](const std::string& line) {
        std::vector<int> n;
        std::istringstream in(line.substr(line.find(':') + 1));
        for (int v; in >> v;) {
            n.push_back(v);
            if (in.peek() == '/') in.get();
        }
        return n;
    };
    const std::vector<int> w = kinds(windowed[1]);
    const std::vector<int> r = kinds(replayed[1]);
    ASSERT_EQ(w.size(), 4u) << windowed[1];
    ASSERT_EQ(r.size(), 4u) << replayed[1];
    int moved = 0;
    for (size_t i = 0; i < 4; ++i)
        moved += std::abs(w[i] - r[i]);
    RecordProperty("windowed", windowed[0] + "; " + windowed[1]);
    RecordProperty("replayed", replayed[0] + "; " + replayed[1]);
    EXPECT_LE(moved, 6) << windowed[1] << " against " << replayed[1];
}

}  // namespace
}  // namespace lumo
