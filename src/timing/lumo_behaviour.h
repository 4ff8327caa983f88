#pragma once
// LumoBehaviour: a component base that runs several step routines side by side and waits until
// all of them have ended.

#include "platform/routine/routine.h"
#include "platform/scene/scene.h"

#include <memory>
#include <vector>

namespace lumo {

class LumoBehaviour : public Component {
public:
    using Completions = std::shared_ptr<std::vector<bool>>;

    // Starts every routine at once, each on this component, and ends in the first frame in
    // which all of them have ended (at once for an empty list).
    StepRoutine StartRoutines(std::vector<StepRoutine> routines);
    // Advances `routine`, passing on each request it yields; when it ends, normally or by
    // failing, sets (*completions)[index].
    StepRoutine Wrapper(StepRoutine routine, Completions completions, size_t index);
};

}  // namespace lumo
