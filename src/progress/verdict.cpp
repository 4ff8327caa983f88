/*
 * Turns a stage's tallies into a percentage and the percentage into a verdict, and converts
 * verdicts to and from names and integers. ScoreStage chains the two scoring steps, so the verdict
 * is judged on the same unrounded score it returns.
 */
#include "progress/verdict.h"

namespace lumo {

std::string VerdictName(Verdict verdict) {
    switch (verdict) {
        case Verdict::TryAgain:
            return "TryAgain";
        case Verdict::Cool:
            return "Cool";
        case Verdict::Amazing:
            return "Amazing";
        case Verdict::Perfect:
            return "Perfect";
        case Verdict::PurePerfect:
            return "PurePerfect";
    }
    return std::to_string(static_cast<int32_t>(verdict));
}

bool IsVerdict(int32_t value) {
    return value >= 0 && value < kVerdictCount;
}

std::optional<Verdict> VerdictFromInt(int32_t value) {
    if (!IsVerdict(value)) return std::nullopt;
    return static_cast<Verdict>(value);
}

float StageScore(float hits, float penalties, float targets) {
    if (targets == 0) return 0;
    // Penalties can outweigh hits: 2 hits, 5 penalties and 10 targets give -30, which
    // VerdictForScore takes as TryAgain.
    return (hits - penalties) / targets * 100.0f;
}

Verdict VerdictForScore(float score, bool noPlainHits) {
    // 20 hits on 20 targets give exactly 100; one penalty makes it 95, so Amazing.
    if (score == 100.0f) return noPlainHits ? Verdict::PurePerfect : Verdict::Perfect;
    if (score >= 90.0f) return Verdict::Amazing;
    if (score >= 65.0f) return Verdict::Cool;
    return Verdict::TryAgain;
}

StageResult ScoreStage(float hits, float penalties, float targets, bool noPlainHits) {
    StageResult result;
    result.score = StageScore(hits, penalties, targets);
    result.verdict = VerdictForScore(result.score, noPlainHits);
    return result;
}

}  // namespace lumo
