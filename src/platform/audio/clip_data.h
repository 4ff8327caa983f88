#pragma once
// Playback form of a clip: at the mixer's rate, one or two channels.

#include <cstdint>
#include <memory>
#include <vector>

namespace lumo::audio::detail {

struct ClipData {
    int rate = 48000;
    int channels = 1;  // 1 or 2
    int64_t frames = 0;
    std::shared_ptr<const std::vector<float>> storage;  // may be the clip's own samples
    const float* samples = nullptr;
    // Per channel: the first frame minus the frame a loop would need after the last one
    // (linear prediction). The mixer removes this step at a loop seam.
    float seamStep[2] = {0, 0};
};

// Builds the playback form of interleaved samples; shares `samples` when nothing changes.
std::shared_ptr<const ClipData> MakeClipData(std::shared_ptr<const std::vector<float>> samples,
                                             int channels, int sampleRate, int outputRate);

}  // namespace lumo::audio::detail
