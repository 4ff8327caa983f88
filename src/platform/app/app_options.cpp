/*
 * Turns the command line into an AppOptions, or into an exit code when there is nothing to run.
 * ParseCommandLine declares the options, looks for left-out values, lets CLI11 parse, and then
 * checks what the parser does not: finite times, screenshot requests, the picture size, remix
 * archives and the data folder. An empty result means stop with *exitCode, 0 for help and 2 for a
 * refusal; a filled one comes with 0. The checks run in sequence and the first failure ends them,
 * so a user sees one problem at a time.
 */
#include "platform/app/app_options.h"

#include "platform/files/files.h"

#include <CLI/CLI.hpp>

#include <charconv>
#include <cmath>
#include <iostream>
#include <string_view>

namespace lumo {

namespace {

// Splits at the first colon only, so the path may hold more of them: "1.5:C:/a.png" gives 1.5 and
// "C:/a.png". An empty time or an empty path is refused.
std::optional<ScreenshotRequest> ParseScreenshot(const std::string& text) {
    size_t colon = text.find(':');
    if (colon == std::string::npos || colon == 0 || colon + 1 == text.size()) return std::nullopt;
    ScreenshotRequest r;
    const char* first = text.data();
    auto [ptr, ec] = std::from_chars(first, first + colon, r.at);
    // The number must reach right up to the colon, so "1.5s:a.png" fails. from_chars also reads
    // "inf" and "nan", which could never come due, hence the finite test.
    if (ec != std::errc() || ptr != first + colon || !std::isfinite(r.at) || r.at < 0)
        return std::nullopt;
    r.path = text.substr(colon + 1);
    return r;
}

// An option's value that is itself an option means the value was left out: taking it would
// swallow that option ("--scene --data-dir DIR" would look for a scene named "--data-dir").
std::optional<std::string> MissingValue(const CLI::App& cli, int argc, const char* const* argv) {
    for (int i = 1; i < argc; ++i) {
        std::string_view arg = argv[i];
        if (arg == "--") break;
        if (!arg.starts_with("--") || arg.find('=') != std::string_view::npos) continue;
        const CLI::Option* option = cli.get_option_no_throw(std::string(arg));
        // Unknown options are left for the parser to report, and flags, which expect no value,
        // have nothing to miss.
        if (option == nullptr || option->get_expected_min() == 0) continue;
        // Only a double dash counts as another option, so "--seconds -1" passes here and is
        // refused later with a message about its range.
        if (i + 1 >= argc || std::string_view(argv[i + 1]).starts_with("--")) {
            return std::string(arg) + " needs a value";
        }
        ++i;
    }
    return std::nullopt;
}

// The first bytes of a zip archive (one with entries, or an empty one).
bool LooksLikeZip(const std::string& bytes) {
    return bytes.starts_with(std::string_view("PK\x03\x04", 4)) ||
           bytes.starts_with(std::string_view("PK\x05\x06", 4));
}

// Why a remix argument cannot be played, or nullopt when it is left to the start-up flow.
std::optional<std::string> RemixProblem(const std::string& path) {
    // Only an argument ending in ".riq" names a remix; start-up passes over the others.
    if (!std::string_view(path).ends_with(".riq")) return std::nullopt;
    // Missing paths and folders get their own messages; any other kind goes on to the read below,
    // whose error text explains a failure.
    switch (files::KindOf(path)) {
        case files::EntryKind::Missing:
            return "remix archive " + path + " does not exist";
        case files::EntryKind::Directory:
            return "remix archive " + path + " is a folder";
        default:
            break;
    }
    std::string error;
    // The header alone tells garbage from an archive.
    auto head = files::ReadPrefix(path, 4, &error);
    if (!head) return "cannot read remix archive " + path + ": " + error;
    // A file shorter than four bytes matches neither signature and is refused here as well.
    if (!LooksLikeZip(*head)) return "remix archive " + path + " is not a zip archive";
    return std::nullopt;
}

}  // namespace

std::optional<AppOptions> ParseCommandLine(int argc, const char* const* argv, int* exitCode) {
    AppOptions o;
    // Keeps the whole command line as given, program name included, whatever the parser makes of
    // it.
    for (int i = 0; i < argc; ++i)
        o.arguments.emplace_back(argv[i]);

    CLI::App cli{"Lumo: a one-button rhythm game.", "lumo"};
    // Handled before these options are read (src/main.cpp).
    cli.footer(
        "Also:\n  lumo --version              Print the version and exit\n"
        "  lumo check FILE.riq         Check a remix without playing it; exit 0 when playable");
    // These hold raw text that the parser fills through references during parse, so they must
    // outlive it; the checks further down turn them into options.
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
    // A vector option would go on taking the words after its value. Limited to one per use,
    // "--screenshot-at 2:a.png song.riq" leaves song.riq to be the remix.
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
    cli.add_option("--frame-log", o.frameLog,
                   "Write a line per frame (main-thread work, resident memory, pictures kept) to "
                   "FILE (CSV) at quit");
    cli.add_option("--engine", o.engine,
                   "Audio engine for this run only: default, portable or custom")
        ->check(CLI::IsMember({"default", "portable", "custom"}));
    cli.add_flag("--autoplay", o.autoplay,
                 "Stages press each of their targets themselves, exactly on the beat (this run "
                 "only)");
    cli.add_option("--record-input", o.recordInput,
                   "Write every press and release of the run to FILE as an input script");
    cli.add_option("--resolution", resolution, "WIDTHxHEIGHT of the window or headless picture");
    cli.add_option("remix", files, "A .riq remix archive to play");

    auto refuse = [&](const std::string& message) -> std::optional<AppOptions> {
        std::cerr << "lumo: " << message << "\n";
        *exitCode = 2;
        return std::nullopt;
    };
    // Comes after the declarations, because it asks cli which options take a value, and before
    // parse, which would accept the next option as that value.
    if (auto missing = MissingValue(cli, argc, argv)) return refuse(*missing);
    try {
        cli.parse(argc, argv);
    } catch (const CLI::ParseError& e) {
        // --help ends well; every refusal ends with one code.
        *exitCode = cli.exit(e, std::cout, std::cerr) == 0 ? 0 : 2;
        return std::nullopt;
    }
    // A run told to stop at a time it can never reach would never end.
    if (cli.count("--seconds") > 0 && (!std::isfinite(o.seconds) || o.seconds < 0)) {
        return refuse("--seconds: expected a number of seconds >= 0, got '" +
                      cli.get_option("--seconds")->as<std::string>() + "'");
    }
    // NaN is neither below nor above a limit, so a range comparison alone does not catch it.
    if (!std::isfinite(o.frameStep) || o.frameStep <= 0) {
        return refuse("--frame-step: expected a number of seconds in [0.0001, 1]");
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
        // Both numbers must be read: "1280x720" gives 2, while "1280" gives 1 and is refused. Each
        // side may be 16 to 16384, limits included.
        if (std::sscanf(resolution.c_str(), "%dx%d", &w, &h) != 2 || w < 16 || h < 16 ||
            w > 16384 || h > 16384) {
            std::cerr << "--resolution: expected WIDTHxHEIGHT, got '" << resolution << "'\n";
            *exitCode = 2;
            return std::nullopt;
        }
        o.width = w;
        o.height = h;
    }
    // The archives are only checked here; their names reach the caller through o.arguments.
    for (const std::string& file : files) {
        if (auto problem = RemixProblem(file)) return refuse(*problem);
    }
    if (!o.dataDir.empty()) {
        // Here rather than at start-up: a run that could save nothing must not start.
        std::string error;
        // This really creates the folders, and a failure ends the run, whereas App::Boot only
        // warns about one.
        if (!files::Paths::UnderRoot(o.dataDir).CreateAll(&error)) {
            return refuse("--data-dir " + o.dataDir + ": " + error);
        }
    }
    // App::Boot opens a capture output only in headless runs, and virtual time gives it exact
    // frame times to render up to.
    if (!o.audioCapture.empty() && !(o.headless && o.virtualTime)) {
        std::cerr << "--audio-capture needs --headless --virtual-time\n";
        *exitCode = 2;
        return std::nullopt;
    }
    *exitCode = 0;
    return o;
}

}  // namespace lumo
