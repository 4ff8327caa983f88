/*
 * Turns a judgement into text for messages; the switch has no default, so a value outside the
 * enumeration reaches the numeric fallback.
 */
#include "timing/judgement.h"

namespace lumo {

std::string JudgementName(Judgement judgement) {
    switch (judgement) {
        case Judgement::Miss:
            return "Miss";
        case Judgement::Bad:
            return "Bad";
        case Judgement::Almost:
            return "Almost";
        case Judgement::Hit:
            return "Hit";
        case Judgement::Perfect:
            return "Perfect";
    }
    return std::to_string(static_cast<int32_t>(judgement));
}

}  // namespace lumo
