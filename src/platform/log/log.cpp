/*
 * Stamps each message with frame and wall-clock time, then passes it to the terminal, a file of
 * JSON lines and the live captures. One process-wide Sinks object holds these outputs, and its
 * mutex serializes writing, switching outputs and registering captures. The frame context lives in
 * atomics, so publishing it needs no lock. A capture owns its record store, while the sinks hold
 * only a weak pointer to it. Where both mutexes are held, the sinks mutex is taken first; keep
 * that order to avoid deadlock.
 */
#include "platform/log/log.h"

#include <spdlog/sinks/stdout_color_sinks.h>
#include <spdlog/spdlog.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <fstream>
#include <mutex>

namespace lumo::log {

struct detail::CaptureState {
    mutable std::mutex mutex;
    std::vector<Record> records;
};

namespace {

struct Sinks {
    std::mutex mutex;
    bool terminal = true;
    std::shared_ptr<spdlog::logger> console;
    std::ofstream json;
    std::vector<std::weak_ptr<detail::CaptureState>> captures;
};

Sinks& GetSinks() {
    // Created on first use, so logging also works while other static objects are still being
    // constructed.
    static Sinks sinks;
    return sinks;
}

// Two independent relaxed atomics: they order no other memory, and the two values are not updated
// as one unit.
std::atomic<int64_t> gFrame{0};
std::atomic<double> gFrameTime{0};

spdlog::level::level_enum ToSpd(Level level) {
    switch (level) {
        case Level::Debug:
            return spdlog::level::debug;
        case Level::Info:
            return spdlog::level::info;
        case Level::Warning:
            return spdlog::level::warn;
        case Level::Error:
            return spdlog::level::err;
    }
    return spdlog::level::info;
}

}  // namespace

std::string_view LevelName(Level level) {
    switch (level) {
        case Level::Debug:
            return "debug";
        case Level::Info:
            return "info";
        case Level::Warning:
            return "warning";
        case Level::Error:
            return "error";
    }
    return "info";
}

void SetFrameContext(int64_t frame, double frameTime) {
    gFrame.store(frame, std::memory_order_relaxed);
    gFrameTime.store(frameTime, std::memory_order_relaxed);
}

void Write(Level level, std::string message) {
    // Filled before the lock is taken, so with several threads the lines may not be in strict
    // wallTime order.
    Record record;
    record.level = level;
    record.frame = gFrame.load(std::memory_order_relaxed);
    record.frameTime = gFrameTime.load(std::memory_order_relaxed);
    record.wallTime =
        std::chrono::duration<double>(std::chrono::system_clock::now().time_since_epoch()).count();
    record.message = std::move(message);

    Sinks& sinks = GetSinks();
    std::lock_guard lock(sinks.mutex);
    if (sinks.terminal) {
        // Made once, at the first terminal message, because spdlog throws when a logger name is
        // registered twice. The _st logger has no locking of its own and relies on sinks.mutex.
        if (!sinks.console) {
            sinks.console = spdlog::stderr_color_st("lumo");
            sinks.console->set_pattern("[%H:%M:%S.%e] [%^%l%$] %v");
        }
        // Passing the message as an argument keeps any braces in it from being read as
        // placeholders. Debug records stop here because spdlog's default level is info.
        sinks.console->log(ToSpd(level), "{}", record.message);
    }
    if (sinks.json.is_open()) {
        nlohmann::json line = {{"level", LevelName(level)},
                               {"message", record.message},
                               {"frame", record.frame},
                               {"frameTime", record.frameTime},
                               {"wallTime", record.wallTime}};
        // An indent of -1 gives compact output, and newlines inside a message are escaped, so one
        // record stays on one line. Invalid UTF-8 is replaced rather than throwing.
        sinks.json << line.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace) << '\n';
        // Flushed per record so that the last lines survive if the process crashes.
        sinks.json.flush();
    }
    for (auto it = sinks.captures.begin(); it != sinks.captures.end();) {
        // The shared pointer keeps the store alive while it is appended to; expired entries are
        // dropped along the way.
        if (auto state = it->lock()) {
            std::lock_guard captureLock(state->mutex);
            state->records.push_back(record);
            ++it;
        } else {
            it = sinks.captures.erase(it);
        }
    }
}

void SetTerminal(bool enabled) {
    Sinks& sinks = GetSinks();
    std::lock_guard lock(sinks.mutex);
    sinks.terminal = enabled;
}

bool OpenJsonFile(const std::string& path) {
    {
        Sinks& sinks = GetSinks();
        std::lock_guard lock(sinks.mutex);
        // The old file is closed first, so if opening the new one fails there is no JSON output at
        // all.
        if (sinks.json.is_open()) sinks.json.close();
        sinks.json.open(path, std::ios::out | std::ios::trunc);
        if (sinks.json.is_open()) return true;
    }
    // Must stay outside the block above: Error goes through Write, which locks the same
    // non-recursive mutex.
    Error("Cannot open log file: {0}", path);
    return false;
}

void CloseJsonFile() {
    Sinks& sinks = GetSinks();
    std::lock_guard lock(sinks.mutex);
    if (sinks.json.is_open()) sinks.json.close();
}

Capture::Capture() : state_(std::make_shared<detail::CaptureState>()) {
    Sinks& sinks = GetSinks();
    std::lock_guard lock(sinks.mutex);
    sinks.captures.push_back(state_);
}

Capture::~Capture() {
    Sinks& sinks = GetSinks();
    std::lock_guard lock(sinks.mutex);
    // Matches by identity, so nested captures are unaffected by the end of this one.
    std::erase_if(sinks.captures, [&](const std::weak_ptr<detail::CaptureState>& w) {
        auto s = w.lock();
        return !s || s == state_;
    });
}

std::vector<Record> Capture::Records() const {
    // Returns a copy made under the lock, so the caller can read it while other threads keep
    // logging.
    std::lock_guard lock(state_->mutex);
    return state_->records;
}

std::vector<std::string> Capture::Messages() const {
    std::lock_guard lock(state_->mutex);
    std::vector<std::string> out;
    out.reserve(state_->records.size());
    for (const Record& r : state_->records)
        out.push_back(r.message);
    return out;
}

bool Capture::Contains(std::string_view message) const {
    // Takes no lock here because Count locks the same non-recursive mutex. The match is on the
    // whole message, not a part of it.
    return Count(message) > 0;
}

bool Capture::Contains(Level level, std::string_view message) const {
    std::lock_guard lock(state_->mutex);
    return std::any_of(state_->records.begin(), state_->records.end(),
                       [&](const Record& r) { return r.level == level && r.message == message; });
}

size_t Capture::Count(std::string_view message) const {
    std::lock_guard lock(state_->mutex);
    return static_cast<size_t>(
        std::count_if(state_->records.begin(), state_->records.end(),
                      [&](const Record& r) { return r.message == message; }));
}

void Capture::Clear() {
    std::lock_guard lock(state_->mutex);
    state_->records.clear();
}

}  // namespace lumo::log
