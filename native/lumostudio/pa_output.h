#pragma once
// The PortAudio stream that drives the engine: stereo float at the device's rate.

#include <atomic>
#include <chrono>
#include <functional>
#include <string>

#include "core/studio_engine.h"

namespace lumostudio {

struct OutputRequest {
    uint32_t frameRate = 0;  // 0: the device's default rate
    float bufferMs = 0;      // 0: the device's low-latency default
    std::string deviceName;  // empty: the default output device
};

struct PaCallbacks;

class PaOutput {
public:
    using ErrorFn = std::function<void(const std::string&)>;

    ~PaOutput();
    // Null (and why, through `onError`) when no stream starts.
    static std::unique_ptr<PaOutput> Open(StudioEngine& engine, const OutputRequest& request,
                                          const ErrorFn& onError);

    // The stream's reported output latency and the device's default low latency, in ms.
    float StreamLatencyMs() const { return streamLatencyMs_; }
    float DeviceLowLatencyMs() const { return deviceLowMs_; }
    int SampleRate() const { return rate_; }
    // The stream runs and its callback came within the last second.
    bool Healthy() const;

    // Calls fn(name, display name) for every output device. False when PortAudio cannot start.
    static bool EnumerateOutputs(
        const std::function<void(const std::string&, const std::string&)>& fn,
        const ErrorFn& onError);

private:
    explicit PaOutput(StudioEngine& engine) : engine_(engine) {}
    friend struct PaCallbacks;
    void Process(float* out, unsigned long frames);

    StudioEngine& engine_;
    void* stream_ = nullptr;
    bool initialised_ = false;
    int rate_ = 48000;
    float streamLatencyMs_ = 0;
    float deviceLowMs_ = 0;
    std::chrono::steady_clock::time_point opened_;
    std::atomic<int64_t> lastCallbackNanos_{0};
};

}  // namespace lumostudio
