#pragma once
// How a press went, best last. Presses are judged Miss, Almost, Hit or Perfect; Bad is counted
// with the misses but never given.

#include <cstdint>
#include <string>

namespace lumo {

enum class Judgement : int32_t { Miss = 0, Bad = 1, Almost = 2, Hit = 3, Perfect = 4 };

// "Miss" .. "Perfect", or the number for any other value.
std::string JudgementName(Judgement judgement);

}  // namespace lumo
