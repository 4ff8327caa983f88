// The `lumo` executable.
#include "platform/app/app.h"
#include "remix/remix_check.h"
#include "scenes/register_game.h"
#include "scenes/startup/version.h"

#include <iostream>
#include <string_view>

int main(int argc, char** argv) {
    // Answered before anything starts, so it works without a display or sound.
    for (int i = 1; i < argc; ++i) {
        if (std::string_view(argv[i]) == "--version") {
            std::cout << lumo::Version::text() << '\n';
            return 0;
        }
    }
    // `lumo check FILE.riq`: validates a remix without playing it.
    if (argc >= 2 && std::string_view(argv[1]) == "check") {
        if (argc != 3) {
            std::cerr << "usage: lumo check FILE.riq\n";
            return 2;
        }
        return lumo::remix::RunCheck(argv[2]);
    }
    int exitCode = 0;
    auto options = lumo::ParseCommandLine(argc, argv, &exitCode);
    if (!options) return exitCode;
    lumo::App app(std::move(*options));
    lumo::RegisterGame(app);
    if (app.Options().listScenes) {
        for (const std::string& name : app.Scenes().Names())
            std::cout << name << '\n';
        return 0;
    }
    return app.Run();
}
