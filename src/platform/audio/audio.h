#pragma once
// Platform audio: clips, sources and the mixer, the output clock, and the outputs behind
// AudioSystem (sound device, null output, headless capture), plus decoding of sound files.
//
// Threads: sources are created, destroyed and configured on the main thread; Play, Stop,
// IsPlaying and Time may be called from any thread. Mixer::Render runs on the audio thread and
// never allocates, logs or waits: each source has a small mutex that the audio thread only tries,
// to copy a few values at the start and end of a render (see mixer_core.h).

#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <mutex>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace lumo::audio {

namespace detail {
struct ClipData;
struct SampleStore;
enum class SampleForm : int32_t;
struct MixerCore;
struct SystemState;
}  // namespace detail

class Mixer;

// A float sample as 16-bit PCM: x 32767, truncated toward zero, held at full scale (NaN is 0).
// Inline: the mixer reads 16-bit clips through it on the audio thread.
inline int16_t ToPcm16(float sample) {
    const float scaled = sample * 32767.0f;
    if (!(scaled > -32768.0f)) return std::isnan(scaled) ? 0 : -32768;
    if (scaled >= 32767.0f) return 32767;
    return static_cast<int16_t>(scaled);
}

// Sample data of a sound, immutable once created and shared between sources and threads.
class AudioClip {
public:
    // Interleaved samples in -1..1. Null (and an error in the log) for a channel count or rate
    // below 1; a trailing partial frame is dropped. Samples that are all whole steps of 1/32768
    // (a 16-bit file's) are kept in 16 bits, half the memory, and read back bit for bit.
    static std::shared_ptr<AudioClip> Create(std::string name, int channels, int sampleRate,
                                             std::vector<float> interleaved);
    // Interleaved 16-bit PCM, each value k read as k / 32767 (what ToPcm16 made of a float),
    // kept in 16 bits. Null (and an error) as Create; a trailing partial frame is dropped.
    static std::shared_ptr<AudioClip> CreatePcm16(std::string name, int channels, int sampleRate,
                                                  std::vector<int16_t> interleaved);
    // The samples of `source` as 16-bit PCM would carry them (each ToPcm16(s) / 32767), as a
    // stereo clip when `stereo` (a mono source on both channels), without copying them: a long
    // song stays in memory once however many sounds play it. Null for a null source or one of
    // more than two channels.
    static std::shared_ptr<AudioClip> Pcm16Of(std::string name,
                                              std::shared_ptr<const AudioClip> source, bool stereo);
    // The same samples under another name, shared rather than copied.
    std::shared_ptr<AudioClip> Renamed(std::string name) const;

    const std::string& Name() const { return name_; }
    int Channels() const { return channels_; }
    int SampleRate() const { return sampleRate_; }
    int64_t Frames() const { return frames_; }
    double Length() const;  // seconds
    // The samples exactly as given. A clip kept in 16 bits or made by Pcm16Of builds this float
    // copy (once) when first asked; ReadSamples reads them without it.
    const std::vector<float>& GetData() const;
    // Interleaved samples from index `first` on into `out` (as many as there are).
    void ReadSamples(size_t first, std::span<float> out) const;
    size_t SampleCount() const;  // Frames() x Channels()

    // Converts the clip for playback at an output rate (resampled, folded to at most two
    // channels). Done once per rate on first use; call it ahead (e.g. while loading) to keep
    // that work off the frame that first plays the clip.
    void Prepare(int outputRate) const;
    std::shared_ptr<const detail::ClipData> PlaybackData(int outputRate) const;

private:
    struct Token {};

public:
    AudioClip(Token, std::string name, int channels, int sampleRate,
              std::shared_ptr<const detail::SampleStore> samples, detail::SampleForm form);

private:
    std::string name_;
    int channels_ = 1;
    int sampleRate_ = 48000;
    int64_t frames_ = 0;
    // Shared with the clips made from this one; `form_` says how they are read.
    std::shared_ptr<const detail::SampleStore> samples_;
    detail::SampleForm form_;
    mutable std::mutex cacheMutex_;
    mutable std::shared_ptr<const detail::ClipData> cache_;        // playback data, latest rate
    mutable std::shared_ptr<const std::vector<float>> converted_;  // GetData of a 16-bit form
};

