// Scripted input at a high event rate: 100 000 presses and releases over 100 s of a scene,
// half timed in seconds and half in beats, delivered frame by frame at 60 frames a second as
// the app does (the next event's time, then everything due). Prints the time the whole run
// takes and per frame.

#include "platform/input/input.h"

#include <chrono>
#include <cstdio>
#include <optional>
#include <string>

namespace {

class SteadyBeats : public lumo::BeatClockSource {
public:
    std::optional<double> FrameTimeOfBeat(double beat, double offset) const override {
        return beat * 0.5 + offset;  // 120 bpm from the scene's start
    }
    double SecondsPerBeat() const override { return 0.5; }
};

}  // namespace

int main() {
    constexpr int kTaps = 50000;  // a down and an up each
    constexpr double kSeconds = 100;
    std::string text = "scene Stage\n";
    for (int i = 0; i < kTaps; ++i) {
        const double t = kSeconds * i / kTaps;
        char line[96];
        if (i % 2 == 0) {
            std::snprintf(line, sizeof line, "at %.4f tap %s\n", t, i % 4 == 0 ? "Space" : "A");
        } else {
            std::snprintf(line, sizeof line, "beat %.4f +0.001 tap %s\n", t * 2,
                          i % 4 == 1 ? "Return" : "B");
        }
        text += line;
    }
    std::string error;
    auto script = lumo::InputScript::Parse(text, &error);
    if (!script) {
        std::fprintf(stderr, "%s\n", error.c_str());
        return 1;
    }
    lumo::InputScriptPlayer player(std::move(*script));
    SteadyBeats beats;
    player.SetBeatClock(&beats);
    lumo::InputState input;
    const lumo::InputScriptPlayer::ActiveScene stage{"Stage", 0};
    const auto start = std::chrono::steady_clock::now();
    int frames = 0;
    long presses = 0;
    for (double now = 0; now <= kSeconds + 0.1; now += 1.0 / 60) {
        (void)player.NextEventTime(stage);
        input.BeginFrame();
        player.Deliver(stage, now, input);
        presses += input.GetKeyDown(lumo::KeyCode::Space) + input.GetKeyDown(lumo::KeyCode::Return);
        ++frames;
    }
    const double seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    std::printf(
        "input script: %d events over %.0f s, %d frames: %.3f s in all, %.2f us a frame%s\n",
        kTaps * 2, kSeconds, frames, seconds, seconds / frames * 1e6,
        player.Finished() ? "" : " (NOT all delivered)");
    return player.Finished() && presses > 0 ? 0 : 1;
}
