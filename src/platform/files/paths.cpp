// Where the game keeps per-user data, and where it finds its assets.

#include "platform/files/files.h"

#include <cstdlib>
#include <system_error>

#ifndef LUMO_SOURCE_ASSETS
#define LUMO_SOURCE_ASSETS "assets"
#endif
#ifndef LUMO_BUILD_ASSETS
#define LUMO_BUILD_ASSETS "assets"
#endif

namespace lumo::files {
namespace {

// An XDG base directory variable counts only when it is set to an absolute path.
std::optional<Path> XdgVariable(const char* name) {
    const char* value = std::getenv(name);
    if (value == nullptr || *value == '\0') {
        return std::nullopt;
    }
    Path path(value);
    if (!path.is_absolute()) {
        return std::nullopt;
    }
    return path;
}

Path Home() {
    const char* home = std::getenv("HOME");
    if (home != nullptr && *home != '\0') {
        return Path(home);
    }
    std::error_code ec;
    Path current = std::filesystem::current_path(ec);
    return ec ? Path(".") : current;
}

// Where an installed game keeps its assets: <prefix>/share/lumo/assets beside <prefix>/bin.
std::optional<Path> InstalledAssets() {
#ifdef __linux__
    std::error_code ec;
    const Path exe = std::filesystem::read_symlink("/proc/self/exe", ec);
    if (ec || exe.empty()) return std::nullopt;
    return exe.parent_path().parent_path() / "share" / "lumo" / "assets";
#else
    return std::nullopt;
#endif
}

Path BaseDirectory(const char* variable, const Path& fallbackUnderHome) {
    if (auto xdg = XdgVariable(variable)) {
        return *xdg;
    }
    return Home() / fallbackUnderHome;
}

}  // namespace

Paths Paths::FromEnvironment() {
    Paths paths;
    paths.data = BaseDirectory("XDG_DATA_HOME", Path(".local") / "share") / "lumo";
    paths.config = BaseDirectory("XDG_CONFIG_HOME", ".config") / "lumo";
    paths.cache = BaseDirectory("XDG_CACHE_HOME", ".cache") / "lumo";
    return paths;
}

Paths Paths::UnderRoot(const Path& root) {
    Paths paths;
    paths.data = root / "data";
    paths.config = root / "config";
    paths.cache = root / "cache";
    return paths;
}

bool Paths::CreateAll(std::string* error) const {
    return CreateDirectories(data, error) && CreateDirectories(config, error) &&
           CreateDirectories(cache, error);
}

Path AssetPath(std::string_view relative) {
    Path source = Path(LUMO_SOURCE_ASSETS) / relative;
    std::vector<Path> candidates;
    const char* overrideDir = std::getenv("LUMO_ASSETS");
    if (overrideDir != nullptr && *overrideDir != '\0') {
        candidates.push_back(Path(overrideDir) / relative);
    }
    // An installed copy wins over the build and source trees it was made from.
    static const std::optional<Path> installed = InstalledAssets();
    if (installed) candidates.push_back(*installed / relative);
    candidates.push_back(Path(LUMO_BUILD_ASSETS) / relative);
    candidates.push_back(source);
    for (const Path& candidate : candidates) {
        if (Exists(candidate)) {
            return candidate;
        }
    }
    return source;
}

}  // namespace lumo::files
