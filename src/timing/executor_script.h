#pragma once
// ExecutorScript: lets code on another thread (a press handler, the miss timer) do the first
// part of a reaction at once and hand the rest to the main thread.
//
// Run(routine) advances the routine once on the calling thread; if it yielded, its second
// phase runs on the main thread in the executor's next frame step. Hand-overs run in the order
// they were made, whichever thread made them.
//
// The split a stage script follows:
//   press / timer thread (its Primary handler, its Misser callback, a routine's first phase)
//     may touch only: the music clock through IJukeboxRealtime and IJukeboxTimeless, the
//     Judge (JudgeInput, HandleMisses, GetWindow), BeatQueue, its own atomics and counts
//     guarded for that thread, LumoSound Play, Stop, IsPlaying and Position, and Run itself;
//   main thread (everything after the routine's single yield, Update, scheduler callbacks)
//     everything else: scene objects, animators, sprites, text, Scheduler, StartRoutine,
//     the engine's per-frame key and action sets.
// The executor's destruction waits for a Run in progress on another thread.

#include "platform/routine/routine.h"
#include "platform/scene/scene.h"
#include "platform/threads/threads.h"

namespace lumo {

class ExecutorScript : public Component {
public:
    static constexpr int kUpdateOrder = -700;  // after the scheduler

    // Any thread. Dropped unrun once the executor is being destroyed.
    void Run(StepRoutine routine);

    // Routines waiting for the main thread, in the order they were handed over.
    ConcurrentQueue<StepRoutine> pendingRoutines;

    int UpdateOrder() const override { return kUpdateOrder; }
    void Update() override;  // the frame step
};

}  // namespace lumo
