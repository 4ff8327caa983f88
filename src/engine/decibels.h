#pragma once
// Conversions between linear gain and decibels, in double precision.

namespace lumo {

struct Decibels {
    static constexpr double LOG_TO_DB = 8.685889638065037;    // 20 / ln 10
    static constexpr double DB_TO_LOG = 0.11512925464970228;  // ln 10 / 20

    static double LinearToDecibels(double lin);
    static double DecibelsToLinear(double dB);
};

}  // namespace lumo
