#pragma once
// InputRecorder: writes every press and release of a run as an input script, so the run can be
// played again headless and judged the same. Each activation of a scene starts a `scene` block;
// while the scene's music plays, events are timed by the music ("beat b +s", the second the
// stage judges a press by), otherwise in seconds since the scene's first frame. A press is
// written at the frame that read it, with the age its device stamp gave it, so that a replay
// reads it in the same frame and judges it at the same moment.

#include "platform/input/input_script.h"
#include "platform/input/input_state.h"

#include <cstdio>
#include <filesystem>
#include <optional>
#include <string>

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
    // Flushes and closes; false when writing failed at any point.
    bool Close();

    // One event line as the input script reads it, timed by the beat clock when given.
    static std::string EventLine(double at, double sceneStart, bool down, KeyCode key,
                                 const BeatClockSource* beatClock, double age = -1);

private:
    void Write(const std::string& line);

    std::FILE* file_ = nullptr;
    std::filesystem::path path_;
    const BeatClockSource* beatClock_ = nullptr;
    double activeStart_ = -2;
    bool failed_ = false;
};

}  // namespace lumo
