/*
 * Reads the two known entries of a remix zip into memory, with a size limit on each.
 * ReadRemixArchive opens the zip and calls ReadEntry for the document and then for the song; a
 * missing entry is left empty for the caller to judge, while a failed read gives up the whole
 * archive. The zip handles are held by unique_ptr, so early returns close them too.
 */
#include "remix/riq_archive.h"

#include <fmt/format.h>
#include <zip.h>

#include <memory>
#include <string_view>
#include <system_error>

namespace lumo::remix {

namespace {

struct ArchiveCloser {
    // zip_discard closes without writing anything back, which is all a read-only archive needs.
    void operator()(zip_t* z) const { zip_discard(z); }
};
struct EntryCloser {
    void operator()(zip_file_t* f) const { zip_fclose(f); }
};

// When zip_open fails there is no archive to ask for a message, only a code. The text belongs to
// the zip_error_t, so it is copied into a string before zip_error_fini releases it.
std::string ZipError(int code) {
    zip_error_t e;
    zip_error_init_with_code(&e, code);
    std::string text = zip_error_strerror(&e);
    zip_error_fini(&e);
    return text;
}

// The entry read whole, never more than `limit` bytes: the size in the header may lie, so the
// read stops one byte past the limit either way.
bool ReadEntry(zip_t* archive, const char* name, size_t limit, std::optional<std::string>& out,
               std::string* error) {
    const zip_int64_t index = zip_name_locate(archive, name, 0);
    if (index < 0) return true;  // absent: the caller decides what that means
    zip_stat_t st;
    zip_stat_init(&st);
    // A declared size over the limit is refused before unpacking. If the size is unknown, the
    // count in the read loop decides.
    if (zip_stat_index(archive, static_cast<zip_uint64_t>(index), 0, &st) == 0 &&
        (st.valid & ZIP_STAT_SIZE) && st.size > limit) {
        if (error)
            *error = fmt::format("\"{0}\" would unpack to {1} bytes, more than the {2} allowed",
                                 name, st.size, limit);
        return false;
    }
    std::unique_ptr<zip_file_t, EntryCloser> file(
        zip_fopen_index(archive, static_cast<zip_uint64_t>(index), 0));
    if (!file) {
        if (error) *error = fmt::format("cannot open \"{0}\": {1}", name, zip_strerror(archive));
        return false;
    }
    std::string bytes;
    if ((st.valid & ZIP_STAT_SIZE) && st.size <= limit) bytes.reserve(static_cast<size_t>(st.size));
    char buffer[64 * 1024];
    for (;;) {
        const zip_int64_t n = zip_fread(file.get(), buffer, sizeof buffer);
        if (n < 0) {
            if (error)
                *error = fmt::format("cannot read \"{0}\": {1}", name,
                                     zip_error_strerror(zip_file_get_error(file.get())));
            return false;
        }
        if (n == 0) break;
        // Tested before appending, so `bytes` never grows past the limit. An entry of exactly
        // `limit` bytes passes: the next read returns 0 and ends the loop.
        if (bytes.size() + static_cast<size_t>(n) > limit) {
            if (error)
                *error =
                    fmt::format("\"{0}\" unpacks to more than the {1} bytes allowed", name, limit);
            return false;
        }
        bytes.append(buffer, static_cast<size_t>(n));
    }
    out = std::move(bytes);
    return true;
}

}  // namespace

bool IsRemixPath(std::string_view path) {
    return path.ends_with(".riq");
}

std::optional<RemixArchive> ReadRemixArchive(const std::filesystem::path& path,
                                             std::string* error) {
    std::error_code ec;
    // zip_open would block on a FIFO and fail obscurely on a folder.
    if (!std::filesystem::is_regular_file(path, ec)) {
        if (error)
            *error = std::filesystem::exists(path, ec) ? "not a regular file" : "no such file";
        return std::nullopt;
    }
    int code = 0;
    std::unique_ptr<zip_t, ArchiveCloser> archive(zip_open(path.c_str(), ZIP_RDONLY, &code));
    if (!archive) {
        if (error) *error = "not a readable zip archive (" + ZipError(code) + ")";
        return std::nullopt;
    }
    RemixArchive result;
    // The song is not read once the document has failed, so `error` keeps the first reason.
    if (!ReadEntry(archive.get(), kDocumentEntry, kMaxDocumentBytes, result.document, error) ||
        !ReadEntry(archive.get(), kSongEntry, kMaxSongBytes, result.song, error)) {
        return std::nullopt;
    }
    return result;
}

}  // namespace lumo::remix
