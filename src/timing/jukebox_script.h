#pragma once
// JukeboxScript: the scene's music clock. It owns the scene's music, knows the beat rate and
// where beat 0 lies, starts the music on the engine's audio clock and converts between beats
// and seconds.
//
// Two readings of the time: CurrentSecond, cached once per frame on the main thread so that all
// work of one frame sees the same time; and CurrentSecondRealtime, read from the audio clock or
// the music's position at the moment of the call, for press handlers and the miss timer. Code
// on other threads is handed only the narrow views IJukeboxRealtime and IJukeboxTimeless.
//
// While it plays, the clock also tells scripted input at which frame time a beat falls, so a
// scripted "beat 5 +0.05" press reads exactly that second in its handler.

#include "engine/lumo_sound.h"
#include "platform/input/input.h"
#include "platform/scene/scene.h"
#include "platform/threads/threads.h"

#include <atomic>
#include <optional>

namespace lumo {

// The real-time reading only: safe on any thread.
class IJukeboxRealtime {
public:
    virtual ~IJukeboxRealtime() = default;
    virtual double CurrentSecondRealtime() const = 0;
};

// Pure conversions that need no time at all: safe on any thread.
class IJukeboxTimeless {
public:
    virtual ~IJukeboxTimeless() = default;
    // Seconds from the target beat to `currentSecond`; positive when that time is after it.
    virtual float GetDelta(double targetBeats, double currentSecond) const = 0;
    virtual double BeatsToSeconds(double beats) const = 0;
    virtual float SecondsToBeats(double seconds) const = 0;
};

class JukeboxScript : public Component,
                      public IJukeboxRealtime,
                      public IJukeboxTimeless,
                      public BeatClockSource {
public:
    static constexpr float kNotSet = -1;
    // After the engine, before schedulers and executors.
    static constexpr int kUpdateOrder = -900;

    // Scene data.
    struct Data {
        LumoSound* music = nullptr;  // may be absent
        float bpm = 120;
        float beat0Offset = 0;        // seconds into the music at which beat 0 lies
        float leadSeconds = kNotSet;  // with useClock: clock seconds before beat 0
        bool useClock = true;         // false: time follows the music's playback position
    };

    JukeboxScript() = default;
    explicit JukeboxScript(Data data);

    // --- Properties
    // The cached second. Read off the main thread it warns and still answers the cache.
    double CurrentSecond() const;
    double CurrentSecondRealtime() const override;
    // The second a press happening now is judged at: the real-time second less the player's
    // calibrated input offset; for a replayed press, the second its recorded run judged it at.
    // Any thread.
    double PressSecond() const;
    // 0 while the engine clock is stopped.
    double Clock() const;
    float CurrentBeat() const;
    bool IsPlaying() const;
    // The music has been seen playing since the last start request, and has stopped.
    bool Done() const;
    const IJukeboxRealtime& Realtime() const { return *this; }
    const IJukeboxTimeless& Timeless() const { return *this; }

    // --- Operations
    // Starts at the next frame step.
    void Play();
    void PlayImmediate();
    // Positions the music and schedules it on the clock (the caller starts the clock).
    void PlayMusic();
    void Stop();
    // Refreshes the cache in the middle of a frame.
    void UpdateTime();
    // Starts `sound` when the music's position reaches the beat; nothing before startBeat.
    void Schedule(LumoSound& sound, double beat);
    // Starts `sound` when the clock reaches the beat's second; nothing before startBeat.
    void ScheduleClock(LumoSound& sound, double beat);

    float GetDelta(double targetBeats, double currentSecond) const override;
    float GetDelta(double targetBeats) const;
    // window >= |delta| (inclusive), with the cached second.
    bool IsWithin(double targetBeats, double window) const;
    // delta > window (strict), with the cached second.
    bool IsBeyond(double targetBeats, double window) const;
    double BeatsToSeconds(double beats) const override;
    float BeatsToSeconds(float beats) const;
    double BeatsToSecondsDouble(double beats) const;
    float SecondsToBeats(double seconds) const override;

    // Frame time at which CurrentSecondRealtime reaches beat / bpm x 60 + offset; nullopt
    // while this clock is not running.
    std::optional<double> FrameTimeOfBeat(double beat, double offsetSeconds) const override;
    double SecondsPerBeat() const override { return BeatsToSeconds(1.0); }

    // --- Fields
    Ref<LumoSound> music;
    float bpm = 120;
    float beat0Offset = 0;
    float leadSeconds = kNotSet;
    bool useClock = true;
    // Beat to start the music from; kNotSet = from the beginning. Reset on creation.
    float startBeat = kNotSet;
    bool delayedStart = false;
    bool started = false;
    std::atomic<double> currentSecond{0};
    ThreadId mainThread = CurrentThreadId();

    int UpdateOrder() const override { return kUpdateOrder; }
    void Awake() override;
    void Update() override;  // the frame step
    void OnDisable() override;
    void OnDestroy() override;

private:
    bool HasMusicClip() const;
    void SetBeatClock(bool on);
};

}  // namespace lumo
