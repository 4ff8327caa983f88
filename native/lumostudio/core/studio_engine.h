#pragma once
// The library's audio engine, apart from any device: three buses of the platform mixer, the
// sound table with its scheduled starts, ducking of the Music bus, the output limiter and the
// audio clock. The output drives Render on its audio thread; everything else is the control
// side, safe on any thread (one lock that the audio thread never takes).
//
// The audio thread hears about ducking through a lock-free command queue and reads settings
// from atomics; what it measures (peak, limiter scale) it publishes through atomics.

#include <array>
#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "core/command_queue.h"
#include "core/dynamics.h"
#include "platform/audio/audio.h"

namespace lumostudio {

constexpr uint32_t kInvalidId = 4294967295u;
constexpr int kBusCount = 3;  // Main, Music, Sfx
constexpr int kMusicBus = 1;

class StudioEngine {
public:
    using ErrorFn = std::function<void(const std::string&)>;

    // `maxBlock` is the most frames one internal render step handles (longer requests are cut).
    explicit StudioEngine(int sampleRate, ErrorFn onError = {}, int voicesPerBus = 512,
                          int maxBlock = 4096);
    ~StudioEngine();
    StudioEngine(const StudioEngine&) = delete;
    StudioEngine& operator=(const StudioEngine&) = delete;

    int SampleRate() const { return rate_.load(std::memory_order_relaxed); }
    // Only while nothing renders.
    void SetSampleRate(int rate);

    // [SECTION] audio thread
    void Render(float* out, int frames);
    int64_t FramesRendered() const { return rendered_.load(std::memory_order_acquire); }
    lumo::audio::OutputClock& Clock() { return clock_; }

    // [SECTION] control side
    double OutputTime() const { return clock_.Now(); }
    // Main thread, once per frame: hands due scheduled starts to the mixer, frees unused clips.
    void Tick();

    // The clock stopped at 0, as after every start of an output.
    void ResetClock();
    void StartClock();
    void StopClock();
    bool ClockRunning() const;
    double GetClock() const;

    float GlobalVolume() const;
    void SetGlobalVolume(float volume);

    float LimiterThreshold() const { return limiterThreshold_.load(); }
    void SetLimiterThreshold(float dbfs);
    float LimiterRelease() const { return limiterRelease_.load(); }
    void SetLimiterRelease(float ms);
    float DuckVolume() const { return duckVolume_.load(); }
    void SetDuckVolume(float db);
    float DuckHold() const { return duckHold_.load(); }
    void SetDuckHold(float ms);
    float DuckRelease() const { return duckRelease_.load(); }
    void SetDuckRelease(float ms);
    uint64_t MaxSample() const { return maxSample_.load(std::memory_order_relaxed); }
    float LimiterScale() const { return limiterScale_.load(std::memory_order_relaxed); }
    // Forgets the measured peak and the limiter's and ducker's state (a new output started).
    void ResetMeters();

    // 16-bit signed little-endian stereo PCM. kInvalidId (and an error) on bad input.
    uint32_t LoadData(const uint8_t* data, uint32_t size, uint32_t frequency, uint32_t bus);
    uint32_t LoadClip(std::shared_ptr<lumo::audio::AudioClip> clip, uint32_t bus);
    void Unload(uint32_t id);
    bool IsLoaded(uint32_t id) const;

    void Play(uint32_t id);
    void PlayFrom(uint32_t id, double seconds);
    void Stop(uint32_t id);
    double GetPosition(uint32_t id) const;
    void SetPosition(uint32_t id, double seconds);
    bool IsPlaying(uint32_t id) const;

    void ScheduleSound(uint32_t soundId, uint32_t referenceId, double seconds);
    void ScheduleClock(uint32_t soundId, double seconds);
    void Unschedule(uint32_t soundId);
    bool IsScheduled(uint32_t soundId);

