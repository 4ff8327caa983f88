// File operations over POSIX calls: the temporary-file-and-rename steps need fsync and
// rename-without-replace, which <filesystem> does not offer.

#include "platform/files/files.h"

#include <fmt/format.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <system_error>
#include <utility>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace lumo::files {
namespace {

constexpr size_t kChunk = 64 * 1024;
constexpr mode_t kNewFileMode = 0644;

bool Fail(std::string* error, std::string message) {
    if (error != nullptr) {
        *error = std::move(message);
    }
    return false;
}

std::string Reason(int code) {
    return std::system_category().message(code);
}

bool FailErrno(std::string* error, std::string_view what, const Path& path, int code) {
    return Fail(error, fmt::format("cannot {} {}: {}", what, path.string(), Reason(code)));
}

class Fd {
public:
    explicit Fd(int fd = -1) : fd_(fd) {}
    ~Fd() { Close(); }
    Fd(const Fd&) = delete;
    Fd& operator=(const Fd&) = delete;
    Fd& operator=(Fd&& other) noexcept {
        if (this != &other) {
            Close();
            fd_ = std::exchange(other.fd_, -1);
        }
        return *this;
    }
    int Get() const { return fd_; }
    bool Valid() const { return fd_ >= 0; }
    // The result of close() matters for written files: it can report a failed write.
    int Close() {
        int result = 0;
        if (fd_ >= 0) {
            result = ::close(fd_);
            fd_ = -1;
        }
        return result;
    }

private:
    int fd_;
};

Path Folder(const Path& path) {
    Path parent = path.parent_path();
    return parent.empty() ? Path(".") : parent;
}

bool WriteAll(int fd, std::string_view bytes) {
    while (!bytes.empty()) {
        ssize_t written = ::write(fd, bytes.data(), bytes.size());
        if (written < 0) {
            if (errno == EINTR) {
                continue;
            }
            return false;
        }
        bytes.remove_prefix(static_cast<size_t>(written));
    }
    return true;
}

// Best effort: a rename is durable only once its folder is flushed, but some file systems
// refuse fsync on folders, and the rename itself has already happened.
void SyncFolder(const Path& path) {
    Fd dir(::open(Folder(path).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (dir.Valid()) {
        ::fsync(dir.Get());
    }
}

struct TempFile {
    Fd fd;
    Path path;
};

// A new, empty, uniquely named file "<beside>.tmp-XXXXXX" in the folder of `beside`.
bool MakeTemp(const Path& beside, TempFile& temp, std::string* error) {
    std::string pattern = beside.string() + ".tmp-XXXXXX";
    int fd = ::mkostemp(pattern.data(), O_CLOEXEC);
    if (fd < 0) {
        return FailErrno(error, "create a temporary file for", beside, errno);
    }
    temp.fd = Fd(fd);
    temp.path = pattern;
    return true;
}

// Finishes a temporary file: flushed and closed. Removes it on failure.
bool FinishTemp(TempFile& temp, std::string* error) {
    if (::fsync(temp.fd.Get()) != 0 || temp.fd.Close() != 0) {
        int code = errno;
        ::unlink(temp.path.c_str());
        return FailErrno(error, "write", temp.path, code);
    }
    return true;
}

// Copies the regular file `from` into a finished temporary file beside `beside`.
bool CopyIntoTemp(const Path& from, const Path& beside, TempFile& temp, std::string* error) {
    // Non-blocking: a FIFO is refused below instead of waited on.
    Fd source(::open(from.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK));
    if (!source.Valid()) {
        return FailErrno(error, "open", from, errno);
    }
    struct stat info {};
    if (::fstat(source.Get(), &info) != 0) {
        return FailErrno(error, "read", from, errno);
    }
    if (!S_ISREG(info.st_mode)) {
        return Fail(error, fmt::format("{} is not a regular file", from.string()));
    }
    if (!MakeTemp(beside, temp, error)) {
        return false;
    }
    ::fchmod(temp.fd.Get(), info.st_mode & 07777);
    std::string buffer(kChunk, '\0');
    for (;;) {
        ssize_t got = ::read(source.Get(), buffer.data(), buffer.size());
        if (got < 0 && errno == EINTR) {
            continue;
        }
        if (got < 0) {
            int code = errno;
            ::unlink(temp.path.c_str());
            return FailErrno(error, "read", from, code);
        }
        if (got == 0) {
            break;
        }
        if (!WriteAll(temp.fd.Get(), std::string_view(buffer.data(), static_cast<size_t>(got)))) {
            int code = errno;
            ::unlink(temp.path.c_str());
            return FailErrno(error, "write", temp.path, code);
        }
    }
    return FinishTemp(temp, error);
}

// rename() that fails with EEXIST instead of replacing `to`. Returns 0 or an errno value.
int RenameNoReplace(const Path& from, const Path& to) {
    if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0) {
        return 0;
    }
    int code = errno;
    if (code != EINVAL && code != ENOSYS) {
        return code;
    }
    // The file system has no such rename; a check first is the best it allows.
    struct stat info {};
    if (::lstat(to.c_str(), &info) == 0) {
        return EEXIST;
    }
    return ::rename(from.c_str(), to.c_str()) == 0 ? 0 : errno;
}

// Puts a finished temporary file in its place; removes it when that fails.
bool PlaceTemp(const Path& temp, const Path& to, bool overwrite, std::string* error) {
    int code = 0;
    if (overwrite) {
        code = ::rename(temp.c_str(), to.c_str()) == 0 ? 0 : errno;
    } else {
        code = RenameNoReplace(temp, to);
    }
    if (code != 0) {
        ::unlink(temp.c_str());
        if (code == EEXIST) {
            return Fail(error, fmt::format("{} already exists", to.string()));
        }
        return FailErrno(error, "write", to, code);
    }
    SyncFolder(to);
    return true;
}

bool Present(const Path& path, struct stat& info) {
    return ::lstat(path.c_str(), &info) == 0;
}

// Moves `source` over `destination` when they may be on different file systems.
bool MoveOver(const Path& source, const Path& destination, std::string* error) {
    if (::rename(source.c_str(), destination.c_str()) == 0) {
        SyncFolder(destination);
        SyncFolder(source);
        return true;
    }
    int code = errno;
    if (code != EXDEV) {
        return Fail(error, fmt::format("cannot rename {} to {}: {}", source.string(),
                                       destination.string(), Reason(code)));
    }
    TempFile temp;
    if (!CopyIntoTemp(source, destination, temp, error) ||
        !PlaceTemp(temp.path, destination, true, error)) {
        return false;
    }
    if (::unlink(source.c_str()) != 0) {
        return FailErrno(error, "delete (after copying it) the file", source, errno);
    }
    return true;
}

}  // namespace

std::optional<std::string> ReadFile(const Path& path, std::string* error, size_t maxBytes) {
    // Non-blocking, so a FIFO in the place of a file cannot hang the caller in open().
    Fd fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK));
    if (!fd.Valid()) {
        FailErrno(error, "open", path, errno);
        return std::nullopt;
    }
    struct stat info {};
    if (::fstat(fd.Get(), &info) != 0) {
        FailErrno(error, "read", path, errno);
        return std::nullopt;
    }
    if (S_ISDIR(info.st_mode)) {
        Fail(error, fmt::format("{} is a directory", path.string()));
        return std::nullopt;
    }
    if (!S_ISREG(info.st_mode)) {
        Fail(error, fmt::format("{} is not a regular file", path.string()));
        return std::nullopt;
    }
    auto tooLarge = [&] {
        Fail(error, fmt::format("{} is larger than {} bytes", path.string(), maxBytes));
        return std::nullopt;
    };
    if (static_cast<uintmax_t>(info.st_size) > maxBytes) {
        return tooLarge();
    }
    std::string bytes;
    bytes.reserve(static_cast<size_t>(info.st_size));
    // The size may change while reading, and kernel files report none: the limit holds on
    // what arrives.
    std::string buffer(kChunk, '\0');
    for (;;) {
        ssize_t got = ::read(fd.Get(), buffer.data(), buffer.size());
        if (got < 0 && errno == EINTR) {
            continue;
        }
        if (got < 0) {
            FailErrno(error, "read", path, errno);
            return std::nullopt;
        }
        if (got == 0) {
            break;
        }
        if (static_cast<size_t>(got) > maxBytes - bytes.size()) {
            return tooLarge();
        }
        bytes.append(buffer.data(), static_cast<size_t>(got));
    }
    return bytes;
}

