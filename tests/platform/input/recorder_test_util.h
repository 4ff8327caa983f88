#pragma once
// A frame of the game as the recorder sees it, for the recorder's tests.

#include "platform/input/input_recorder.h"
#include "platform/input/input_state.h"

#include <string>

namespace lumo::test {

// The frame's input is recorded, the frame ends (its presses judged by then), and the input
// moves on to the next frame.
inline void RecordWholeFrame(InputRecorder& recorder, InputState& input, double sceneStart,
                             double now, const std::string& scene = "Stage") {
    InputRecorder::Frame f;
    f.scene = scene;
    f.sceneStart = sceneStart;
    f.now = now;
    f.input = &input;
    recorder.Record(f);
    recorder.EndFrame();
    input.BeginFrame();
}

}  // namespace lumo::test