    float GetGain(uint32_t id) const;  // dB
    void SetGain(uint32_t id, float db);
    float GetVolume(uint32_t id) const;
    void SetVolume(uint32_t id, float volume);
    float GetFade(uint32_t id) const;
    void SetFade(uint32_t id, float fade);
    float GetPan(uint32_t id) const;
    void SetPan(uint32_t id, float pan);
    float GetSpeed(uint32_t id) const;
    void SetSpeed(uint32_t id, float speed);
    bool GetLoop(uint32_t id) const;
    void SetLoop(uint32_t id, bool loop);
    bool GetDuckMusic(uint32_t id) const;
    void SetDuckMusic(uint32_t id, bool duck);

    // Ducking commands the audio thread could not take because its queue was full (tests).
    uint64_t DroppedCommands() const { return dropped_.load(); }

    // A duck interval: the sound `key` ducks the music from frame `start` (-1: the first frame
    // of the render that receives it) for `length` frames (-1: until told otherwise).
    struct DuckCommand {
        enum class Kind : int32_t { On = 0, Off = 1 } kind = Kind::On;
        uint32_t key = 0;
        int64_t start = -1;
        int64_t length = -1;
    };

private:
    struct Sound;
    Sound* Find(uint32_t id);
    const Sound* Find(uint32_t id) const;
    // The source reads should see: the scheduled one once its start time has passed.
    // `depth` bounds a chain of sounds scheduled on one another (a cycle never resolves).
    const lumo::audio::AudioSource& Current(const Sound& s, int depth = 0) const;
    void ApplyLevel(Sound& s);
    void HandOff(Sound& s);
    // Takes back the start handed to the output (`keepPending`: into the pending list).
    void CancelHandedStart(Sound& s, bool keepPending);
    // The reference's time now and how to turn a reference time t into output time:
    // base + t / factor. False while the reference does not run.
    bool ReferenceTime(const Sound& s, double* r, double* base, double* factor,
                       int depth = 0) const;
    double ClockNowLocked() const;
    void RefreshDuck(uint32_t id, Sound& s);
    void SendDuck(const DuckCommand& c);
    void ReportError(const std::string& message) const;
    void Configure();

    // Audio-thread state.
    struct DuckSlot {
        bool used = false;
        uint32_t key = 0;
        int64_t start = 0;
        int64_t end = 0;  // exclusive
    };
    void TakeDuckCommands(int64_t first);

    ErrorFn onError_;
    std::atomic<int> rate_;
    int maxBlock_;
    lumo::audio::OutputClock clock_;
    std::array<std::unique_ptr<lumo::audio::Mixer>, kBusCount> buses_;

    mutable std::mutex mutex_;  // the sound table and the clock; never taken by Render
    std::unordered_map<uint32_t, std::unique_ptr<Sound>> sounds_;
    uint32_t nextId_ = 0;
    bool clockRunning_ = false;
    double clockStart_ = 0;
    double clockStop_ = 0;

    std::atomic<float> limiterThreshold_{-0.3f};
    std::atomic<float> limiterRelease_{80.0f};
    std::atomic<float> duckVolume_{-9.0f};
    std::atomic<float> duckHold_{120.0f};
    std::atomic<float> duckRelease_{350.0f};
    std::atomic<uint32_t> settingsSeq_{1};
    std::atomic<bool> resetMeters_{false};
    std::atomic<uint64_t> maxSample_{0};
    std::atomic<float> limiterScale_{1.0f};
    std::atomic<uint64_t> dropped_{0};
    CommandQueue<DuckCommand> duckQueue_{1024};

    // Owned by the audio thread.
    uint32_t appliedSeq_ = 0;
    Limiter limiter_;
    Ducker ducker_;
    std::array<DuckSlot, 64> duckSlots_{};
    std::vector<float> busBuffers_;  // kBusCount x maxBlock x 2, allocated once
    int64_t renderFrame_ = 0;
    std::atomic<int64_t> rendered_{0};
    uint64_t peak_ = 0;
};

}  // namespace lumostudio
