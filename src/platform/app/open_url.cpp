/*
 * Logs an address and passes it to SDL; an empty one is refused before anything is logged.
 */
#include "platform/app/open_url.h"

#include "platform/app/app.h"
#include "platform/log/log.h"

#include <SDL.h>

#include <string>

namespace lumo {

bool OpenUrl(App& app, std::string_view url) {
    if (url.empty()) return false;
    log::Info("Opening {0}", url);
    if (app.Headless()) return true;
    // A string_view need not be null-terminated, and SDL takes a C string.
    const std::string text(url);
    if (SDL_OpenURL(text.c_str()) != 0) {
        log::Warning("Cannot open {0}: {1}", text, SDL_GetError());
        return false;
    }
    return true;
}

}  // namespace lumo
