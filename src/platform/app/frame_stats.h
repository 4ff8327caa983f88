#pragma once
// How smoothly frames came, per scene: the time from one frame's start to the next and the
// main thread's own work in each frame (its CPU time: waiting for the display or for other
// threads does not count), split into the time inside present (where a software GL driver does
// much of its drawing on our thread) and the rest, ours. Frames over 50 ms are listed. A summary is
// logged when a scene's frames end and can be written as JSON (--frame-stats FILE).

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace lumo {

struct FrameTimeFigures {
    double p50 = 0, p95 = 0, p99 = 0, max = 0;  // milliseconds
};

// A frame over 50 ms: its index in the scene, when it began (seconds after the scene's first
// frame) and how long it took.
struct LongFrame {
    int index = 0;
    double at = 0;
    double ms = 0;
};

struct SceneFrameStats {
    std::string scene;
    int frames = 0;
    FrameTimeFigures frameTime;
    FrameTimeFigures work;     // all of it, present included
    FrameTimeFigures ownWork;  // without present
    FrameTimeFigures present;
    std::vector<LongFrame> over50MsFrames;
    int longFrames = 0;  // frame times over twice the display period
    int over50Ms = 0;    // hitches a player sees, whatever the display
    int over100Ms = 0;
    double displayPeriodMs = 0;
};

// The nearest-rank percentile (0..100) of samples; 0 for none.
double Percentile(std::vector<double> samples, double percent);

class FrameStats {
public:
    explicit FrameStats(double displayPeriodSeconds = 1.0 / 60.0);

    void SetDisplayPeriod(double seconds);
    double DisplayPeriod() const { return period_; }

    // A frame starts at wall-clock `now` (seconds) in `scene`; the time since the previous
    // start belongs to the previous frame. A new scene ends the previous scene's figures.
    void BeginFrame(std::string_view scene, double now);
    // The main thread's work in the frame begun last (seconds), `presentSeconds` of it inside
    // present.
    void EndFrame(double workSeconds, double presentSeconds = 0);
    // Ends the current scene's figures (at quit).
    void Finish();

    // Every scene's figures so far, in order.
    const std::vector<SceneFrameStats>& Scenes() const { return done_; }
    std::string ToJson() const;
    bool WriteJson(const std::filesystem::path& file, std::string* error) const;

    // This thread's CPU time in seconds (wall time where the system has no such clock).
    static double ThreadCpuSeconds();

private:
    void CloseScene();

    double period_;
    std::string scene_;
    bool open_ = false;
    bool frameOpen_ = false;
    double lastStart_ = 0;
    double sceneStart_ = 0;
    std::vector<double> frameTimes_;
    std::vector<double> work_;
    std::vector<double> present_;
    std::vector<SceneFrameStats> done_;
};

}  // namespace lumo
