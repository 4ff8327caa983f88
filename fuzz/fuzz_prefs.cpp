// The preferences reader on arbitrary file contents: it never crashes, and what it keeps saves
// and loads back the same.
#include "platform/log/log.h"
#include "platform/prefs/prefs.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include <unistd.h>

namespace {

// The folder is chosen and created once, on the first call; the process id in its name keeps
// fuzzers running side by side out of each other's files.
std::filesystem::path Folder() {
    static const std::filesystem::path folder = [] {
        auto base = std::filesystem::exists("/dev/shm") ? std::filesystem::path("/dev/shm")
                                                        : std::filesystem::temp_directory_path();
        auto f = base / ("lumo-fuzz-prefs-" + std::to_string(::getpid()));
        std::filesystem::create_directories(f);
        return f;
    }();
    return folder;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    lumo::log::SetTerminal(false);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::filesystem::path folder = Folder();
    std::error_code ec;
    // A fresh folder each time: corrupt files are kept aside beside the file.
    std::filesystem::remove_all(folder, ec);
    // remove_all deleted the folder itself, and Folder() creates it only on its first call, so it
    // has to be made again before fopen.
    std::filesystem::create_directories(folder, ec);
    const std::filesystem::path file = folder / "prefs.json";
    if (FILE* f = std::fopen(file.c_str(), "wb")) {
        std::fwrite(data, 1, size, f);
        std::fclose(f);
    }
    lumo::Prefs prefs(file);
    // The result does not stop the run: the getters below are exercised after a refused load too,
    // with -7 and "none" as their fallbacks.
    const bool loaded = prefs.Load();
    const int volume = prefs.GetInt("Volume", -7);
    const float flt = prefs.GetFloat("Volume", -7);
    const std::string text = prefs.GetString("DeviceId", "none");
    if (!prefs.Save()) return 0;
    lumo::Prefs again(file);
    if (!again.Load()) std::abort();
    if (again.GetInt("Volume", -7) != volume || again.GetString("DeviceId", "none") != text)
        std::abort();
    // NaN never equals itself, so this also demands that GetFloat does not return one.
    if (again.GetFloat("Volume", -7) != flt) std::abort();
    (void)loaded;
    return 0;
}
