#pragma once
// The command line of the `lumo` executable.

#include <optional>
#include <string>
#include <vector>

namespace lumo {

struct ScreenshotRequest {
    double at = 0;
    std::string path;
};

struct AppOptions {
    bool headless = false;
    bool virtualTime = false;
    double frameStep = 1.0 / 60.0;  // virtual time
    std::string scene;              // start here instead of the game's first scene
    bool listScenes = false;
    double seconds = -1;  // quit after this much (virtual) time; negative: never
    std::vector<ScreenshotRequest> screenshots;
    std::string dataDir;
    std::string logJson;
    std::string inputScript;
    std::string audioCapture;
    std::string frameStats;   // JSON file of frame times per scene, written at quit
    std::string frameLog;     // CSV file, a line per frame (work, memory, pictures), at quit
    std::string engine;       // "", "default", "portable" or "custom"
    bool autoplay = false;    // stages press their own targets; for this run only
    std::string recordInput;  // every press and release, written as an input script
    int width = 0;            // --resolution; 0: from the preferences
    int height = 0;
    std::vector<std::string> arguments;  // as given, program name first
};

// Nullopt when the program should end at once with *exitCode (--help, a bad option).
std::optional<AppOptions> ParseCommandLine(int argc, const char* const* argv, int* exitCode);

}  // namespace lumo
