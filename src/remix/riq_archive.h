#pragma once
// Reading a remix archive: a zip with "remix.json" and "song.ogg", looked up by exact name;
// other entries are ignored. Nothing is written anywhere: the song stays in memory.

#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>

namespace lumo::remix {

inline constexpr const char* kDocumentEntry = "remix.json";
inline constexpr const char* kSongEntry = "song.ogg";
// Past these an entry is refused unread, whatever its header claims: a small archive must not
// be able to exhaust memory. A 10-minute song at a high Vorbis quality is well under the limit.
inline constexpr size_t kMaxDocumentBytes = size_t{16} << 20;
inline constexpr size_t kMaxSongBytes = size_t{64} << 20;

struct RemixArchive {
    std::optional<std::string> document;  // nullopt: no "remix.json" entry
    std::optional<std::string> song;      // nullopt: no "song.ogg" entry
};

// Opens and reads the archive; it is closed again on every path. nullopt with the reason in
// `error` when the file cannot be opened, is not a zip archive, or an entry cannot be read or
// is over its limit.
std::optional<RemixArchive> ReadRemixArchive(const std::filesystem::path& path, std::string* error);

// The path names a remix: it ends in ".riq", exactly (case matters).
bool IsRemixPath(std::string_view path);

}  // namespace lumo::remix
