#include "platform/app/app_options.h"

#include <CLI/CLI.hpp>

#include <charconv>
#include <iostream>

namespace lumo {

namespace {

std::optional<ScreenshotRequest> ParseScreenshot(const std::string& text) {
    size_t colon = text.find(':');
    if (colon == std::string::npos || colon == 0 || colon + 1 == text.size()) return std::nullopt;
    ScreenshotRequest r;
    const char* first = text.data();
    auto [ptr, ec] = std::from_chars(first, first + colon, r.at);
    if (ec != std::errc() || ptr != first + colon || r.at < 0) return std::nullopt;
    r.path = text.substr(colon + 1);
    return r;
}

}  // namespace

std::optional<AppOptions> ParseCommandLine(int argc, const char* const* argv, int* exitCode) {
    AppOptions o;
    for (int i = 0; i < argc; ++i)
        o.arguments.emplace_back(argv[i]);

    CLI::App cli{"Lumo: a one-button rhythm game.", "lumo"};
    std::vector<std::string> shots;
    std::vector<std::string> files;
    std::string resolution;
    cli.add_flag("--headless", o.headless, "Run without a window or sound device");
    cli.add_flag("--virtual-time", o.virtualTime,
                 "Advance time in fixed frame steps as fast as possible (landing exactly on "
                 "scripted input, screenshots and --seconds)");
    cli.add_option("--frame-step", o.frameStep, "Seconds per virtual frame (default 1/60)")
        ->check(CLI::Range(0.0001, 1.0));
    cli.add_option("--scene", o.scene, "Start in the named scene");
    cli.add_flag("--list-scenes", o.listScenes, "Print the scene names and exit");
    cli.add_option("--seconds", o.seconds,
                   "Quit after S seconds of (virtual) time, as a normal quit would");
    cli.add_option(
           "--screenshot-at", shots,
           "SECONDS:FILE.png - write what the player sees at that time (repeatable; a headless run "
           "without --seconds quits after the last one)")
        ->allow_extra_args(false);
    cli.add_option("--data-dir", o.dataDir, "Keep saves, preferences and cache under DIR");
    cli.add_option("--log-json", o.logJson, "Also write the log as JSON lines to FILE");
    cli.add_option("--input-script", o.inputScript, "Play scripted input from FILE");
    cli.add_option("--audio-capture", o.audioCapture,
                   "Write everything played to FILE.wav (headless virtual time)");
    cli.add_option("--frame-stats", o.frameStats,
                   "Write frame times and main-thread work per scene to FILE (JSON) at quit");
    cli.add_option("--engine", o.engine,
                   "Audio engine for this run only: default, portable or custom")
        ->check(CLI::IsMember({"default", "portable", "custom"}));
    cli.add_option("--resolution", resolution, "WIDTHxHEIGHT of the window or headless picture");
    cli.add_option("remix", files, "A .riq remix archive to play");

    try {
        cli.parse(argc, argv);
    } catch (const CLI::ParseError& e) {
        *exitCode = cli.exit(e, std::cout, std::cerr);
        return std::nullopt;
    }
    for (const std::string& s : shots) {
        auto r = ParseScreenshot(s);
        if (!r) {
            std::cerr << "--screenshot-at: expected SECONDS:FILE.png, got '" << s << "'\n";
            *exitCode = 2;
            return std::nullopt;
        }
        o.screenshots.push_back(*r);
    }
    if (!resolution.empty()) {
        int w = 0, h = 0;
        if (std::sscanf(resolution.c_str(), "%dx%d", &w, &h) != 2 || w < 16 || h < 16 ||
            w > 16384 || h > 16384) {
            std::cerr << "--resolution: expected WIDTHxHEIGHT, got '" << resolution << "'\n";
            *exitCode = 2;
            return std::nullopt;
        }
        o.width = w;
        o.height = h;
    }
    if (!o.audioCapture.empty() && !(o.headless && o.virtualTime)) {
        std::cerr << "--audio-capture needs --headless --virtual-time\n";
        *exitCode = 2;
        return std::nullopt;
    }
    *exitCode = 0;
    return o;
}

}  // namespace lumo
