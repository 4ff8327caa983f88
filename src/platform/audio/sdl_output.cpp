/*
 * Opens an SDL playback device whose callback pulls audio out of the mixer. The opening function
 * starts SDL's audio subsystem first, then builds the object whose destructor shuts it down again.
 * Once unpaused, SDL calls back for each buffer, which is rendered in place and reported to the
 * clock as a span of mixer time. Mixer and clock are held by reference, so both must outlive the
 * output.
 */
#include <SDL.h>

#include <cstring>

#include "platform/audio/outputs.h"

namespace lumo::audio::detail {

namespace {

class SdlOutput final : public Output {
public:
    SdlOutput(Mixer& mixer, OutputClock& clock) : mixer_(mixer), clock_(clock) {}

    // Closing waits for a running callback to end, so none can use this object afterwards. After a
    // failed Open, device_ is still 0 and only the subsystem is released.
    ~SdlOutput() override {
        if (device_ != 0) SDL_CloseAudioDevice(device_);
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
    }

    bool Open(const AudioConfiguration& config, std::string* error) {
        SDL_AudioSpec want{};
        want.freq = config.sampleRate;
        want.format = AUDIO_F32SYS;
        want.channels = 2;
        want.samples = static_cast<Uint16>(config.bufferFrames);
        want.callback = &SdlOutput::Callback;
        want.userdata = this;
        SDL_AudioSpec have{};
        // No changes allowed: SDL converts to the device's format and rate itself.
        device_ = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
        if (device_ == 0) {
            *error = SDL_GetError();
            return false;
        }
        // A block rendered in a callback is heard once the device has played out the buffer
        // before it; SDL2 reports nothing beyond the buffer it asks us to fill.
        if (have.freq > 0) clock_.SetLatency(static_cast<double>(have.samples) / have.freq);
        // SDL opens devices paused, so no callback runs before the latency is set.
        SDL_PauseAudioDevice(device_, 0);
        return true;
    }

private:
    static void Callback(void* user, Uint8* stream, int len) {
        auto* self = static_cast<SdlOutput*>(user);
        // Taken before rendering, so the time Render takes does not shift the block's start on the
        // clock.
        const auto when = std::chrono::steady_clock::now();
        const int frames = len / static_cast<int>(2 * sizeof(float));
        const int rest = len - frames * static_cast<int>(2 * sizeof(float));
        // Stereo float frames take 8 bytes: a len of 4100 gives 512 frames and 4 spare bytes,
        // silenced here.
        if (rest > 0) std::memset(stream + (len - rest), 0, static_cast<size_t>(rest));
        const double rate = self->mixer_.SampleRate();
        // Read before Render so that it marks the block's start: at 48000 Hz, first = 96000 and
        // 480 frames span 2.00 to 2.01 seconds.
        const int64_t first = self->mixer_.FramesRendered();
        self->mixer_.Render(reinterpret_cast<float*>(stream), frames);
        self->clock_.OnBlock(static_cast<double>(first) / rate,
                             static_cast<double>(first + frames) / rate, when);
    }

    Mixer& mixer_;
    OutputClock& clock_;
    SDL_AudioDeviceID device_ = 0;
};

}  // namespace

std::unique_ptr<Output> OpenSdlOutput(Mixer& mixer, OutputClock& clock,
                                      const AudioConfiguration& config, std::string* error) {
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        *error = SDL_GetError();
        return nullptr;
    }
    // From here the destructor balances the SDL_InitSubSystem above, also when Open fails.
    auto output = std::make_unique<SdlOutput>(mixer, clock);
    if (!output->Open(config, error)) return nullptr;
    return output;
}

}  // namespace lumo::audio::detail
