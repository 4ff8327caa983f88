/*
 * Converts linear gain to decibels and back; gain 0.5 gives about -6.02 dB, zero gives minus
 * infinity.
 */
#include "engine/decibels.h"

#include <cmath>

namespace lumo {

double Decibels::LinearToDecibels(double lin) {
    return std::log(lin) * LOG_TO_DB;
}

double Decibels::DecibelsToLinear(double dB) {
    return std::exp(dB * DB_TO_LOG);
}

}  // namespace lumo
