#include "timing/lumo_behaviour.h"

#include "platform/log/log.h"


namespace lumo {

StepRoutine LumoBehaviour::StartRoutines(std::vector<StepRoutine> routines) {
    auto completions = std::make_shared<std::vector<bool>>(routines.size(), false);
    std::vector<RoutineHandle> handles;
    for (size_t i = 0; i < routines.size(); ++i) {
        handles.push_back(StartRoutine(Wrapper(std::move(routines[i]), completions, i)));
    }
    // Waiting on the handles resumes this routine in the very step in which the last one
    // ends; polling the flags would see them a frame late (this routine steps before them).
    for (const RoutineHandle& handle : handles) {
        if (!handle.Ended()) co_await handle;
    }
}

StepRoutine LumoBehaviour::Wrapper(StepRoutine routine, Completions completions, size_t index) {
    while (routine.Resume())
        co_yield routine.TakeRequest();
    if (auto error = routine.Error()) log::Error("Routine failed: {0}", DescribeError(error));
    (*completions)[index] = true;
}

}  // namespace lumo
