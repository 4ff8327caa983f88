#pragma once
// InputRecorder: writes every press and release of a run as an input script, so the run can be
// played again headless and judged the same. Each activation of a scene starts a `scene` block;
// while the scene's music plays, events are timed by the music ("beat b +s", the second the
// stage judges a press by), otherwise in seconds since the scene's first frame. A press is
// written at the frame that read it, with the age its device stamp gave it and the second the
// game judged it at, so that a replay reads it in the same frame and judges it at exactly that
// second (recomputing it from virtual time would move a press near a window's edge).
//
// A frame's events are written once the frame is over, when its presses have been judged.

#include "platform/input/input_script.h"
#include "platform/input/input_state.h"

#include <cstdio>
#include <filesystem>
#include <optional>
#include <string>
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
    // Writes the frame's events.
    void EndFrame();
    // Flushes and closes; false when writing failed at any point.
    bool Close();

    // One event line as the input script reads it, timed by the beat clock when given.
    static std::string EventLine(double at, double sceneStart, bool down, KeyCode key,
                                 const BeatClockSource* beatClock, double age = -1,
                                 std::optional<double> judged = std::nullopt);

private:
    struct Pending {
        std::string line;  // without its judged second and end of line
        bool down = false;
        KeyCode key = KeyCode::None;
        std::optional<double> judged;
    };
    // Where beat 0 lies in frame time (none without music), from one reading of the clock.
    struct Beats {
        std::optional<double> beat0;
        double perBeat = 0;
    };
    static Beats ReadBeats(const BeatClockSource* beatClock);
    static std::string EventStem(double at, double sceneStart, bool down, KeyCode key,
                                 const Beats& beats, double age);
    static std::string JudgedSuffix(std::optional<double> judged);
    void Write(const std::string& line);

    std::FILE* file_ = nullptr;
    std::filesystem::path path_;
    const BeatClockSource* beatClock_ = nullptr;
    double activeStart_ = -2;
    bool failed_ = false;
    std::vector<Pending> pending_;
};

}  // namespace lumo