std::optional<std::string> ReadPrefix(const Path& path, size_t bytes, std::string* error) {
    Fd fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK));
    if (!fd.Valid()) {
        FailErrno(error, "open", path, errno);
        return std::nullopt;
    }
    struct stat info {};
    if (::fstat(fd.Get(), &info) != 0 || !S_ISREG(info.st_mode)) {
        Fail(error, fmt::format("{} is not a regular file", path.string()));
        return std::nullopt;
    }
    std::string head(bytes, '\0');
    size_t got = 0;
    while (got < bytes) {
        ssize_t n = ::read(fd.Get(), head.data() + got, bytes - got);
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n < 0) {
            FailErrno(error, "read", path, errno);
            return std::nullopt;
        }
        if (n == 0) {
            break;
        }
        got += static_cast<size_t>(n);
    }
    head.resize(got);
    return head;
}

bool WriteFile(const Path& path, std::string_view bytes, std::string* error) {
    Fd fd(::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666));
    if (!fd.Valid()) {
        return FailErrno(error, "open", path, errno);
    }
    if (!WriteAll(fd.Get(), bytes) || fd.Close() != 0) {
        return FailErrno(error, "write", path, errno);
    }
    return true;
}

bool WriteAtomic(const Path& path, std::string_view bytes, std::string* error) {
    TempFile temp;
    if (!MakeTemp(path, temp, error)) {
        return false;
    }
    struct stat info {};
    mode_t mode =
        Present(path, info) && S_ISREG(info.st_mode) ? (info.st_mode & 07777) : kNewFileMode;
    ::fchmod(temp.fd.Get(), mode);
    if (!WriteAll(temp.fd.Get(), bytes)) {
        int code = errno;
        ::unlink(temp.path.c_str());
        return FailErrno(error, "write", temp.path, code);
    }
    return FinishTemp(temp, error) && PlaceTemp(temp.path, path, true, error);
}

