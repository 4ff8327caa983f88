/*
 * Computes the gains of a limiter and a ducker one frame at a time. Configure turns times and the
 * sample rate into per-frame steps, and Process applies them to state carried from call to call.
 * The limiter works on a linear factor, the ducker on decibels that it converts at the end.
 */
#include "core/dynamics.h"

#include <algorithm>
#include <cmath>

namespace lumostudio {

namespace {
constexpr double kLogToDb = 8.685889638065037;    // 20 / ln 10
constexpr double kDbToLog = 0.11512925464970228;  // ln 10 / 20

float Finite(float value, float fallback) {
    return std::isfinite(value) ? value : fallback;
}
}  // namespace

double DecibelsToLinear(double dB) {
    return std::exp(dB * kDbToLog);
}

double LinearToDecibels(double lin) {
    return std::log(lin) * kLogToDb;
}

void Limiter::Configure(float thresholdDbfs, float releaseMs, int rate) {
    // Above full scale the limiter would let the output clip, so the threshold stops at 0 dBFS.
    const float db = std::min(0.0f, Finite(thresholdDbfs, 0.0f));
    threshold_ = static_cast<float>(DecibelsToLinear(std::max(db, -120.0f)));
    const double frames = std::max(0.0f, Finite(releaseMs, 0.0f)) * 0.001 * std::max(1, rate);
    recover_ = frames < 1 ? 1.0f : static_cast<float>(1.0 - std::exp(-1.0 / frames));
}

float Limiter::Process(float& left, float& right) {
    const float peak = std::max(std::fabs(left), std::fabs(right));
    if (scale_ < 1) scale_ = std::min(1.0f, scale_ + (1.0f - scale_) * recover_);
    // Checked after the recovery step, so the frame leaves within the threshold: a peak of 2
    // against 1 gives 0.5.
    if (peak * scale_ > threshold_) scale_ = threshold_ / peak;
    left *= scale_;
    right *= scale_;
    return scale_;
}

void Ducker::Configure(float duckDb, float holdMs, float releaseMs, int rate) {
    const double r = std::max(1, rate);
    depthDb_ = std::clamp(Finite(duckDb, 0.0f), -120.0f, 0.0f);
    const double attackFrames = std::max(1.0, kAttackMs * 0.001 * r);
    // For -12 dB at 48000 Hz, 5 ms is 240 frames, so 0.05 dB per frame.
    attackStep_ = static_cast<float>(-depthDb_ / attackFrames);
    holdFrames_ =
        static_cast<int64_t>(std::llround(std::max(0.0f, Finite(holdMs, 0.0f)) * 0.001 * r));
    const double releaseFrames = std::max(1.0, std::max(0.0f, Finite(releaseMs, 0.0f)) * 0.001 * r);
    releaseStep_ = static_cast<float>(-depthDb_ / releaseFrames);
    holdLeft_ = std::min(holdLeft_, holdFrames_);
}

float Ducker::Process(bool active) {
    if (active) {
        holdLeft_ = holdFrames_;
        db_ = std::max(depthDb_, db_ - attackStep_);
    } else if (holdLeft_ > 0 && db_ < 0) {
        --holdLeft_;
    } else {
        holdLeft_ = 0;
        db_ = std::min(0.0f, db_ + releaseStep_);
    }
    if (db_ >= 0) return 1.0f;
    // The exponential is computed only when the level moved; Reset therefore sets gain_ and
    // gainDb_ as a pair.
    if (db_ != gainDb_) {
        gainDb_ = db_;
        gain_ = static_cast<float>(DecibelsToLinear(db_));
    }
    return gain_;
}

void Ducker::Reset() {
    holdLeft_ = 0;
    db_ = 0;
    gain_ = 1;
    gainDb_ = 0;
}

}  // namespace lumostudio
