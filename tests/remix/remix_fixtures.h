#pragma once
// Remix archives made at test time: with the zip command and with libzip, songs from the
// freedesktop sound theme.

#include <zip.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <utility>
#include <vector>

namespace lumo::test {

inline const std::filesystem::path kThemeSounds = "/usr/share/sounds/freedesktop/stereo";

inline std::filesystem::path ThemeSong(const char* name = "bell.oga") {
    return kThemeSounds / name;
}

inline std::string ReadBytes(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

inline void WriteBytes(const std::filesystem::path& path, const std::string& bytes) {
    std::filesystem::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << bytes;
}

inline std::string Quote(const std::filesystem::path& p) {
    return "'" + p.string() + "'";
}

// Runs `zip` in `folder` over the named members (paths relative to it). Options such as "-0"
// (stored) or "-9" (deflated) go in `options`. True when zip succeeded.
inline bool ZipCommand(const std::filesystem::path& folder, const std::filesystem::path& archive,
                       const std::string& options, const std::vector<std::string>& members) {
    std::string command = "cd " + Quote(folder) + " && zip -q -X " + options + " " + Quote(archive);
    for (const std::string& m : members)
        command += " '" + m + "'";
    return std::system(command.c_str()) == 0;
}

// An archive written by libzip: entries by name (a name ending in "/" is a folder), deflated
// unless `store`.
inline bool LibzipArchive(const std::filesystem::path& archive,
                          const std::vector<std::pair<std::string, std::string>>& entries,
                          bool store = false) {
    std::filesystem::remove(archive);
    int code = 0;
    zip_t* z = zip_open(archive.c_str(), ZIP_CREATE | ZIP_EXCL, &code);
    if (z == nullptr) return false;
    for (const auto& [name, bytes] : entries) {
        zip_int64_t index;
        if (!name.empty() && name.back() == '/') {
            index = zip_dir_add(z, name.c_str(), ZIP_FL_ENC_UTF_8);
        } else {
            void* copy = std::malloc(bytes.size() + 1);
            std::memcpy(copy, bytes.data(), bytes.size());
            zip_source_t* source = zip_source_buffer(z, copy, bytes.size(), 1);
            index = zip_file_add(z, name.c_str(), source, ZIP_FL_ENC_UTF_8);
            if (index >= 0)
                zip_set_file_compression(z, static_cast<zip_uint64_t>(index),
                                         store ? ZIP_CM_STORE : ZIP_CM_DEFLATE, 9);
        }
        if (index < 0) {
            zip_discard(z);
            return false;
        }
    }
    return zip_close(z) == 0;
}

inline const char* kSmallRemix = R"({"bpm": 120, "firstBeatOffset": 0.5, "musicVolume": 50,
  "entities": [{"beat": 0, "dataModel": "vezozeDera/nail"},
               {"beat": 1, "dataModel": "vezozeDera/nail"}]})";

}  // namespace lumo::test