bool Replace(const Path& source, const Path& destination, const Path& backup, std::string* error) {
    struct stat info {};
    if (!Present(source, info)) {
        return FailErrno(error, "replace with", source, errno);
    }
    if (S_ISDIR(info.st_mode)) {
        return Fail(error, fmt::format("{} is a directory", source.string()));
    }
    if (Present(destination, info)) {
        if (S_ISDIR(info.st_mode)) {
            return Fail(error, fmt::format("{} is a directory", destination.string()));
        }
        // The backup is made beside its final name and renamed into place, so the destination
        // never moves and an older backup is replaced in one step.
        TempFile temp;
        if (!MakeTemp(backup, temp, error)) {
            return false;
        }
        temp.fd.Close();
        ::unlink(temp.path.c_str());
        if (::link(destination.c_str(), temp.path.c_str()) != 0) {
            // No hard links here (another file system, or none supported): copy instead.
            if (!CopyIntoTemp(destination, backup, temp, error)) {
                return false;
            }
        }
        // A save cut short between its two renames leaves the backup a link of the file itself;
        // renaming one link over another of the same file does nothing and would leave the
        // temporary name behind.
        struct stat backupInfo {};
        struct stat destinationInfo {};
        if (Present(backup, backupInfo) && Present(destination, destinationInfo) &&
            backupInfo.st_dev == destinationInfo.st_dev &&
            backupInfo.st_ino == destinationInfo.st_ino) {
            ::unlink(temp.path.c_str());
        } else if (!PlaceTemp(temp.path, backup, true, error)) {
            return false;
        }
    }
    return MoveOver(source, destination, error);
}

