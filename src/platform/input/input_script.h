#pragma once
// Scripted input: presses and axis moves at exact times, delivered through the same path as a
// real device.
//
//   # comment
//   scene <SceneName>                       the events below wait until that scene is active
//   at <seconds> <down|up|tap> <Key>        seconds since that scene's first frame
//   beat <b> [<+-seconds>] <down|up|tap> <Key>
//                                           when the scene's playing music reaches beat b
//   ... down <Key> age <seconds>            a press the device stamped that long before the
//                                           frame read it (as a recorded run's were)
//   ... down <Key> judged <second>          the music second the recorded run judged the
//                                           press at; the replay judges it at that second
//                                           (age and judged may both be given, in any order)
//   ... axis <JoyAxisN> <value>             sets a gamepad axis (N 1..7, value -1..1), as the
//                                           device would; it stays until the next such line
//
// A tap is a down, then an up 0.05 s later. Lines before any `scene` line count from the
// start of the run. Each `scene` block waits for a fresh activation of its scene.

#include "platform/input/input_state.h"
#include "platform/input/key_code.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace lumo {

struct ScriptEvent {
    enum class Timing : int32_t { Seconds = 0, Beat = 1 };
    Timing timing = Timing::Seconds;
    double at = 0;      // seconds since the block's scene started, or a beat
    double offset = 0;  // seconds added to a beat
    bool down = true;
    KeyCode key = KeyCode::None;
    double age = -1;  // seconds between the device's stamp of a press and its frame; <0: none
    std::optional<double> judged;  // music second a recorded run judged the press at
    int axis = 0;                  // >0: an axis line setting that axis to `value` (no key)
    float value = 0;
    int line = 0;
};

struct ScriptBlock {
    std::string scene;  // empty: from the start of the run
    std::vector<ScriptEvent> events;
};

struct InputScript {
    static constexpr double kTapSeconds = 0.05;
    std::vector<ScriptBlock> blocks;

    // Nullopt with "line N: ..." in error for a malformed script.
    static std::optional<InputScript> Parse(std::string_view text, std::string* error);
};

// Maps a beat of the active scene's music to the frame-clock time at which the music reaches
// it; nullopt while no music plays. Set by the scene's music clock.
class BeatClockSource {
public:
    virtual ~BeatClockSource() = default;
    virtual std::optional<double> FrameTimeOfBeat(double beat, double offsetSeconds) const = 0;
    // Seconds from one beat to the next: a fixed rate, where two readings of a running clock
    // would differ by however long the thread waited between them.
    virtual double SecondsPerBeat() const = 0;
};

class InputScriptPlayer {
public:
    explicit InputScriptPlayer(InputScript script);

    struct ActiveScene {
        std::string name;
        double loadTime = -1;  // frame time of its first frame; identifies the instance
    };

    void SetBeatClock(const BeatClockSource* source) { beatClock_ = source; }
    const BeatClockSource* BeatClock() const { return beatClock_; }

    // Frame time of the next event, if it can be known now (so virtual time can step onto it).
    std::optional<double> NextEventTime(const ActiveScene& scene);
    // Applies every event due at `now` to the input state, in time order.
    void Deliver(const ActiveScene& scene, double now, InputState& input);
    bool Finished() const { return block_ >= script_.blocks.size(); }

private:
    std::optional<double> EventTime(const ScriptEvent& e) const;
    void Arm(const ActiveScene& scene);
    void SkipDelivered();

    InputScript script_;
    const BeatClockSource* beatClock_ = nullptr;
    size_t block_ = 0;
    std::vector<bool> delivered_;  // per event of the current block
    // The block's events by time, seconds and beats apart (a beat's frame time is known only
    // while music plays, but it grows with the beat); everything before a cursor is delivered,
    // so a frame looks only at events near its time instead of the whole block.
    std::vector<size_t> bySeconds_;
    std::vector<size_t> byBeat_;
    size_t secondsCursor_ = 0;
    size_t beatCursor_ = 0;
    double minBeatOffset_ = 0;
    std::vector<std::pair<double, size_t>> due_;
    size_t left_ = 0;
    bool armed_ = false;
    double blockStart_ = 0;
    double armedLoadTime_ = -2;
};

}  // namespace lumo
