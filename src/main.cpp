// The `lumo` executable.
#include "platform/app/app.h"
#include "scenes/register_game.h"

#include <iostream>

int main(int argc, char** argv) {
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
