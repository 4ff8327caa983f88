#pragma once
// Sample-rate conversion of whole clips, done ahead of playback (never on the audio thread).

#include <cstdint>
#include <vector>

namespace lumo::audio::detail {

// `frames` frames of `channels` interleaved channels from `fromRate` to `toRate`:
// round(frames x toRate / fromRate) frames. A long clip is cut into segments converted at once
// on their own threads; each reads far enough past its ends that the joins do not show.
// Failure logs an error and gives silence.
std::vector<float> Resample(const std::vector<float>& in, int channels, int64_t frames,
                            int fromRate, int toRate);

// The same in one pass on the calling thread.
std::vector<float> ResampleOnePass(const std::vector<float>& in, int channels, int64_t frames,
                                   int fromRate, int toRate);

}  // namespace lumo::audio::detail
