#pragma once
// Advances the step routines of every component once per frame, in start order.

#include "platform/routine/step_routine.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace lumo {

class Component;

class RoutineRunner {
public:
    RoutineRunner();
    ~RoutineRunner();
    RoutineRunner(const RoutineRunner&) = delete;
    RoutineRunner& operator=(const RoutineRunner&) = delete;

    // Starts a routine owned by `owner` (may be null for tests): it runs at once until its
    // first wait, then is advanced by Advance().
    RoutineHandle Start(Component* owner, StepRoutine routine);

    // The frame clock of the frame now running; set before the frame's first update.
    void SetFrame(double now, int64_t frame);

    // One pass: resumes every routine whose wait is over.
    void Advance();

    // Stops for good every routine of `owner` (its object deactivated or destroyed).
    void StopAll(const Component* owner);
    void StopEverything();

    size_t Count() const;
    size_t CountOwnedBy(const Component* owner) const;

private:
    struct Slot;
    void Step(Slot& slot);
    void Finish(Slot& slot);
    bool Ready(const Slot& slot) const;

    std::vector<std::unique_ptr<Slot>> slots_;
    double now_ = 0;
    int64_t frame_ = 0;
    int advancingDepth_ = 0;
};

}  // namespace lumo
