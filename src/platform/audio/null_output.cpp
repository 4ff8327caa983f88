/*
 * Drives the mixer from its own thread at the pace of the steady clock and discards the samples.
 * Each pass renders one buffer, reports its span in output seconds to the clock, then sleeps until
 * the next deadline or until the destructor wakes it.
 */
#include <condition_variable>
#include <mutex>
#include <thread>
#include <vector>

#include "platform/audio/outputs.h"

namespace lumo::audio::detail {

namespace {

class NullOutput final : public Output {
public:
    NullOutput(Mixer& mixer, OutputClock& clock, const AudioConfiguration& config)
        : mixer_(mixer),
          clock_(clock),
          frames_(config.bufferFrames),
          buffer_(static_cast<size_t>(config.bufferFrames) * 2) {
        thread_ = std::thread([this] { Run(); });
    }

    ~NullOutput() override {
        {
            // Without the lock, the change could fall between the waiter's check of stop_ and its
            // sleep, and the notification would be lost until the deadline.
            std::lock_guard lock(mutex_);
            stop_ = true;
        }
        wake_.notify_all();
        thread_.join();
    }

private:
    void Run() {
        using Clock = std::chrono::steady_clock;
        const double rate = mixer_.SampleRate();
        // 480 frames at 48000 Hz give 10 ms.
        const auto period = std::chrono::duration_cast<Clock::duration>(
            std::chrono::duration<double>(frames_ / rate));
        auto next = Clock::now();
        std::unique_lock lock(mutex_);
        while (!stop_) {
            // Unlocked while rendering, so the destructor can set stop_ meanwhile.
            lock.unlock();
            const auto when = Clock::now();
            const int64_t first = mixer_.FramesRendered();
            mixer_.Render(buffer_.data(), frames_);
            clock_.OnBlock(static_cast<double>(first) / rate,
                           static_cast<double>(first + frames_) / rate, when);
            // Counted from the previous deadline, not from now, so render time and late wake-ups
            // don't add up to drift.
            next += period;
            // After a long stall, carry on from now rather than catching up in a burst.
            if (next < when - std::chrono::milliseconds(200)) next = when + period;
            lock.lock();
            wake_.wait_until(lock, next, [this] { return stop_; });
        }
    }

    Mixer& mixer_;
    OutputClock& clock_;
    int frames_;
    std::vector<float> buffer_;
    std::mutex mutex_;
    std::condition_variable wake_;
    bool stop_ = false;
    std::thread thread_;
};

}  // namespace

std::unique_ptr<Output> OpenNullOutput(Mixer& mixer, OutputClock& clock,
                                       const AudioConfiguration& config) {
    return std::make_unique<NullOutput>(mixer, clock, config);
}

}  // namespace lumo::audio::detail
