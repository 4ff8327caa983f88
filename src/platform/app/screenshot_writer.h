#pragma once
// Screenshots are encoded and written as PNG files on a thread of their own, so that the frame
// that takes one only reads its pixels back. Files are written in the order they were taken,
// pixel for pixel what the frame showed; what became of each is logged on the main thread
// (Poll each frame, or Finish, which waits for all of them).

#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace lumo {

class ScreenshotWriter {
public:
    ScreenshotWriter() = default;
    ~ScreenshotWriter();
    ScreenshotWriter(const ScreenshotWriter&) = delete;
    ScreenshotWriter& operator=(const ScreenshotWriter&) = delete;

    // Queues straight RGBA rows, top first, to be written to `path`. While `kMaxInFlight`
    // pictures are still being written it waits, so a run taking many holds few at once.
    void Write(std::string path, std::vector<uint8_t> rgba, int width, int height);
    // Logs the screenshots finished since the last call (main thread).
    void Poll();
    // Waits until every queued screenshot is written, then logs them (main thread).
    void Finish();
    // Screenshots queued or being written.
    size_t InFlight() const;

    static constexpr size_t kMaxInFlight = 2;

private:
    struct Job {
        std::string path;
        std::vector<uint8_t> rgba;
        int width = 0;
        int height = 0;
        bool ok = false;
        std::string error;
    };
    void Loop();
    static void Report(const Job& job);

    mutable std::mutex mutex_;
    std::condition_variable wake_;     // the writer: work or stop
    std::condition_variable written_;  // the main thread: a job is done
    std::deque<Job> queue_;
    std::vector<Job> finished_;  // written, not logged yet
    size_t inFlight_ = 0;        // queued or being written
    bool stop_ = false;
    std::thread thread_;  // started by the first screenshot
};

}  // namespace lumo
