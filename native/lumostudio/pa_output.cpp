/*
 * Plays the engine's output through PortAudio and keeps the engine's clock in step with it. Open
 * picks a device, sets the engine's rate and starts a stream, whose callback ends in Process on
 * PortAudio's thread. Process renders a block, tells the clock which stretch of time it covers and
 * stores a timestamp, from which Healthy sees on another thread whether callbacks still come. The
 * destructor undoes just the steps that Open completed, so it also cleans up after a failed Open.
 */
#include "pa_output.h"

#include <portaudio.h>

#if defined(__linux__)
#include <alsa/asoundlib.h>
#include <jack/jack.h>
#endif

#include <cmath>

namespace lumostudio {

namespace {

// A plain integer, so that the time of the last callback fits in an atomic.
int64_t Nanos(std::chrono::steady_clock::time_point t) {
    return std::chrono::duration_cast<std::chrono::nanoseconds>(t.time_since_epoch()).count();
}

// Adds the host API, because the same device can be listed under several of them.
std::string DisplayName(const PaDeviceInfo& info) {
    const PaHostApiInfo* api = Pa_GetHostApiInfo(info.hostApi);
    return std::string(info.name) + (api ? " (" + std::string(api->name) + ")" : "");
}

void QuietDriver(const char*) {}

#if defined(__linux__)
void QuietAlsa(const char*, int, const char*, int, const char*, ...) {}
#endif

// Probing every host API makes ALSA and JACK print pages of diagnostics for devices and
// servers that are simply not there. Every real failure comes back as a PortAudio error,
// which we report, so their own printing is switched off.
PaError Initialise() {
#if defined(__linux__)
    // Set before Pa_Initialize, since the probing that prints happens inside it.
    snd_lib_error_set_handler(&QuietAlsa);
    jack_set_error_function(&QuietDriver);
    jack_set_info_function(&QuietDriver);
#endif
    return Pa_Initialize();
}

}  // namespace

struct PaCallbacks {
    // PortAudio wants a plain function, so the PaOutput comes back through the user pointer given
    // to Pa_OpenStream. Returning paContinue keeps the stream running.
    static int Render(const void* /*input*/, void* output, unsigned long frames,
                      const PaStreamCallbackTimeInfo* /*time*/, PaStreamCallbackFlags /*flags*/,
                      void* user) {
        static_cast<PaOutput*>(user)->Process(static_cast<float*>(output), frames);
        return paContinue;
    }
};

// The stream is stopped first, so no callback can be using this object or the engine when the
// clock is fixed. After 96000 frames at 48000 Hz the clock stays at 2.0 seconds.
PaOutput::~PaOutput() {
    if (stream_) {
        auto* stream = static_cast<PaStream*>(stream_);
        Pa_StopStream(stream);
        Pa_CloseStream(stream);
    }
    if (initialised_) Pa_Terminate();
    // Reads between callbacks stop at what was rendered.
    engine_.Clock().SetFixed(static_cast<double>(engine_.FramesRendered()) / engine_.SampleRate());
}

std::unique_ptr<PaOutput> PaOutput::Open(StudioEngine& engine, const OutputRequest& request,
                                         const ErrorFn& onError) {
    std::unique_ptr<PaOutput> out(new PaOutput(engine));
    auto fail = [&](const std::string& what, PaError error) {
        onError(what + ": " + Pa_GetErrorText(error));
        return nullptr;
    };
    PaError error = Initialise();
    if (error != paNoError) return fail("The audio system could not start", error);
    // Set only after success, because Pa_Terminate must not follow a failed Pa_Initialize.
    out->initialised_ = true;

    PaDeviceIndex device = paNoDevice;
    if (request.deviceName.empty()) {
        device = Pa_GetDefaultOutputDevice();
        if (device == paNoDevice) {
            onError("There is no default audio output device");
            return nullptr;
        }
    } else {
        // Takes the first match, so a name listed under two host APIs gives the one with the lower
        // index. A negative count, which is an error, skips the loop.
        for (PaDeviceIndex i = 0; i < Pa_GetDeviceCount(); ++i) {
            const PaDeviceInfo* info = Pa_GetDeviceInfo(i);
            if (info && info->maxOutputChannels >= 2 && request.deviceName == info->name) {
                device = i;
                break;
            }
        }
        if (device == paNoDevice) {
            onError("The audio output device \"" + request.deviceName + "\" was not found");
            return nullptr;
        }
    }
    const PaDeviceInfo* info = Pa_GetDeviceInfo(device);
    // Needed for the default device, whose channels have not been checked yet.
    if (!info || info->maxOutputChannels < 2) {
        onError("The audio output device has no stereo output");
        return nullptr;
    }
    const double rate = request.frameRate > 0 ? request.frameRate : info->defaultSampleRate;
    out->rate_ = static_cast<int>(std::lround(rate));
    out->deviceLowMs_ = static_cast<float>(info->defaultLowOutputLatency * 1000.0);

    PaStreamParameters params{};
    params.device = device;
    params.channelCount = 2;
    params.sampleFormat = paFloat32;
    unsigned long framesPerBuffer = paFramesPerBufferUnspecified;
    if (request.bufferMs > 0 && std::isfinite(request.bufferMs)) {
        params.suggestedLatency = request.bufferMs / 1000.0;
        // At 48000 Hz, 10 ms gives 480 frames, while 0.1 ms would give 5 and is raised to 16.
        framesPerBuffer = static_cast<unsigned long>(
            std::max(16.0, std::round(request.bufferMs * rate / 1000.0)));
    } else {
        params.suggestedLatency = info->defaultLowOutputLatency;
    }
    // Must be done before the stream starts, as the callback divides by this rate.
    engine.SetSampleRate(out->rate_);
    PaStream* stream = nullptr;
    // The object is on the heap, so this pointer stays valid when the unique_ptr is returned.
    // paClipOff leaves samples beyond full scale unclipped by PortAudio.
    error = Pa_OpenStream(&stream, nullptr, &params, rate, framesPerBuffer, paClipOff,
                          &PaCallbacks::Render, out.get());
    if (error != paNoError) return fail("The audio output could not be opened", error);
    // Stored before the start, so that a failed start still closes the stream in the destructor.
    out->stream_ = stream;
    const PaStreamInfo* streamInfo = Pa_GetStreamInfo(stream);
    out->streamLatencyMs_ = streamInfo && streamInfo->outputLatency > 0
                                ? static_cast<float>(streamInfo->outputLatency * 1000.0)
                                : static_cast<float>(info->defaultHighOutputLatency * 1000.0);
    // The clock the game judges by is what is heard: the stream's own figure for how long a
    // rendered frame takes to reach the speaker.
    out->engine_.Clock().SetLatency(
        streamInfo && streamInfo->outputLatency > 0 ? streamInfo->outputLatency : 0.0);
    // Gives Healthy a starting point until the first callback has run.
    out->opened_ = std::chrono::steady_clock::now();
    error = Pa_StartStream(stream);
    if (error != paNoError) return fail("The audio output could not be started", error);
    return out;
}

void PaOutput::Process(float* out, unsigned long frames) {
    const auto when = std::chrono::steady_clock::now();
    const double rate = engine_.SampleRate();
    // Read before Render moves the count on. With 48000 frames done and 480 asked for at 48000 Hz,
    // the block runs from 1.0 to 1.01 seconds.
    const int64_t first = engine_.FramesRendered();
    const int n = static_cast<int>(frames);
    engine_.Render(out, n);
    engine_.Clock().OnBlock(static_cast<double>(first) / rate,
                            static_cast<double>(first + n) / rate, when);
    lastCallbackNanos_.store(Nanos(when), std::memory_order_relaxed);
}

bool PaOutput::Healthy() const {
    if (!stream_ || Pa_IsStreamActive(static_cast<PaStream*>(stream_)) != 1) return false;
    const auto now = std::chrono::steady_clock::now();
    const int64_t last = lastCallbackNanos_.load(std::memory_order_relaxed);
    // No callback yet means 0, and then the second is counted from opening, which gives a new
    // stream time to begin.
    const int64_t since = Nanos(now) - (last != 0 ? last : Nanos(opened_));
    return since < 1'000'000'000;
}

bool PaOutput::EnumerateOutputs(
    const std::function<void(const std::string&, const std::string&)>& fn, const ErrorFn& onError) {
    const PaError error = Initialise();
    if (error != paNoError) {
        onError(std::string("The audio system could not start: ") + Pa_GetErrorText(error));
        return false;
    }
    for (PaDeviceIndex i = 0; i < Pa_GetDeviceCount(); ++i) {
        const PaDeviceInfo* info = Pa_GetDeviceInfo(i);
        if (info && info->maxOutputChannels >= 2) fn(info->name, DisplayName(*info));
    }
    // PortAudio counts its starts, so this ends only the one made above and leaves an open output
    // running.
    Pa_Terminate();
    return true;
}

}  // namespace lumostudio
