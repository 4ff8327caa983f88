// A terminated headless run quits as a windowed one does: quit hooks run and progress and
// preferences are written before the process ends.
#include "support/test_support.h"

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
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

// Reads the log afresh on each call, so it can be polled while the child process is still writing.
bool Logged(const std::filesystem::path& log, const std::string& text) {
    for (const std::string& m : test::LogMessages(log)) {
        if (m.find(text) != std::string::npos) return true;
    }
    return false;
}

TEST(QuitSignal, TermAndIntInAHeadlessRunAreANormalQuit) {
    for (int signal : {SIGTERM, SIGINT}) {
        SCOPED_TRACE(signal);
        test::TempDir dir;
        const auto log = dir / "log.jsonl";
        // argv below points into these strings, so the vector must not change or go away before
        // the spawn.
        std::vector<std::string> args = {LUMO_EXE,      "--headless", "--scene",
                                         "StageSelect", "--data-dir", dir.Path().string(),
                                         "--log-json",  log.string()};
        std::vector<char*> argv;
        for (std::string& a : args)
            argv.push_back(a.data());
        // posix_spawn finds the end of the arguments by this null pointer.
        argv.push_back(nullptr);
        pid_t pid = 0;
        ASSERT_EQ(::posix_spawn(&pid, LUMO_EXE, nullptr, nullptr, argv.data(), environ), 0);

        // Running frames once the first scene has loaded and been saved after.
        auto deadline = std::chrono::steady_clock::now() + 60s;
        while (!Logged(log, "Saved data to") && std::chrono::steady_clock::now() < deadline)
            std::this_thread::sleep_for(50ms);
        // The save message can come before the frame loop is under way, so the run gets a little
        // longer before the signal.
        std::this_thread::sleep_for(300ms);
        ASSERT_EQ(::kill(pid, signal), 0);

        int status = 0;
        pid_t done = 0;
        deadline = std::chrono::steady_clock::now() + 30s;
        // With WNOHANG, waitpid gives 0 while the child still runs and its pid once it has ended,
        // so the loop can stop at the deadline instead of blocking.
        while ((done = ::waitpid(pid, &status, WNOHANG)) == 0 &&
               std::chrono::steady_clock::now() < deadline)
            std::this_thread::sleep_for(20ms);
        // A child that ignores the signal is killed and reaped here, so it does not outlive the
        // test.
        if (done == 0) {
            ::kill(pid, SIGKILL);
            ::waitpid(pid, &status, 0);
            FAIL() << "still running after the signal";
        }
        // A process that dies of the signal's default action has no exit status; only one that
        // returned or called exit passes.
        ASSERT_TRUE(WIFEXITED(status)) << "ended by the signal instead of quitting";
        EXPECT_EQ(WEXITSTATUS(status), 0);

        std::vector<std::string> messages = test::LogMessages(log);
        // The message count stands for not found, which the ASSERT_LT below turns into a failure.
        size_t quitAt = messages.size();
        for (size_t i = 0; i < messages.size(); ++i) {
            if (messages[i].find("termination signal") != std::string::npos) {
                quitAt = i;
                break;
            }
        }
        ASSERT_LT(quitAt, messages.size());
        bool savedAfter = false;
        // The search starts at the signal's message because a save was already logged during
        // startup; only a later one shows that quitting saved.
        for (size_t i = quitAt; i < messages.size(); ++i) {
            savedAfter = savedAfter || messages[i].find("Saved data to") != std::string::npos;
        }
        EXPECT_TRUE(savedAfter) << "progress saved at quit";
        EXPECT_TRUE(std::filesystem::exists(dir / "config" / "prefs.json"));
    }
}

}  // namespace
}  // namespace lumo
