/*
 * Keeps each accepted tap as its signed distance from the nearest click, in arrival order, so that
 * Offset can skip the warm-up taps at the front and take the median of the rest.
 */
#include "scenes/calibration/offset_calibration.h"

#include <algorithm>
#include <cmath>

namespace lumo {

OffsetCalibration::OffsetCalibration(double beatSeconds) : beatSeconds_(beatSeconds) {}

void OffsetCalibration::Tap(double second) {
    if (!std::isfinite(second) || beatSeconds_ <= 0 || second < -beatSeconds_ / 2) return;
    const double click = std::round(second / beatSeconds_) * beatSeconds_;
    offsets_.push_back(second - click);
}

void OffsetCalibration::Clear() {
    offsets_.clear();
}

int OffsetCalibration::Counted() const {
    return std::max(0, Taps() - kWarmUpTaps);
}

std::optional<double> OffsetCalibration::Offset() const {
    if (Counted() < kMinCounted) return std::nullopt;
    std::vector<double> counted(offsets_.begin() + kWarmUpTaps, offsets_.end());
    const size_t mid = counted.size() / 2;
    std::nth_element(counted.begin(), counted.begin() + mid, counted.end());
    if (counted.size() % 2 == 1) return counted[mid];
    const double upper = counted[mid];
    // nth_element leaves nothing larger than upper before mid, so the largest value there is the
    // lower of the two middle ones.
    const double lower = *std::max_element(counted.begin(), counted.begin() + mid);
    return (lower + upper) / 2;
}

}  // namespace lumo
