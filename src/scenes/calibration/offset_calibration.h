#pragma once
// Tap-along input calibration: taps against a steady click give the player's offset, the
// median of how far each tap fell from its nearest click (robust to a stray tap or two).

#include <optional>
#include <vector>

namespace lumo {

class OffsetCalibration {
public:
    // The first taps are the player finding the beat, not their offset.
    static constexpr int kWarmUpTaps = 4;
    static constexpr int kMinCounted = 8;

    // Clicks at 0, beatSeconds, 2 x beatSeconds, ... on the timeline taps are given in.
    explicit OffsetCalibration(double beatSeconds);

    // A tap at `second`. Taps before the first click's half beat are ignored.
    void Tap(double second);
    void Clear();

    int Taps() const { return static_cast<int>(offsets_.size()); }
    int Counted() const;
    // The median offset in seconds (positive: taps land after the click), once kMinCounted
    // taps count.
    std::optional<double> Offset() const;

private:
    double beatSeconds_;
    std::vector<double> offsets_;
};

}  // namespace lumo