struct SourceId {
    uint32_t slot = 0;
    uint32_t generation = 0;  // 0: no source
    bool operator==(const SourceId&) const = default;
};

// A non-owning handle to a source of a Mixer. Once the source is destroyed every call on the
// handle does nothing and getters return defaults. The Mixer must outlive its handles.
//
// Time is the playback position in clip seconds; it advances at Pitch() clip seconds per
// output second. A start begins at the time last set with SetTime since the previous start
// or stop, else at 0. Any stop (Stop, a scheduled end, the end of a clip that does not loop)
// returns the time to 0. IsPlaying is true from Play/PlayScheduled until the source stops.
class AudioSource {
public:
    AudioSource() = default;

    bool IsValid() const;
    SourceId Id() const { return id_; }
    bool operator==(const AudioSource& other) const { return id_ == other.id_; }

    // A playing instance stops; a scheduled start and a set time stay (time limited to the
    // new clip's length). Resamples the clip on the calling thread if it is not prepared.
    void SetClip(std::shared_ptr<const AudioClip> clip);
    std::shared_ptr<const AudioClip> Clip() const;

    double Time() const;
    void SetTime(double seconds);
    float Pitch() const;
    void SetPitch(float pitch);  // 0..16
    float PanStereo() const;
    void SetPanStereo(float pan);  // -1 left .. 1 right
    float Volume() const;
    void SetVolume(float volume);  // 0..1
    bool Loop() const;
    void SetLoop(bool loop);

    // Starts at the next rendered frame; restarts a playing source.
    void Play();
    void Stop();
    // Starts at frame round(outputTime x rate); a time already rendered starts at once.
    void PlayScheduled(double outputTime);
    // Stops at frame round(outputTime x rate). A later start cancels it.
    void SetScheduledEndTime(double outputTime);
    // Drops a scheduled end that has not happened yet.
    void CancelScheduledEnd();
    bool IsPlaying() const;

private:
    friend class Mixer;
    AudioSource(Mixer* mixer, SourceId id) : mixer_(mixer), id_(id) {}
    Mixer* mixer_ = nullptr;
    SourceId id_;
};

// Output time: seconds of rendered output. Between device callbacks it follows a steady clock
// from the moment of the last callback, never past the end of what was rendered and never
// backwards. In virtual mode it reads exactly the time it was given.
class OutputClock {
public:
    using TimePoint = std::chrono::steady_clock::time_point;

    // Audio thread: the block [blockStart, blockEnd) (seconds) was requested at `when`.
    void OnBlock(double blockStart, double blockEnd, TimePoint when);
    // Reads `seconds` until the next call (headless virtual time; also while no output runs).
    void SetFixed(double seconds);

    double Now() const { return Now(std::chrono::steady_clock::now()); }
    double Now(TimePoint now) const;

    // Seconds between a frame being rendered and being heard (the device's buffering).
    void SetLatency(double seconds);
    double Latency() const { return latency_.load(); }
    // What the listener hears now: Now() minus the latency, never below 0, never backwards
    // (also when the latency grows).
    double Audible() const { return Audible(std::chrono::steady_clock::now()); }
    double Audible(TimePoint now) const;

private:
    std::atomic<uint32_t> seq_{0};
    std::atomic<bool> fixed_{true};
    std::atomic<double> base_{0};
    std::atomic<double> end_{0};
    std::atomic<int64_t> whenNanos_{0};
    mutable std::atomic<double> last_{0};
    std::atomic<double> latency_{0};
    mutable std::atomic<double> lastAudible_{0};
};

// Sums sources into interleaved stereo float frames at its rate. Deterministic: its output is a
// function of the commands it was given and the frames it was asked to render. Frame n of the
// output lies at output time n / rate.
class Mixer {
public:
    // Every loaded sound of the portable engine takes two sources, and during a scene change
    // the old scene's sounds are still loaded while the new scene loads its own.
    static constexpr int kDefaultMaxSources = 4096;

    explicit Mixer(int sampleRate, int maxSources = kDefaultMaxSources);
    ~Mixer();
    Mixer(const Mixer&) = delete;
    Mixer& operator=(const Mixer&) = delete;

    int SampleRate() const;

