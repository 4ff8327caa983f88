#pragma once
// The game's one logging facade: fixed messages at three levels, fmt-style "{0}" placeholders,
// plus a debug level for requests the game deliberately ignores (not shown on the terminal).
// Safe on any thread except the audio callback (which never logs).

#include <fmt/format.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace lumo::log {

namespace detail {
struct CaptureState;
}

enum class Level : int32_t { Info = 0, Warning = 1, Error = 2, Debug = 3 };

std::string_view LevelName(Level level);

struct Record {
    Level level = Level::Info;
    std::string message;
    int64_t frame = 0;     // frame number when written (0 before the first frame)
    double frameTime = 0;  // frame clock in seconds
    double wallTime = 0;   // seconds since the Unix epoch
};

// Writes a finished message to every sink.
void Write(Level level, std::string message);

template <class... Args>
void Debug(fmt::format_string<Args...> format, Args&&... args) {
    Write(Level::Debug, fmt::format(format, std::forward<Args>(args)...));
}
template <class... Args>
void Info(fmt::format_string<Args...> format, Args&&... args) {
    Write(Level::Info, fmt::format(format, std::forward<Args>(args)...));
}
template <class... Args>
void Warning(fmt::format_string<Args...> format, Args&&... args) {
    Write(Level::Warning, fmt::format(format, std::forward<Args>(args)...));
}
template <class... Args>
void Error(fmt::format_string<Args...> format, Args&&... args) {
    Write(Level::Error, fmt::format(format, std::forward<Args>(args)...));
}

// The frame loop publishes where it is, so every record can say when it was written.
void SetFrameContext(int64_t frame, double frameTime);

// Terminal output (stderr, human-readable). On by default.
void SetTerminal(bool enabled);

// One JSON object per line: level, message, frame, frameTime, wallTime. False when the
// file cannot be opened (an error is logged to the other sinks).
bool OpenJsonFile(const std::string& path);
void CloseJsonFile();

// Collects records while alive; tests read them back. Captures nest.
class Capture {
public:
    Capture();
    ~Capture();
    Capture(const Capture&) = delete;
    Capture& operator=(const Capture&) = delete;

    std::vector<Record> Records() const;
    std::vector<std::string> Messages() const;
    bool Contains(std::string_view message) const;
    bool Contains(Level level, std::string_view message) const;
    size_t Count(std::string_view message) const;
    void Clear();

private:
    std::shared_ptr<detail::CaptureState> state_;
};

}  // namespace lumo::log
