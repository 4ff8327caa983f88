#pragma once
// The input offset calibration screen: tap along to a steady click; the median offset is shown
// and stored, and every judged press takes it off.

#include "scenes/flow/scene_key.h"

namespace lumo {

class App;

void RegisterCalibrationScene(App& app);

}  // namespace lumo
