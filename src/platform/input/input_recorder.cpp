#include "platform/input/input_recorder.h"

#include "platform/log/log.h"

#include <fmt/format.h>

#include <cerrno>
#include <cmath>
#include <cstring>
#include <utility>
#include <vector>

namespace lumo {

InputRecorder::~InputRecorder() {
    Close();
}

bool InputRecorder::Open(const std::filesystem::path& file, std::string* error) {
    Close();
    file_ = std::fopen(file.c_str(), "w");
    if (file_ == nullptr) {
        if (error) *error = fmt::format("cannot write {}: {}", file.string(), std::strerror(errno));
        return false;
    }
    path_ = file;
    failed_ = false;
    activeStart_ = -2;
    Write("# Recorded input: every press and release, by scene.\n");
    return true;
}

void InputRecorder::Write(const std::string& line) {
    if (file_ == nullptr || failed_) return;
    if (std::fputs(line.c_str(), file_) < 0) {
        failed_ = true;
        log::Error("Cannot write recorded input to {0}", path_.string());
    }
}

std::string InputRecorder::EventLine(double at, double sceneStart, bool down, KeyCode key,
                                     const BeatClockSource* beatClock, double age,
                                     std::optional<double> judged) {
    return EventStem(at, sceneStart, down, key, ReadBeats(beatClock), age) + JudgedSuffix(judged) +
           "\n";
}

// The shortest form that reads back as the same double, so the replay judges the same bits.
std::string InputRecorder::JudgedSuffix(std::optional<double> judged) {
    return judged ? fmt::format(" judged {}", *judged) : std::string();
}

InputRecorder::Beats InputRecorder::ReadBeats(const BeatClockSource* beatClock) {
    Beats beats;
    if (beatClock == nullptr) return beats;
    beats.beat0 = beatClock->FrameTimeOfBeat(0, 0);
    beats.perBeat = beatClock->SecondsPerBeat();
    if (!(beats.perBeat > 0)) beats.beat0.reset();
    return beats;
}

std::string InputRecorder::EventStem(double at, double sceneStart, bool down, KeyCode key,
                                     const Beats& beats, double age) {
    const char* action = down ? "down" : "up";
    const std::string stamp = down && age >= 0 ? fmt::format(" age {:.3f}", age) : "";
    if (beats.beat0) {
        // The music second of the event, kept exact as a whole beat plus seconds.
        const double second = at - *beats.beat0;
        const double beat = std::floor(second / beats.perBeat);
        const double offset = second - beat * beats.perBeat;
        return fmt::format("beat {} {:+.9f} {} {}{}", beat, offset, action, KeyName(key), stamp);
    }
    return fmt::format("at {:.9f} {} {}", std::max(0.0, at - sceneStart), action, KeyName(key));
}

void InputRecorder::Record(const Frame& frame) {
    EndFrame();
    if (file_ == nullptr || frame.input == nullptr) return;
    if (frame.sceneStart != activeStart_) {
        activeStart_ = frame.sceneStart;
        Write(fmt::format("scene {}\n", frame.scene));
    }
    struct Event {
        bool down;
        KeyCode key;
        double age;
    };
    std::vector<Event> events;
    const InputState& input = *frame.input;
    for (int32_t k = 1; k < static_cast<int32_t>(KeyCode::Count); ++k) {
        const KeyCode key = static_cast<KeyCode>(k);
        const bool down = input.GetKeyDown(key);
        const bool up = input.GetKeyUp(key);
        if (!down && !up) continue;
        if (KeyName(key) == "None") continue;
        double age = -1;
        if (down && frame.pressAge) {
            if (auto a = frame.pressAge(input, key, frame.context)) age = *a;
        }
        if (down && up) {
            // Held now: it was let go, then pressed again; else pressed and let go.
            if (input.GetKey(key)) {
                events.push_back({false, key, -1});
                events.push_back({true, key, age});
            } else {
                events.push_back({true, key, age});
                events.push_back({false, key, -1});
            }
        } else {
            events.push_back({down, key, down ? age : -1});
        }
    }
    if (events.empty()) return;
    // One reading of the music for the frame: its events keep their order.
    const Beats beats = ReadBeats(beatClock_);
    for (const Event& e : events) {
        pending_.push_back({EventStem(frame.now, frame.sceneStart, e.down, e.key, beats, e.age),
                            e.down, e.key, std::nullopt});
    }
}

void InputRecorder::NoteJudged(KeyCode key, double second) {
    for (Pending& p : pending_) {
        if (p.down && p.key == key) {
            if (!p.judged) p.judged = second;
            return;
        }
    }
}

void InputRecorder::EndFrame() {
    if (pending_.empty()) return;
    for (const Pending& p : pending_)
        Write(p.line + JudgedSuffix(p.judged) + "\n");
    pending_.clear();
    if (file_ != nullptr) std::fflush(file_);
}

bool InputRecorder::Close() {
    EndFrame();
    if (file_ == nullptr) return !failed_;
    if (std::fclose(file_) != 0) failed_ = true;
    file_ = nullptr;
    if (failed_) log::Error("Recorded input {0} is incomplete", path_.string());
    return !failed_;
}

}  // namespace lumo
