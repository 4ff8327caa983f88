#pragma once
// A stage's verdict and the one rule that turns a stage's score into it.

#include <cstdint>
#include <optional>
#include <string>

namespace lumo {

// Ordered by value: a greater verdict is a better one.
enum class Verdict : int32_t {
    TryAgain = 0,
    Cool = 1,
    Amazing = 2,
    Perfect = 3,
    PurePerfect = 4,
};

inline constexpr int32_t kVerdictCount = 5;

// The member's name, or the number for a value outside the enumeration (as logs show it).
std::string VerdictName(Verdict verdict);
bool IsVerdict(int32_t value);
// The verdict with this value, or nullopt for a value outside the enumeration.
std::optional<Verdict> VerdictFromInt(int32_t value);

// score = (hits - penalties) / targets x 100, in single precision as every stage logs it. Zero
// targets give a score of 0 rather than a division by zero.
float StageScore(float hits, float penalties, float targets);

// Exactly 100 is PurePerfect when no press was a plain Hit (every counted hit was Perfect),
// else Perfect; then 90 or more Amazing, 65 or more Cool, anything else TryAgain.
Verdict VerdictForScore(float score, bool noPlainHits);

struct StageResult {
    float score = 0;
    Verdict verdict = Verdict::TryAgain;
};

// The end of every stage in one call: the score of StageScore and its verdict.
StageResult ScoreStage(float hits, float penalties, float targets, bool noPlainHits);

}  // namespace lumo
