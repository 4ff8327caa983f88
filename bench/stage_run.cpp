// Wall time of a whole stage (and its hand-over to the results) played headless in virtual
// time, with a tap exactly on every target, for each stage in turn. Goal: under 3 s each.
//
//   bench_stage_run [Stage [input-script]]   default: every stage with its committed perfect run

#include "platform/app/app.h"
#include "platform/log/log.h"
#include "scenes/register_game.h"

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

struct StageRun {
    const char* scene;
    const char* script;  // under tests/data/
    double seconds;      // past the end of the music and the results' load
};

constexpr StageRun kStages[] = {
    {"VezozeDera", "vezoze_dera/perfect_run.txt", 112},          // music 109 s, results +2.4 s
    {"DozederAdadovi", "dozeder_adadovi/perfect_run.txt", 112},  // music 105.5 s, results +3 s
    {"VezeVovEvode", "veze_vov_evode/perfect_run.txt", 95},      // music 89.4 s, results +2.8 s
};

int Run(const StageRun& stage, const std::string& script) {
    const fs::path data = fs::temp_directory_path() / "lumo_bench_stage_run";
    fs::remove_all(data);
    const std::string secondsText = std::to_string(stage.seconds);
    std::vector<const char*> args = {
        "lumo",       "--headless", "--virtual-time",   "--engine",     "portable",
        "--scene",    stage.scene,  "--input-script",   script.c_str(), "--data-dir",
        data.c_str(), "--seconds",  secondsText.c_str()};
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
    const std::string resultsLine =
        std::string("Loading scene: ") + stage.scene + "Judgement (async)";
    for (const std::string& m : capture.Messages()) {
        if (m.rfind("Hits: ", 0) == 0) score = m;
        if (m == resultsLine) results = true;
    }
    std::printf("%s run: %.0f s of play in %.3f s of wall time (goal: under 3 s) %s\n", stage.scene,
                stage.seconds, wall, wall < 3 ? "ok" : "SLOW");
    std::printf("  %s; results scene %s\n", score.c_str(), results ? "requested" : "NOT requested");
    fs::remove_all(data);
    return code;
}

}  // namespace

int main(int argc, char** argv) {
    const fs::path tests = fs::path(__FILE__).parent_path().parent_path() / "tests/data";
    int code = 0;
    for (const StageRun& stage : kStages) {
        if (argc > 1 && std::string(argv[1]) != stage.scene) continue;
        const std::string script = argc > 2 ? argv[2] : (tests / stage.script).string();
        if (int c = Run(stage, script); c != 0) code = c;
    }
    return code;
}
