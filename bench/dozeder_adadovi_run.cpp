// Wall time of a whole Dozeder Adadovi stage (and its hand-over to the results) played headless
// in virtual time, with a tap exactly on every bounce. Goal: under 3 s.
//
//   bench_dozeder_adadovi_run [input-script]   default: tests/data/dozeder_adadovi/perfect_run.txt

#include "platform/app/app.h"
#include "platform/log/log.h"
#include "scenes/register_game.h"

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

int main(int argc, char** argv) {
    namespace fs = std::filesystem;
    const fs::path source = fs::path(__FILE__).parent_path().parent_path();
    const std::string script =
        argc > 1 ? argv[1] : (source / "tests/data/dozeder_adadovi/perfect_run.txt").string();
    const fs::path data = fs::temp_directory_path() / "lumo_bench_dozeder_adadovi_run";
    fs::remove_all(data);

    const double seconds = 112;  // the music ends at 105.5 s; the results load 3 s later
    const std::string secondsText = std::to_string(seconds);
    std::vector<const char*> args = {
        "lumo",       "--headless",     "--virtual-time",   "--engine",     "portable",
        "--scene",    "DozederAdadovi", "--input-script",   script.c_str(), "--data-dir",
        data.c_str(), "--seconds",      secondsText.c_str()};
    int exitCode = 0;
    auto options = lumo::ParseCommandLine(static_cast<int>(args.size()), args.data(), &exitCode);
    if (!options) return exitCode;

    lumo::log::SetTerminal(false);
    lumo::log::Capture capture;
    const auto start = std::chrono::steady_clock::now();
    int code = 0;
    {
        lumo::App app(std::move(*options));
        lumo::RegisterGame(app);
        code = app.Run();
    }
    const double wall =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    lumo::log::SetTerminal(true);

    std::string score = "(no score line)";
    bool results = false;
    for (const std::string& m : capture.Messages()) {
        if (m.rfind("Hits: ", 0) == 0) score = m;
        if (m == "Loading scene: DozederAdadoviJudgement (async)") results = true;
    }
    std::printf("Dozeder Adadovi run: %.0f s of play in %.3f s of wall time (goal: under 3 s) %s\n",
                seconds, wall, wall < 3 ? "ok" : "SLOW");
    std::printf("  %s; results scene %s\n", score.c_str(), results ? "requested" : "NOT requested");
    fs::remove_all(data);
    return code;
}
