#pragma once
// The input offset calibration screen: tap along to a steady click; the median offset is shown
// and stored, and every judged press takes it off.

namespace lumo {

class App;

inline constexpr const char* kCalibrationScene = "OffsetCalibration";

void RegisterCalibrationScene(App& app);

}  // namespace lumo
