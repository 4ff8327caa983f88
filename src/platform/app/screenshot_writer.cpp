/*
 * Carries each picture from Write through a bounded queue to one thread running Loop, and its
 * result back through finished_ to Poll, which logs it on the calling thread. One mutex guards the
 * queue, the results, the count in flight and the stop flag. Destruction waits for the queued jobs
 * and logs them before it stops the thread.
 */
#include "platform/app/screenshot_writer.h"

#include "platform/log/log.h"
#include "platform/render/renderer.h"

#include <utility>

namespace lumo {

ScreenshotWriter::~ScreenshotWriter() {
    Finish();
    {
        // Set under the lock, so Loop cannot test the flag, miss the notify and then sleep
        // forever.
        std::lock_guard lock(mutex_);
        stop_ = true;
    }
    wake_.notify_all();
    if (thread_.joinable()) thread_.join();
}

void ScreenshotWriter::Write(std::string path, std::vector<uint8_t> rgba, int width, int height) {
    {
        std::unique_lock lock(mutex_);
        written_.wait(lock, [&] { return inFlight_ < kMaxInFlight; });
        Job job;
        job.path = std::move(path);
        job.rgba = std::move(rgba);
        job.width = width;
        job.height = height;
        queue_.push_back(std::move(job));
        ++inFlight_;
        if (!thread_.joinable()) thread_ = std::thread([this] { Loop(); });
    }
    wake_.notify_one();
    Poll();
}

void ScreenshotWriter::Loop() {
    std::unique_lock lock(mutex_);
    for (;;) {
        wake_.wait(lock, [&] { return stop_ || !queue_.empty(); });
        if (queue_.empty()) return;  // stopping, nothing left
        Job job = std::move(queue_.front());
        queue_.pop_front();
        // Encoding runs without the lock, so Poll and InFlight are not held up by the disk.
        lock.unlock();
        job.ok = WritePng(job.path, job.rgba.data(), job.width, job.height, &job.error);
        job.rgba = {};  // the pixels go as soon as they are written
        lock.lock();
        // The result is stored before the count drops, under one lock, so a Finish that sees zero
        // finds it in finished_.
        finished_.push_back(std::move(job));
        --inFlight_;
        written_.notify_all();
    }
}

void ScreenshotWriter::Report(const Job& job) {
    if (job.ok) {
        log::Info("Screenshot written: {0}", job.path);
    } else {
        log::Error("Cannot write screenshot {0}: {1}", job.path, job.error);
    }
}

void ScreenshotWriter::Poll() {
    std::vector<Job> done;
    {
        std::lock_guard lock(mutex_);
        done.swap(finished_);
    }
    for (const Job& job : done)
        Report(job);
}

void ScreenshotWriter::Finish() {
    {
        std::unique_lock lock(mutex_);
        written_.wait(lock, [&] { return inFlight_ == 0; });
    }
    Poll();
}

size_t ScreenshotWriter::InFlight() const {
    std::lock_guard lock(mutex_);
    return inFlight_;
}

}  // namespace lumo
