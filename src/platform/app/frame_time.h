#pragma once
// The frame clock: advanced once per frame by the app, read by everything on the main thread.

#include <cstdint>
#include <limits>

namespace lumo {

struct FrameTime {
    double time = 0;       // seconds since the first frame (which is at 0)
    double deltaTime = 0;  // seconds since the previous frame
    int64_t frameCount = 0;
    // A real frame longer than this is counted as this long; infinity lifts the limit.
    double maximumDeltaTime = 1.0 / 3.0;
    bool virtualTime = false;

    static constexpr double kUnlimited = std::numeric_limits<double>::infinity();
};

}  // namespace lumo
