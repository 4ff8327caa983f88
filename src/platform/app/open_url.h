#pragma once
// Opening a web page in the desktop's browser.

#include <string_view>

namespace lumo {

class App;

// Asks the desktop to open `url` in its browser; a headless run only logs the address (nobody
// is there to see a browser). False, with a warning, when the desktop refused.
bool OpenUrl(App& app, std::string_view url);

}  // namespace lumo
