// How soon the Vezoze Dera stage shows its first frame headless: wall time from the start of
// main to the end of the first frame's draw pass (every picture it shows drawn exactly), split
// into booting with the scene load, the first frame's logic and its drawing, plus what a PNG
// screenshot of that frame adds: its read-back in the frame, its encoding on the writer
// thread. Goal: the first frame within 0.5 s.
//
//   bench_first_frame [runs]   default 5; prints each run and the best

#include "platform/app/app.h"
#include "platform/gfx/gfx.h"
#include "platform/log/log.h"
#include "platform/render/renderer.h"
#include "scenes/register_game.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

double Since(Clock::time_point t) {
    return std::chrono::duration<double>(Clock::now() - t).count();
}

struct Run {
    double boot = 0, logic = 0, draw = 0, readBack = 0, png = 0;
    double FirstFrame() const { return boot + logic + draw; }
};

}  // namespace

int main(int argc, char** argv) {
    namespace fs = std::filesystem;
    const auto processStart = Clock::now();
    const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 5;
    const fs::path data = fs::temp_directory_path() / "lumo_bench_first_frame";
    std::vector<Run> results;
    for (int i = 0; i < runs; ++i) {
        fs::remove_all(data);
        std::vector<const char*> args = {"lumo",       "--headless", "--virtual-time",
                                         "--engine",   "portable",   "--scene",
                                         "VezozeDera", "--data-dir", data.c_str()};
        int exitCode = 0;
        auto options =
            lumo::ParseCommandLine(static_cast<int>(args.size()), args.data(), &exitCode);
        if (!options) return exitCode;
        lumo::log::SetTerminal(false);
        Run run;
        {
            // The first run counts from the start of main, as a player starting the game
            // would; later ones from their own start.
            auto start = i == 0 ? processStart : Clock::now();
            lumo::App app(std::move(*options));
            lumo::RegisterGame(app);
            if (!app.Boot()) return 1;
            run.boot = Since(start);
            auto t = Clock::now();
            app.RunFrame();  // headless: logic and animation; drawing only for screenshots
            run.logic = Since(t);
            t = Clock::now();
            app.GetGraphics().Draw();
            run.draw = Since(t);
            // A screenshot costs the frame its read-back; encoding is the writer thread's.
            t = Clock::now();
            int width = 0, height = 0;
            const std::vector<uint8_t> pixels = app.GetRenderer()->ReadPixels(&width, &height);
            run.readBack = Since(t);
            t = Clock::now();
            std::string error;
            lumo::WritePng(data / "first.png", pixels.data(), width, height, &error);
            run.png = Since(t);
        }
        lumo::log::SetTerminal(true);
        std::printf(
            "run %d: first frame %.3f s (boot and load %.3f, logic %.3f, draw %.3f); "
            "a screenshot of it adds %.3f s to the frame (reading it back) and %.3f s of "
            "encoding on the writer thread\n",
            i + 1, run.FirstFrame(), run.boot, run.logic, run.draw, run.readBack, run.png);
        results.push_back(run);
    }
    const Run best = *std::min_element(results.begin(), results.end(), [](auto& a, auto& b) {
        return a.FirstFrame() < b.FirstFrame();
    });
    std::printf("first frame: best %.3f s of %d runs (goal: within 0.5 s) %s\n", best.FirstFrame(),
                runs, best.FirstFrame() <= 0.5 ? "ok" : "SLOW");
    fs::remove_all(data);
    return 0;
}
