#include "timing/executor_script.h"

#include "platform/log/log.h"

#include <vector>

namespace lumo {

namespace {

// True when the routine has more to do; a failure is logged and ends it.
bool Advance(StepRoutine& routine) {
    if (routine.Resume()) {
        routine.TakeRequest();  // its wait does not matter: the next phase runs next frame
        return true;
    }
    if (auto error = routine.Error()) log::Error("Routine failed: {0}", DescribeError(error));
    return false;
}

}  // namespace

void ExecutorScript::Run(StepRoutine routine) {
    // Destroying the executor waits for a hand-over in progress; one that comes after its
    // destruction began is dropped unrun (its scene is going).
    LifelineCall call = GetLifeline().Enter();
    if (!call) return;
    if (Advance(routine)) pendingRoutines.Push(std::move(routine));
}

void ExecutorScript::Update() {
    // Only what was handed over before this step: a routine handed over by a second phase
    // runs its own second phase in the next frame.
    std::vector<StepRoutine> due;
    StepRoutine routine;
    while (pendingRoutines.TryPop(routine))
        due.push_back(std::move(routine));
    for (StepRoutine& r : due) {
        if (Advance(r)) log::Error("Coroutine yielded a second time");
    }
}

}  // namespace lumo
