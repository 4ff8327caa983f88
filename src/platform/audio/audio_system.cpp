/*
 * Ties a mixer to what drives it: a sound device, a null output, or the caller stepping virtual
 * time. The Open functions fill a SystemState whose mixer reads source times from the state's
 * clock; the two device variants also start an output on that mixer and clock. Reset swaps the
 * output while mixer and clock live on, which is how sources survive it. A capture has no output:
 * AdvanceTo renders, records if asked, and sets the clock.
 */
#include <sndfile.h>

#include <algorithm>
#include <cmath>

#include "platform/audio/audio.h"
#include "platform/audio/outputs.h"
#include "platform/log/log.h"

namespace lumo::audio {

namespace detail {

// What a capture keeps for WriteWav: 16-bit frames in fixed chunks, so a long run never
// copies what it already holds.
class Recording {
public:
    void Append(const float* samples, size_t count) {
        for (size_t i = 0; i < count; ++i) {
            // A chunk is reserved at its full size and never grows beyond it, so appending moves
            // no samples already kept.
            if (chunks_.empty() || chunks_.back().size() == kChunkSamples) {
                chunks_.emplace_back();
                chunks_.back().reserve(kChunkSamples);
            }
            const float s = std::clamp(samples[i], -1.0f, 1.0f);
            // Rounds to nearest, unlike the truncating ToPcm16. The clamp before it keeps the
            // result within -32767..32767.
            chunks_.back().push_back(static_cast<int16_t>(std::lrint(s * 32767.0f)));
        }
    }
    const std::vector<std::vector<int16_t>>& Chunks() const { return chunks_; }

private:
    static constexpr size_t kChunkSamples = size_t{1} << 17;
    std::vector<std::vector<int16_t>> chunks_;
};

struct SystemState {
    OutputKind kind = OutputKind::Capture;
    AudioConfiguration config;
    OutputClock clock;
    std::unique_ptr<Mixer> mixer;
    std::unique_ptr<Output> output;  // device or null; none for a capture
    double virtualTime = 0;
    std::vector<float> lastRendered;
    bool recording = false;
    Recording recorded;
    bool deviceOnFirstUse = false;  // a null output stands in until the device is wanted
};

}  // namespace detail

namespace {

bool ValidConfiguration(const AudioConfiguration& config) {
    return config.sampleRate >= 8000 && config.sampleRate <= 192000 && config.bufferFrames >= 16 &&
           config.bufferFrames <= 16384;
}

// Expects any earlier output to be closed and the config to be set. Always leaves some output in
// place, with `kind` telling which.
void OpenOutput(detail::SystemState& s) {
    // Cleared even when the device then fails to open, so later sources do not try again one by
    // one.
    s.deviceOnFirstUse = false;
    std::string error;
    s.output = detail::OpenSdlOutput(*s.mixer, s.clock, s.config, &error);
    s.kind = OutputKind::Device;
    if (!s.output) {
        s.clock.SetLatency(0);  // a null output is heard by no one
        log::Warning("No audio device, running without sound: {0}", error);
        s.output = detail::OpenNullOutput(*s.mixer, s.clock, s.config);
        s.kind = OutputKind::Null;
    }
}

}  // namespace

AudioSystem::AudioSystem(std::unique_ptr<detail::SystemState> state) : state_(std::move(state)) {}

AudioSystem::~AudioSystem() {
    // Stops the output while the mixer and clock it was given still exist.
    state_->output.reset();
}

namespace {

std::unique_ptr<detail::SystemState> DeviceState(const AudioConfiguration& config) {
    auto state = std::make_unique<detail::SystemState>();
    state->config = config;
    if (!ValidConfiguration(config)) {
        log::Warning("Invalid audio configuration: {0} Hz, {1} frames", config.sampleRate,
                     config.bufferFrames);
        // A bad configuration is replaced by the defaults as a whole, 48000 Hz and 1024 frames,
        // rather than failing the open.
        state->config = AudioConfiguration{};
    }
    state->mixer = std::make_unique<Mixer>(state->config.sampleRate);
    // The clock's address stays good when the state is handed on, since only the owning pointer
    // moves.
    state->mixer->SetClock(&state->clock);
    return state;
}

}  // namespace

std::unique_ptr<AudioSystem> AudioSystem::OpenDevice(const AudioConfiguration& config) {
    auto state = DeviceState(config);
    OpenOutput(*state);
    return std::unique_ptr<AudioSystem>(new AudioSystem(std::move(state)));
}

std::unique_ptr<AudioSystem> AudioSystem::OpenDeviceOnFirstUse(const AudioConfiguration& config) {
    auto state = DeviceState(config);
    state->clock.SetLatency(0);
    state->output = detail::OpenNullOutput(*state->mixer, state->clock, state->config);
    state->kind = OutputKind::Null;
    state->deviceOnFirstUse = true;
    return std::unique_ptr<AudioSystem>(new AudioSystem(std::move(state)));
}

AudioSource AudioSystem::CreateSource() {
    if (state_->deviceOnFirstUse) Reset(state_->config);
    return GetMixer().CreateSource();
}

std::unique_ptr<AudioSystem> AudioSystem::OpenCapture(int sampleRate) {
    auto state = std::make_unique<detail::SystemState>();
    state->config.sampleRate = sampleRate;
    if (!ValidConfiguration(state->config)) {
        log::Warning("Invalid audio configuration: {0} Hz, {1} frames", sampleRate,
                     state->config.bufferFrames);
        state->config = AudioConfiguration{};
    }
    state->kind = OutputKind::Capture;
    state->mixer = std::make_unique<Mixer>(state->config.sampleRate);
    state->mixer->SetClock(&state->clock);
    return std::unique_ptr<AudioSystem>(new AudioSystem(std::move(state)));
}

Mixer& AudioSystem::GetMixer() {
    return *state_->mixer;
}

OutputKind AudioSystem::Kind() const {
    return state_->kind;
}

double AudioSystem::OutputTime() const {
    return state_->clock.Now();
}

double AudioSystem::AudibleTime() const {
    return state_->clock.Audible();
}

double AudioSystem::OutputLatency() const {
    return state_->clock.Latency();
}

AudioConfiguration AudioSystem::GetConfiguration() const {
    return state_->config;
}

bool AudioSystem::Reset(const AudioConfiguration& config) {
    detail::SystemState& s = *state_;
    // Checked before anything is closed, so a refused configuration leaves the running output
    // untouched.
    if (!ValidConfiguration(config)) {
        log::Warning("Invalid audio configuration: {0} Hz, {1} frames", config.sampleRate,
                     config.bufferFrames);
        return false;
    }
    // Nothing renders between here and the new output, so the mixer can be changed freely;
    // the clock holds where the output stopped.
    s.output.reset();
    const auto frames = [&] {
        return static_cast<double>(s.mixer->FramesRendered()) / s.mixer->SampleRate();
    };
    // Read before the rate changes, because frames() divides by the mixer's current rate. A
    // capture keeps the virtual time its clock already shows.
    if (s.kind != OutputKind::Capture) s.clock.SetFixed(frames());
    s.mixer->SetSampleRate(config.sampleRate);
    s.config = config;
    if (s.kind != OutputKind::Capture) {
        // Read again at the new rate: a whole number of frames there may lie at a slightly
        // different time, and the new output continues from the mixer's count.
        s.clock.SetFixed(frames());
        OpenOutput(s);
    }
    return true;
}

float AudioSystem::MasterVolume() const {
    return state_->mixer->MasterVolume();
}

void AudioSystem::SetMasterVolume(float volume) {
    state_->mixer->SetMasterVolume(volume);
}

void AudioSystem::AdvanceTo(double virtualTime) {
    detail::SystemState& s = *state_;
    // A time that is not finite has no frame to round to. A time equal to the last one passes and
    // renders nothing further, which empties LastRendered.
    if (s.kind != OutputKind::Capture || !std::isfinite(virtualTime) ||
        virtualTime < s.virtualTime) {
        return;
    }
    // Worked out from the absolute time, so rounding does not add up. At 48000 Hz, steps of 1/144
    // s have targets 333, 667 and 1000, and render 333, 334 and 333 frames.
    const int64_t target = static_cast<int64_t>(std::llround(virtualTime * s.mixer->SampleRate()));
    const int64_t count = std::max<int64_t>(0, target - s.mixer->FramesRendered());
    s.lastRendered.resize(static_cast<size_t>(count) * 2);
    // Render takes an int, so a long step is split into pieces of at most 1048576 frames.
    constexpr int64_t kMaxRender = int64_t{1} << 20;
    for (int64_t done = 0; done < count;) {
        const int n = static_cast<int>(std::min(kMaxRender, count - done));
        s.mixer->Render(s.lastRendered.data() + done * 2, n);
        done += n;
    }
    if (s.recording) s.recorded.Append(s.lastRendered.data(), s.lastRendered.size());
    s.virtualTime = virtualTime;
    // The exact time asked for, not the time of the rounded frame.
    s.clock.SetFixed(virtualTime);
    s.mixer->Collect();
}

void AudioSystem::SetCaptureLatency(double seconds) {
    if (state_->kind == OutputKind::Capture) state_->clock.SetLatency(seconds);
}

std::span<const float> AudioSystem::LastRendered() const {
    // The span is good until the next AdvanceTo, which resizes the buffer.
    return state_->lastRendered;
}

void AudioSystem::SetRecording(bool record) {
    // Stopping keeps what was recorded, and starting again appends to it.
    state_->recording = record;
}

bool AudioSystem::WriteWav(const std::filesystem::path& path) const {
    const detail::SystemState& s = *state_;
    SF_INFO info{};
    info.samplerate = s.mixer->SampleRate();
    info.channels = 2;
    info.format = SF_FORMAT_WAV | SF_FORMAT_PCM_16;
    SNDFILE* file = sf_open(path.c_str(), SFM_WRITE, &info);
    if (!file) {
        log::Error("Cannot write audio capture {0}: {1}", path.string(), sf_strerror(nullptr));
        return false;
    }
    bool ok = true;
    for (const auto& chunk : s.recorded.Chunks()) {
        // sf_write_short counts single samples, not stereo frames, so the chunk size is passed as
        // it is.
        const auto count = static_cast<sf_count_t>(chunk.size());
        if (sf_write_short(file, chunk.data(), count) != count) {
            log::Error("Cannot write audio capture {0}: {1}", path.string(), sf_strerror(file));
            ok = false;
            break;
        }
    }
    // Runs after a failed write too, so the file is closed either way, and an error on closing
    // also makes the result false.
    if (sf_close(file) != 0) ok = false;
    return ok;
}

}  // namespace lumo::audio
