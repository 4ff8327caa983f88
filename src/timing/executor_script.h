#pragma once
// ExecutorScript: lets code on another thread (a press handler, the miss timer) do the first
// part of a reaction at once and hand the rest to the main thread.
//
// Run(routine) advances the routine once on the calling thread; if it yielded, its second
// phase runs on the main thread in the executor's next frame step. A two-phase routine judges,
// reads the clock and starts sounds before its single yield, and touches scene objects only
// after it.

#include "platform/routine/routine.h"
#include "platform/scene/scene.h"
#include "platform/threads/threads.h"

namespace lumo {

class ExecutorScript : public Component {
public:
    static constexpr int kUpdateOrder = -700;  // after the scheduler

    // Any thread.
    void Run(StepRoutine routine);

    // Routines waiting for the main thread, in the order they were handed over.
    ConcurrentQueue<StepRoutine> pendingRoutines;

    int UpdateOrder() const override { return kUpdateOrder; }
    void Update() override;  // the frame step
};

}  // namespace lumo
