#pragma once
// The output's dynamics: the peak limiter on the mix and the ducking envelope of the Music bus.
// Both run on the audio thread, one frame at a time, and never allocate.

#include <cstdint>

namespace lumostudio {

double DecibelsToLinear(double dB);
double LinearToDecibels(double lin);

// Instant attack (no look-ahead, so it adds no latency); the gain recovers towards 1 with an
// exponential release whose time constant is the release time.
class Limiter {
public:
    void Configure(float thresholdDbfs, float releaseMs, int rate);
    // Scales the frame in place and returns the scale applied.
    float Process(float& left, float& right);
    float Scale() const { return scale_; }
    void Reset() { scale_ = 1; }

private:
    float threshold_ = 1;  // linear, full scale 1
    float recover_ = 0;    // share of the distance to 1 regained per frame
    float scale_ = 1;
};

// Lowers the Music bus while a ducking sound plays: ramps down to the duck volume within the
// attack time, keeps it there for the hold time after the last ducking sound ended, then rises
// back to 0 dB over the release time (linear in dB, so the rise sounds even).
class Ducker {
public:
    static constexpr float kAttackMs = 5;

    void Configure(float duckDb, float holdMs, float releaseMs, int rate);
    // Gain (linear) for one frame; `active` tells whether a ducking sound plays in it.
    float Process(bool active);
    float CurrentDb() const { return db_; }
    void Reset();

private:
    float depthDb_ = 0;  // <= 0
    float attackStep_ = 0;
    float releaseStep_ = 0;
    int64_t holdFrames_ = 0;
    int64_t holdLeft_ = 0;
    float db_ = 0;
    float gain_ = 1;
    float gainDb_ = 0;  // the dB value `gain_` was computed for
};

}  // namespace lumostudio
