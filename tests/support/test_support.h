#pragma once
// Helpers shared by tests: temporary folders and running the real executable.

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace lumo::test {

// A fresh folder under the system temp dir, removed when this goes away.
class TempDir {
public:
    TempDir();
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;
    const std::filesystem::path& Path() const { return path_; }
    std::filesystem::path operator/(const std::string& name) const { return path_ / name; }
    // Writes a text file in this folder and returns its path.
    std::filesystem::path Write(const std::string& name, const std::string& text) const;

private:
    std::filesystem::path path_;
};

struct ProcessResult {
    int exitCode = -1;
    std::string output;  // stdout and stderr together
    double wallSeconds = 0;
};

// Runs the `lumo` executable of this build with the given arguments.
ProcessResult RunLumo(const std::vector<std::string>& arguments);

// Straight RGBA rows of a PNG file; empty when it cannot be read.
struct Image {
    int width = 0;
    int height = 0;
    std::vector<uint8_t> rgba;
    const uint8_t* At(int x, int y) const {
        return &rgba[(static_cast<size_t>(y) * width + x) * 4];
    }
};
Image ReadPng(const std::filesystem::path& path);

// One line of a JSON-lines log written by --log-json. A line that is not a JSON object
// comes back with an empty level and the raw line as its message.
struct LogLine {
    std::string level;
    std::string message;
    double frameTime = 0;  // the frame clock when it was written
};
std::vector<LogLine> LogLines(const std::filesystem::path& jsonLines);

// Reads a JSON-lines log written by --log-json; each element is one line's "message".
std::vector<std::string> LogMessages(const std::filesystem::path& jsonLines);

}  // namespace lumo::test
