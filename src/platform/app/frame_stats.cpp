/*
 * Gathers the frame times of one open scene in three vectors and reduces them to percentiles when
 * the scene ends. BeginFrame completes the previous frame's time, and EndFrame then adds the work
 * of the frame just begun, so the two are called in turn. A change of scene name, or Finish, runs
 * CloseScene, which logs the figures, appends them to done_ and empties the vectors. The JSON
 * holds closed scenes only, so Finish has to come before WriteJson for the last scene to appear in
 * it.
 */
#include "platform/app/frame_stats.h"

#include "platform/files/files.h"
#include "platform/log/log.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <ctime>

namespace lumo {

namespace {

// Turns seconds into milliseconds. The sort here serves ms.back(), the maximum; Percentile takes
// its own copy and sorts that itself.
FrameTimeFigures Figures(const std::vector<double>& seconds) {
    std::vector<double> ms(seconds.size());
    std::transform(seconds.begin(), seconds.end(), ms.begin(), [](double s) { return s * 1e3; });
    std::sort(ms.begin(), ms.end());
    FrameTimeFigures f;
    f.p50 = Percentile(ms, 50);
    f.p95 = Percentile(ms, 95);
    f.p99 = Percentile(ms, 99);
    f.max = ms.empty() ? 0 : ms.back();
    return f;
}

nlohmann::json ToJsonValue(const FrameTimeFigures& f) {
    return {{"p50", f.p50}, {"p95", f.p95}, {"p99", f.p99}, {"max", f.max}};
}

}  // namespace

double Percentile(std::vector<double> samples, double percent) {
    if (samples.empty()) return 0;
    std::sort(samples.begin(), samples.end());
    // The rank counts from 1. With 10 samples, percent 95 gives ceil(9.5) = 10, the largest
    // sample; percent 0 gives rank 0, which the clamp raises to 1, the smallest.
    const double rank = std::ceil(percent / 100.0 * static_cast<double>(samples.size()));
    const size_t i =
        static_cast<size_t>(std::clamp(rank, 1.0, static_cast<double>(samples.size())));
    return samples[i - 1];
}

FrameStats::FrameStats(double displayPeriodSeconds) : period_(displayPeriodSeconds) {}

void FrameStats::SetDisplayPeriod(double seconds) {
    // Zero or a negative value (an unknown rate) leaves the earlier period in place.
    if (seconds > 0) period_ = seconds;
}

double FrameStats::ThreadCpuSeconds() {
#if defined(CLOCK_THREAD_CPUTIME_ID)
    timespec ts{};
    if (clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts) == 0)
        return static_cast<double>(ts.tv_sec) + static_cast<double>(ts.tv_nsec) * 1e-9;
#endif
    // Reached when the thread clock is absent or fails. Only the difference between two readings
    // on the same thread means anything.
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

void FrameStats::BeginFrame(std::string_view scene, double now) {
    // Comes before the scene check so that the old scene's last frame gets its time. If a frame
    // starts at 1.00 in one scene and the next at 1.25 in another, the 0.25 s belongs to the first
    // scene.
    if (frameOpen_) frameTimes_.push_back(now - lastStart_);
    if (!open_ || scene != scene_) {
        // A scene that is returned to later gets a second entry in done_; entries are not merged
        // by name.
        if (open_) CloseScene();
        scene_ = scene;
        open_ = true;
        sceneStart_ = now;
    }
    frameOpen_ = true;
    lastStart_ = now;
}

void FrameStats::EndFrame(double workSeconds, double presentSeconds) {
    if (!open_) return;
    work_.push_back(workSeconds);
    // Keeps the present time within the work (itself not negative), so the subtraction in
    // CloseScene cannot go below zero.
    present_.push_back(std::clamp(presentSeconds, 0.0, workSeconds));
}

// The last frame has no following start, so it counts in the work figures but has no frame time.
// Clearing frameOpen_ keeps the pause before a later BeginFrame from being taken for a frame.
void FrameStats::Finish() {
    if (open_) CloseScene();
    open_ = false;
    frameOpen_ = false;
}

void FrameStats::CloseScene() {
    SceneFrameStats s;
    s.scene = scene_;
    s.frames = static_cast<int>(work_.size());
    s.frameTime = Figures(frameTimes_);
    s.work = Figures(work_);
    // Subtracted frame by frame, since a percentile of differences is not the difference of two
    // percentiles. EndFrame fills both vectors together, so their lengths agree.
    std::vector<double> own(work_.size());
    for (size_t i = 0; i < work_.size(); ++i)
        own[i] = work_[i] - present_[i];
    s.ownWork = Figures(own);
    s.present = Figures(present_);
    // The running sum of earlier frame times is the start of frame i. Times of 0.016 and 0.060 s
    // list index 1, at 0.016, 60 ms.
    double at = 0;
    for (size_t i = 0; i < frameTimes_.size(); ++i) {
        if (frameTimes_[i] > 0.050)
            s.over50MsFrames.push_back({static_cast<int>(i), at, frameTimes_[i] * 1e3});
        at += frameTimes_[i];
    }
    s.displayPeriodMs = period_ * 1e3;
    // Uses the period in force when the scene closes, for all its frames. At 60 Hz the limit is
    // about 33.3 ms, and a time equal to it does not count.
    s.longFrames = static_cast<int>(std::count_if(frameTimes_.begin(), frameTimes_.end(),
                                                  [&](double t) { return t > 2 * period_; }));
    auto over = [&](double limit) {
        return static_cast<int>(std::count_if(frameTimes_.begin(), frameTimes_.end(),
                                              [&](double t) { return t > limit; }));
    };
    s.over50Ms = over(0.050);
    s.over100Ms = over(0.100);
    frameTimes_.clear();
    work_.clear();
    present_.clear();
    log::Info(
        "Frame stats for {0}: {1} frames; frame time p50 {2:.2f} p95 {3:.2f} p99 {4:.2f} max "
        "{5:.2f} ms; main-thread work p50 {6:.2f} p95 {7:.2f} p99 {8:.2f} max {9:.2f} ms; {10} "
        "frames over {11:.1f} ms",
        s.scene, s.frames, s.frameTime.p50, s.frameTime.p95, s.frameTime.p99, s.frameTime.max,
        s.work.p50, s.work.p95, s.work.p99, s.work.max, s.longFrames, 2 * s.displayPeriodMs);
    log::Info(
        "Frame stats for {0}: our own work p50 {1:.2f} p95 {2:.2f} p99 {3:.2f} max {4:.2f} ms; "
        "in present p50 {5:.2f} p95 {6:.2f} p99 {7:.2f} max {8:.2f} ms",
        s.scene, s.ownWork.p50, s.ownWork.p95, s.ownWork.p99, s.ownWork.max, s.present.p50,
        s.present.p95, s.present.p99, s.present.max);
    // The first few say where the hitches are; the count says how many.
    for (size_t i = 0; i < std::min<size_t>(s.over50MsFrames.size(), 10); ++i) {
        const LongFrame& f = s.over50MsFrames[i];
        log::Info("Frame stats for {0}: frame {1} at {2:.3f} s took {3:.1f} ms", s.scene, f.index,
                  f.at, f.ms);
    }
    // Moved from only now, because the log lines above still read it.
    done_.push_back(std::move(s));
}

std::string FrameStats::ToJson() const {
    nlohmann::json scenes = nlohmann::json::array();
    for (const SceneFrameStats& s : done_) {
        // An explicit array, so that a scene without long frames is written as [] and not as null.
        nlohmann::json longFrames = nlohmann::json::array();
        for (const LongFrame& f : s.over50MsFrames)
            longFrames.push_back({{"index", f.index}, {"at", f.at}, {"ms", f.ms}});
        scenes.push_back({{"scene", s.scene},
                          {"frames", s.frames},
                          {"frameTimeMs", ToJsonValue(s.frameTime)},
                          {"mainThreadWorkMs", ToJsonValue(s.work)},
                          {"ownWorkMs", ToJsonValue(s.ownWork)},
                          {"presentMs", ToJsonValue(s.present)},
                          {"longFrames", longFrames},
                          {"framesOverTwiceDisplayPeriod", s.longFrames},
                          {"framesOver50Ms", s.over50Ms},
                          {"framesOver100Ms", s.over100Ms},
                          {"displayPeriodMs", s.displayPeriodMs}});
    }
    return nlohmann::json{{"scenes", scenes}}.dump(2) + "\n";
}

bool FrameStats::WriteJson(const std::filesystem::path& file, std::string* error) const {
    return files::WriteFile(file, ToJson(), error);
}

}  // namespace lumo
