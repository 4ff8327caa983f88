#include "timing/lumo_behaviour.h"

#include "platform/log/log.h"

#include <algorithm>

namespace lumo {

StepRoutine LumoBehaviour::StartRoutines(std::vector<StepRoutine> routines) {
    auto completions = std::make_shared<std::vector<bool>>(routines.size(), false);
    for (size_t i = 0; i < routines.size(); ++i) {
        StartRoutine(Wrapper(std::move(routines[i]), completions, i));
    }
    while (!std::all_of(completions->begin(), completions->end(), [](bool done) { return done; }))
        co_await NextFrame{};
}

StepRoutine LumoBehaviour::Wrapper(StepRoutine routine, Completions completions, size_t index) {
    while (routine.Resume())
        co_yield routine.TakeRequest();
    if (auto error = routine.Error()) log::Error("Routine failed: {0}", DescribeError(error));
    (*completions)[index] = true;
}

}  // namespace lumo
