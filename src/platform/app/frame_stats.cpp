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
    const double rank = std::ceil(percent / 100.0 * static_cast<double>(samples.size()));
    const size_t i =
        static_cast<size_t>(std::clamp(rank, 1.0, static_cast<double>(samples.size())));
    return samples[i - 1];
}

FrameStats::FrameStats(double displayPeriodSeconds) : period_(displayPeriodSeconds) {}

void FrameStats::SetDisplayPeriod(double seconds) {
    if (seconds > 0) period_ = seconds;
}

double FrameStats::ThreadCpuSeconds() {
#if defined(CLOCK_THREAD_CPUTIME_ID)
    timespec ts{};
    if (clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts) == 0)
        return static_cast<double>(ts.tv_sec) + static_cast<double>(ts.tv_nsec) * 1e-9;
#endif
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

void FrameStats::BeginFrame(std::string_view scene, double now) {
    if (frameOpen_) frameTimes_.push_back(now - lastStart_);
    if (!open_ || scene != scene_) {
        if (open_) CloseScene();
        scene_ = scene;
        open_ = true;
    }
    frameOpen_ = true;
    lastStart_ = now;
}

void FrameStats::EndFrame(double workSeconds) {
    if (open_) work_.push_back(workSeconds);
}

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
    s.displayPeriodMs = period_ * 1e3;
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
    log::Info(
        "Frame stats for {0}: {1} frames; frame time p50 {2:.2f} p95 {3:.2f} p99 {4:.2f} max "
        "{5:.2f} ms; main-thread work p50 {6:.2f} p95 {7:.2f} p99 {8:.2f} max {9:.2f} ms; {10} "
        "frames over {11:.1f} ms",
        s.scene, s.frames, s.frameTime.p50, s.frameTime.p95, s.frameTime.p99, s.frameTime.max,
        s.work.p50, s.work.p95, s.work.p99, s.work.max, s.longFrames, 2 * s.displayPeriodMs);
    done_.push_back(std::move(s));
}

std::string FrameStats::ToJson() const {
    nlohmann::json scenes = nlohmann::json::array();
    for (const SceneFrameStats& s : done_) {
        scenes.push_back({{"scene", s.scene},
                          {"frames", s.frames},
                          {"frameTimeMs", ToJsonValue(s.frameTime)},
                          {"mainThreadWorkMs", ToJsonValue(s.work)},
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
