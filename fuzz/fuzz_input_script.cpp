// The input-script parser, and a player stepping through what it parsed (two scene
// activations, a beat clock): nothing crashes or hangs, and a refusal names its line.
#include "platform/input/input_script.h"
#include "platform/input/input_state.h"
#include "platform/log/log.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

namespace {

class Beats : public lumo::BeatClockSource {
public:
    std::optional<double> FrameTimeOfBeat(double beat, double offset) const override {
        return 1.0 + beat * 0.5 + offset;
    }
    double SecondsPerBeat() const override { return 0.5; }
};

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    lumo::log::SetTerminal(false);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string error;
    auto script = lumo::InputScript::Parse(
        std::string_view(reinterpret_cast<const char*>(data), size), &error);
    if (!script) {
        if (error.rfind("line ", 0) != 0) std::abort();
        return 0;
    }
    Beats beats;
    lumo::InputScriptPlayer player(std::move(*script));
    player.SetBeatClock(&beats);
    lumo::InputState input;
    // Each block's scene, once, for a while.
    double now = 0;
    for (int frame = 0; frame < 400 && !player.Finished(); ++frame) {
        lumo::InputScriptPlayer::ActiveScene scene{frame < 200 ? "A" : "B",
                                                   frame < 200 ? 0.0 : 10.0};
        input.BeginFrame();
        (void)player.NextEventTime(scene);
        player.Deliver(scene, now, input);
        now += 1.0 / 20;
    }
    return 0;
}
