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
    held_.clear();
    handed_.clear();
    pairedStamp_.clear();
    keySecond_.clear();
    axes_.fill(0);
    Write("# Recorded input: every press and release and each axis change, by scene.\n");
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
    beats.clock = beatClock;
    beats.beat0 = beatClock->FrameTimeOfBeat(0, 0);
    beats.perBeat = beatClock->SecondsPerBeat();
    if (!(beats.perBeat > 0)) beats.beat0.reset();
    return beats;
}

std::string InputRecorder::TimeStem(double at, double sceneStart, const Beats& beats) {
    // The music second of the event, kept exact as a whole beat plus seconds.
    if (beats.beat0) return BeatTime(at - *beats.beat0, beats.perBeat);
    return fmt::format("at {:.9f}", std::max(0.0, at - sceneStart));
}

std::string InputRecorder::BeatTime(double second, double perBeat) {
    const double beat = std::floor(second / perBeat);
    const double offset = second - beat * perBeat;
    return fmt::format("beat {} {:+.9f}", beat, offset);
}

std::string InputRecorder::KeyAction(bool down, KeyCode key, double age) {
    const char* action = down ? "down" : "up";
    const std::string stamp = down && age >= 0 ? fmt::format(" age {:.3f}", age) : "";
    return fmt::format(" {} {}{}", action, KeyName(key), stamp);
}

std::string InputRecorder::EventStem(double at, double sceneStart, bool down, KeyCode key,
                                     const Beats& beats, double age) {
    return TimeStem(at, sceneStart, beats) + KeyAction(down, key, beats.beat0 ? age : -1);
}

void InputRecorder::Record(const Frame& frame) {
    EndFrame();
    if (file_ == nullptr || frame.input == nullptr) return;
    lastNow_ = frame.now;
    if (frame.sceneStart != activeStart_) {
        activeStart_ = frame.sceneStart;
        keySecond_.clear();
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
    // Each axis as this frame left it, when that changed: the engines poll axes per frame.
    std::vector<std::pair<int, float>> axes;
    for (int a = 1; a < InputState::kAxisCount; ++a) {
        const float v = input.Axis(a);
        if (v == axes_[a]) continue;
        axes_[a] = v;
        axes.emplace_back(a, v);
    }
    if (events.empty() && axes.empty()) return;
    // One reading of the music for the frame: its events keep their order.
    const Beats beats = ReadBeats(beatClock_);
    for (const auto& [axis, value] : axes) {
        Pending p;
        // The shortest form that reads back as the same float.
        p.line = fmt::format("{} axis JoyAxis{} {}", TimeStem(frame.now, frame.sceneStart, beats),
                             axis, value);
        pending_.push_back(std::move(p));
    }
    if (!beats.beat0) keySecond_.clear();
    for (const Event& e : events) {
        Pending p;
        p.line = EventStem(frame.now, frame.sceneStart, e.down, e.key, beats, e.age);
        p.down = e.down;
        p.key = e.key;
        if (e.down) p.ticks = input.PressTicks(e.key);
        p.holdUntil = frame.now + kHoldSeconds;
        if (beats.beat0) {
            p.beats = beats;
            p.age = e.age;
            p.second = frame.now - *beats.beat0;
            if (auto before = keySecond_.find(e.key); before != keySecond_.end())
                p.keyBefore = before->second;
            keySecond_[e.key] = p.second;
        }
        pending_.push_back(std::move(p));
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

void InputRecorder::NoteJudgedElsewhere(KeyCode key, uint32_t ticksMs, double second,
                                        const BeatClockSource* clock, double clockSecond) {
    std::lock_guard lock(handedMutex_);
    handedIn_.push_back({key, ticksMs, second, clock, clockSecond});
}

void InputRecorder::Retime(Pending& press, const Handed& judgement) {
    // Only a reading of the clock the line is timed by says where it goes.
    if (!press.down || !press.beats.beat0 || judgement.clock != press.beats.clock) return;
    const double at = judgement.clockSecond - kJudgedLeadSeconds;
    // Judged no earlier than its frame: the frame's time already comes first.
    if (!(at < press.second)) return;
    // A press before the key's previous event would replay out of order.
    if (press.keyBefore && at <= *press.keyBefore + kJudgedLeadSeconds) return;
    press.line = BeatTime(at, press.beats.perBeat) + KeyAction(true, press.key, press.age);
}

void InputRecorder::Pair(Pending& press) {
    if (press.judged) return;
    // Read before the stamp of the press last paired: a second press within that frame,
    // which the frame (and so the replay) knows as one.
    if (auto paired = pairedStamp_.find(press.key); paired != pairedStamp_.end()) {
        std::erase_if(handed_, [&](const Handed& h) {
            return h.key == press.key && static_cast<int32_t>(h.ticks - paired->second) <= 0;
        });
    }
    for (auto it = handed_.begin(); it != handed_.end();) {
        if (it->key != press.key) {
            ++it;
            continue;
        }
        if (!press.ticks) {
            // Unstamped presses can only be paired in order.
            press.judged = it->second;
            Retime(press, *it);
            handed_.erase(it);
            return;
        }
        // Wrap-safe: how long after the press's stamp the other thread read it.
        const auto after = static_cast<int32_t>(it->ticks - *press.ticks);
        const auto match = static_cast<int32_t>(kMatchMs);
        if (after > match) return;  // a later press's
        if (after < -match) {
            // Read long before this press: its own press never reached a frame.
            it = handed_.erase(it);
            continue;
        }
        press.judged = it->second;
        Retime(press, *it);
        pairedStamp_[press.key] = *press.ticks;
        handed_.erase(it);
        return;
    }
}

void InputRecorder::Flush(bool all) {
    for (Pending& p : pending_)
        held_.push_back(std::move(p));
    pending_.clear();
    {
        std::lock_guard lock(handedMutex_);
        handed_.insert(handed_.end(), handedIn_.begin(), handedIn_.end());
        handedIn_.clear();
    }
    if (!handed_.empty()) {
        for (Pending& p : held_) {
            if (p.down) Pair(p);
        }
    }
    // Judgements no press took: keep only the few a held line could still want.
    constexpr size_t kMaxHanded = 64;
    while (handed_.size() > kMaxHanded)
        handed_.pop_front();
    bool wrote = false;
    while (!held_.empty()) {
        const Pending& p = held_.front();
        const bool waits =
            judgedElsewhere_ && !all && p.down && !p.judged && lastNow_ < p.holdUntil;
        if (waits) break;
        Write(p.line + JudgedSuffix(p.judged) + "\n");
        held_.pop_front();
        wrote = true;
    }
    if (wrote && file_ != nullptr) std::fflush(file_);
}

void InputRecorder::EndFrame() {
    Flush(false);
}

bool InputRecorder::Close() {
    Flush(true);
    if (file_ == nullptr) return !failed_;
    if (std::fclose(file_) != 0) failed_ = true;
    file_ = nullptr;
    if (failed_) log::Error("Recorded input {0} is incomplete", path_.string());
    return !failed_;
}

}  // namespace lumo