bool Copy(const Path& from, const Path& to, bool overwrite, std::string* error) {
    struct stat info {};
    if (!overwrite && Present(to, info)) {
        return Fail(error, fmt::format("{} already exists", to.string()));
    }
    TempFile temp;
    return CopyIntoTemp(from, to, temp, error) && PlaceTemp(temp.path, to, overwrite, error);
}

bool Move(const Path& from, const Path& to, std::string* error) {
    struct stat info {};
    if (!Present(from, info)) {
        return FailErrno(error, "move", from, errno);
    }
    int code = RenameNoReplace(from, to);
    if (code == 0) {
        SyncFolder(to);
        SyncFolder(from);
        return true;
    }
    if (code == EEXIST) {
        return Fail(error, fmt::format("{} already exists", to.string()));
    }
    if (code != EXDEV) {
        return Fail(error, fmt::format("cannot move {} to {}: {}", from.string(), to.string(),
                                       Reason(code)));
    }
    if (!Copy(from, to, false, error)) {
        return false;
    }
    if (::unlink(from.c_str()) != 0) {
        return FailErrno(error, "delete (after copying it) the file", from, errno);
    }
    return true;
}

bool Delete(const Path& path, std::string* error) {
    if (::unlink(path.c_str()) != 0) {
        return FailErrno(error, "delete", path, errno);
    }
    return true;
}

bool Exists(const Path& path) {
    std::error_code ec;
    return std::filesystem::exists(path, ec);
}

EntryKind KindOf(const Path& path) {
    struct stat info {};
    if (!Present(path, info)) {
        return EntryKind::Missing;
    }
    if (S_ISREG(info.st_mode)) {
        return EntryKind::Regular;
    }
    if (S_ISDIR(info.st_mode)) {
        return EntryKind::Directory;
    }
    if (S_ISLNK(info.st_mode)) {
        return EntryKind::Symlink;
    }
    return EntryKind::Other;
}

int RemoveStaleTemps(const Path& file) {
    // The exact shape mkostemp gives them, so nothing else of the player's is touched.
    const std::string prefix = file.filename().string() + ".tmp-";
    constexpr size_t kRandomChars = 6;
    int removed = 0;
    for (const Path& entry : ListDirectory(Folder(file))) {
        std::string name = entry.filename().string();
        if (name.size() != prefix.size() + kRandomChars ||
            name.compare(0, prefix.size(), prefix) != 0) {
            continue;
        }
        if (KindOf(entry) == EntryKind::Regular && ::unlink(entry.c_str()) == 0) {
            ++removed;
        }
    }
    return removed;
}

bool IsDirectory(const Path& path) {
    std::error_code ec;
    return std::filesystem::is_directory(path, ec);
}

bool CreateDirectories(const Path& path, std::string* error) {
    std::error_code ec;
    std::filesystem::create_directories(path, ec);
    if (ec) {
        return Fail(error, fmt::format("cannot create folder {}: {}", path.string(), ec.message()));
    }
    // create_directories reports success when a file of that name is in the way.
    if (!IsDirectory(path)) {
        return Fail(error,
                    fmt::format("cannot create folder {}: a file is in the way", path.string()));
    }
    return true;
}

std::vector<Path> ListDirectory(const Path& path) {
    std::vector<Path> entries;
    std::error_code ec;
    std::filesystem::directory_iterator it(path, ec);
    for (; !ec && it != std::filesystem::directory_iterator(); it.increment(ec)) {
        entries.push_back(it->path());
    }
    std::sort(entries.begin(), entries.end(),
              [](const Path& a, const Path& b) { return a.filename() < b.filename(); });
    return entries;
}

std::optional<uintmax_t> FileSize(const Path& path) {
    std::error_code ec;
    uintmax_t size = std::filesystem::file_size(path, ec);
    if (ec) {
        return std::nullopt;
    }
    return size;
}

}  // namespace lumo::files
