// Cold start of the real `lumo` executable: wall time from launching the process, with a fresh
// data folder (no preferences, no save), to the first frame of the logo scene written out,
// which needs every picture of that frame drawn. Also the whole run, quitting included.
// Goal: the first frame of the logo within 1 s.
//
//   bench_cold_start [runs]   default 5, headless; with LUMO_BENCH_DISPLAY=:N also in a window
//                             on that X display (portable sound engine)

#include "platform/json/json.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

double Now() {
    return std::chrono::duration<double>(std::chrono::system_clock::now().time_since_epoch())
        .count();
}

// The log line of the first screenshot, read back from the JSON lines the run wrote.
std::optional<double> ScreenshotWallTime(const fs::path& log) {
    std::ifstream in(log);
    std::string line;
    while (std::getline(in, line)) {
        auto json = lumo::ParseJson(line);
        if (!json) continue;
        const lumo::JsonValue* message = json->Find("message");
        const lumo::JsonValue* wall = json->Find("wallTime");
        if (message != nullptr && wall != nullptr &&
            message->text.rfind("Screenshot written", 0) == 0)
            return wall->number;
    }
    return std::nullopt;
}

struct Run {
    double firstFrame = -1;
    double total = -1;
};

Run RunOnce(const fs::path& exe, const fs::path& dir, const std::string& display, int index) {
    const fs::path data = dir / ("data" + std::to_string(index));
    fs::remove_all(data);
    const fs::path log = dir / ("log" + std::to_string(index) + ".jsonl");
    const fs::path shot = dir / ("first" + std::to_string(index) + ".png");
    std::string command;
    if (display.empty()) {
        command = "'" + exe.string() + "' --headless --virtual-time";
    } else {
        // A window does not quit after its last screenshot by itself.
        command = "DISPLAY=" + display + " '" + exe.string() + "' --engine portable --seconds 0.5";
    }
    command += " --data-dir '" + data.string() + "' --log-json '" + log.string() +
               "' --screenshot-at 0:'" + shot.string() + "' > /dev/null 2>&1";
    Run r;
    const double start = Now();
    const int status = std::system(command.c_str());
    r.total = Now() - start;
    if (status != 0) {
        std::fprintf(stderr, "run %d failed (status %d): %s\n", index, status, command.c_str());
        return r;
    }
    if (auto at = ScreenshotWallTime(log)) r.firstFrame = *at - start;
    return r;
}

void Report(const char* what, std::vector<Run> runs) {
    std::vector<double> first, total;
    for (const Run& r : runs) {
        if (r.firstFrame >= 0) first.push_back(r.firstFrame);
        total.push_back(r.total);
    }
    if (first.empty()) {
        std::printf("%s: no run reached its first frame\n", what);
        return;
    }
    std::sort(first.begin(), first.end());
    std::sort(total.begin(), total.end());
    std::printf("%s: first logo frame  best %.3f s  median %.3f s  worst %.3f s  (%zu runs)\n",
                what, first.front(), first[first.size() / 2], first.back(), first.size());
    std::printf("%s: whole run to exit best %.3f s  median %.3f s  worst %.3f s\n", what,
                total.front(), total[total.size() / 2], total.back());
    std::printf("%s: goal first frame < 1 s: %s\n", what,
                first[first.size() / 2] < 1.0 ? "met" : "NOT met");
}

}  // namespace

int main(int argc, char** argv) {
    const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 5;
    std::setvbuf(stdout, nullptr, _IOLBF, 0);
    std::error_code ec;
    const fs::path self = fs::read_symlink("/proc/self/exe", ec);
    // bench/bench_cold_start beside src/lumo in the build folder.
    const fs::path exe = self.parent_path().parent_path() / "src" / "lumo";
    if (ec || !fs::exists(exe)) {
        std::fprintf(stderr, "cannot find the lumo executable at %s\n", exe.string().c_str());
        return 1;
    }
    const fs::path dir = fs::temp_directory_path() / "lumo_bench_cold_start";
    fs::create_directories(dir);

    std::vector<Run> headless;
    for (int i = 0; i < runs; ++i) {
        headless.push_back(RunOnce(exe, dir, "", i));
        std::printf("headless run %d: first frame %.3f s, whole run %.3f s\n", i,
                    headless.back().firstFrame, headless.back().total);
    }
    Report("headless", headless);

    if (const char* display = std::getenv("LUMO_BENCH_DISPLAY"); display && *display) {
        std::vector<Run> windowed;
        for (int i = 0; i < runs; ++i) {
            windowed.push_back(RunOnce(exe, dir, display, 100 + i));
            std::printf("windowed run %d: first frame %.3f s, whole run %.3f s\n", i,
                        windowed.back().firstFrame, windowed.back().total);
        }
        Report("windowed", windowed);
    }
    fs::remove_all(dir, ec);
    return 0;
}