    // Main thread. An invalid handle (and a warning) when every slot is taken.
    AudioSource CreateSource();
    // Main thread; a playing source fades out. Safe while the audio thread renders.
    void DestroySource(const AudioSource& source);
    // Main thread: frees clips that sources no longer use (after their fade). Runs inside
    // CreateSource, DestroySource, SetClip and each capture frame; with a device, call it once
    // per frame so unloaded sounds give their memory back promptly.
    void Collect();

    float MasterVolume() const;
    void SetMasterVolume(float volume);  // 0..1

    // Audio thread (one at a time): adds every source into `out`, frames x 2 floats.
    void Render(float* out, int frames);
    int64_t FramesRendered() const;

    // Clock used to read source times between renders; null reads the rendered frame count.
    void SetClock(const OutputClock* clock);
    // Only while nothing renders: converts the timeline, positions and clips to a new rate.
    void SetSampleRate(int sampleRate);

private:
    friend class AudioSource;
    std::unique_ptr<detail::MixerCore> core_;
};

struct AudioConfiguration {
    int sampleRate = 48000;
    int bufferFrames = 1024;  // device buffer length in sample frames
};

enum class OutputKind : int32_t { Device = 0, Null = 1, Capture = 2 };

// The game's audio: one mixer and the output that drives it.
class AudioSystem {
public:
    // The sound device (SDL). Without one, logs a warning and runs a null output that renders
    // in real time, so the game and its clock run the same.
    static std::unique_ptr<AudioSystem> OpenDevice(const AudioConfiguration& config = {});
    // As OpenDevice, but the device opens only when the game first uses this audio (a source
    // created, or Reset): when another engine plays the game's sound, no second device client
    // is opened beside it. Runs a null output meanwhile.
    static std::unique_ptr<AudioSystem> OpenDeviceOnFirstUse(const AudioConfiguration& config = {});
    // Headless virtual time: renders only in AdvanceTo. Needs no SDL.
    static std::unique_ptr<AudioSystem> OpenCapture(int sampleRate = 48000);
    ~AudioSystem();
    AudioSystem(const AudioSystem&) = delete;
    AudioSystem& operator=(const AudioSystem&) = delete;

    Mixer& GetMixer();
    OutputKind Kind() const;
    double OutputTime() const;
    // Output time the listener hears now (OutputTime less the output's latency; the same in a
    // capture and a null output, which have none).
    double AudibleTime() const;
    double OutputLatency() const;

    AudioConfiguration GetConfiguration() const;
    // Re-opens the output with a new configuration, keeping every source, clip, position and
    // scheduled start; output time continues from where it was. False (nothing changed) for a
    // configuration out of range; a device that fails to open falls back to the null output.
    bool Reset(const AudioConfiguration& config);

    AudioSource CreateSource();
    void DestroySource(const AudioSource& source) { GetMixer().DestroySource(source); }
    float MasterVolume() const;
    void SetMasterVolume(float volume);

    // Capture only: renders up to frame round(virtualTime x rate); OutputTime() then reads
    // virtualTime. Times earlier than the last one are ignored.
    void AdvanceTo(double virtualTime);
    // Capture only: plays as if through a device that is heard `seconds` after it renders
    // (tests and benchmarks of what the player hears; a capture has none of its own).
    void SetCaptureLatency(double seconds);
    // Capture only: the frames the latest AdvanceTo rendered (interleaved stereo).
    std::span<const float> LastRendered() const;
    // Capture only: keep what is rendered from now on (as 16-bit) for WriteWav.
    void SetRecording(bool record);
    // Writes the recording as a 16-bit stereo WAV at the mixer's rate. False (logged) on failure.
    bool WriteWav(const std::filesystem::path& path) const;

private:
    explicit AudioSystem(std::unique_ptr<detail::SystemState> state);
    std::unique_ptr<detail::SystemState> state_;
};

// Decodes WAV, Ogg Vorbis or FLAC into a float clip. Null and a message in `error` (if given)
// for a missing, unreadable or broken file.
std::shared_ptr<AudioClip> LoadClipFile(const std::filesystem::path& path, std::string* error);
std::shared_ptr<AudioClip> LoadClipMemory(std::span<const uint8_t> bytes, std::string name,
                                          std::string* error);
// A game asset by its path under the assets folder ("audio/ui/click.wav"). A clip that cannot
// be loaded is logged once, naming the asset, and gives null: the sound then stays silent.
std::shared_ptr<AudioClip> LoadClipAsset(std::string_view relative);

}  // namespace lumo::audio
