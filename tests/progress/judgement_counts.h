#pragma once
// A stage's press counts as the results take them, for the progress tests.

#include "timing/judgement.h"

#include <cstdint>
#include <map>

namespace lumo::progresstest {

// All five keys present, as stages keep them.
inline std::map<Judgement, int32_t> Counts(int perfect, int hit, int almost, int miss = 0) {
    return {{Judgement::Miss, miss},
            {Judgement::Bad, 0},
            {Judgement::Almost, almost},
            {Judgement::Hit, hit},
            {Judgement::Perfect, perfect}};
}

}  // namespace lumo::progresstest
