#pragma once
// InputRecorder: writes every press and release of a run, and each change of a gamepad axis as
// a frame left it, as an input script, so the run can be played again headless and judged the
// same. Each activation of a scene starts a `scene` block; while the scene's music plays,
// events are timed by the music ("beat b +s", the second the stage judges a press by),
// otherwise in seconds since the scene's first frame. A press is written at the frame that read
// it, with the age its device stamp gave it and the second the game judged it at, so that a
// replay reads it in the same frame and judges it at exactly that second (recomputing it from
// virtual time would move a press near a window's edge).
//
// A frame's events are written once the frame is over, when its presses have been judged.
// An engine that judges presses on its own input thread hands each judged second over with the
// press's device stamp; the recorder pairs it with the down line the main thread read for that
// press, which it holds back a little for a judgement that comes after its frame. Such a press
// was judged between frames, before the misses of its frame's time: its line is timed just
// before the music second it was judged at (when that came before its frame and after the
// key's previous event), so a replay delivers it before its clock and miss timer pass it.

#include "platform/input/input_script.h"
#include "platform/input/input_state.h"

#include <array>
#include <cstdint>
#include <cstdio>
#include <deque>
#include <filesystem>
#include <mutex>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

namespace lumo {

class InputRecorder {
public:
    InputRecorder() = default;
    ~InputRecorder();
    InputRecorder(const InputRecorder&) = delete;
    InputRecorder& operator=(const InputRecorder&) = delete;

    // Creates or truncates the file. False with the reason when it cannot be written.
    bool Open(const std::filesystem::path& file, std::string* error);

    void SetBeatClock(const BeatClockSource* source) { beatClock_ = source; }
    const BeatClockSource* BeatClock() const { return beatClock_; }

    // Called once a frame after all input has arrived. `pressAge(key)` is how long before
    // `now` a press happened, when its device said so (seconds).
    struct Frame {
        std::string scene;
        double sceneStart = -1;  // frame time of the scene's first frame
        double now = 0;
        const InputState* input = nullptr;
        std::optional<double> (*pressAge)(const InputState&, KeyCode, void*) = nullptr;
        void* context = nullptr;
    };
    void Record(const Frame& frame);
    // The game judged this frame's press of `key` at `second` (the first judgement counts).
    void NoteJudged(KeyCode key, double second);
    // The engine judged a press of `key` on another thread at `second`; `ticksMs` is when that
    // thread read the press (DeviceEvents::Ticks base); `clockSecond` is where `clock` stood
    // as it judged. Any thread.
    void NoteJudgedElsewhere(KeyCode key, uint32_t ticksMs, double second,
                             const BeatClockSource* clock = nullptr, double clockSecond = 0);
    // Presses are judged on another thread: a down line waits up to kHoldSeconds of frame time
    // for its judgement (main thread, before the first press).
    void SetJudgedElsewhere(bool elsewhere) { judgedElsewhere_ = elsewhere; }
    // A judgement handed over belongs to a press the main thread stamped within this much.
    static constexpr uint32_t kMatchMs = 50;
    static constexpr double kHoldSeconds = 0.25;
    // How far before its judged music second a press judged elsewhere is written: more than the
    // rounding of a line's time, so the replay's clock stands short of it.
    static constexpr double kJudgedLeadSeconds = 1e-6;
    // Writes the events that have all they wait for.
    void EndFrame();
    // Flushes and closes; false when writing failed at any point.
    bool Close();

    // One event line as the input script reads it, timed by the beat clock when given.
    static std::string EventLine(double at, double sceneStart, bool down, KeyCode key,
                                 const BeatClockSource* beatClock, double age = -1,
                                 std::optional<double> judged = std::nullopt);

private:
    // Where beat 0 lies in frame time (none without music), from one reading of the clock.
    struct Beats {
        const BeatClockSource* clock = nullptr;
        std::optional<double> beat0;
        double perBeat = 0;
    };
    struct Pending {
        std::string line;  // without its judged second and end of line
        bool down = false;
        KeyCode key = KeyCode::None;
        std::optional<double> judged;
        std::optional<uint32_t> ticks;  // the press's device stamp
        double holdUntil = 0;           // frame time after which it is written as it is
        // For timing a press again by its judgement: the frame's reading of the music, the
        // music second of the frame and of the key's previous event in the scene.
        Beats beats;
        double age = -1;
        double second = 0;
        std::optional<double> keyBefore;
    };
    // A judgement from another thread, not yet paired with its press.
    struct Handed {
        KeyCode key = KeyCode::None;
        uint32_t ticks = 0;
        double second = 0;
        const BeatClockSource* clock = nullptr;
        double clockSecond = 0;
    };
    static Beats ReadBeats(const BeatClockSource* beatClock);
    static std::string EventStem(double at, double sceneStart, bool down, KeyCode key,
                                 const Beats& beats, double age);
    static std::string TimeStem(double at, double sceneStart, const Beats& beats);
    static std::string BeatTime(double musicSecond, double perBeat);
    static std::string KeyAction(bool down, KeyCode key, double age);
    // Times a press judged elsewhere by its judgement, where that keeps the key's order.
    void Retime(Pending& press, const Handed& judgement);
    static std::string JudgedSuffix(std::optional<double> judged);
    void Write(const std::string& line);
    // Pairs held presses with the judgements handed over, then writes what is complete.
    void Flush(bool all);
    void Pair(Pending& press);

    std::FILE* file_ = nullptr;
    std::filesystem::path path_;
    const BeatClockSource* beatClock_ = nullptr;
    double activeStart_ = -2;
    bool failed_ = false;
    std::vector<Pending> pending_;  // this frame's events
    std::deque<Pending> held_;      // earlier frames' events, in order, behind a waiting press
    double lastNow_ = 0;
    bool judgedElsewhere_ = false;
    std::mutex handedMutex_;
    std::vector<Handed> handedIn_;                       // guarded by handedMutex_
    std::deque<Handed> handed_;                          // main thread
    std::unordered_map<KeyCode, uint32_t> pairedStamp_;  // the last paired press's, by key
    std::unordered_map<KeyCode, double> keySecond_;      // music second of the key's last event
    std::array<float, InputState::kAxisCount> axes_{};   // each axis as last written
};

}  // namespace lumo
