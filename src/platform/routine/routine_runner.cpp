/*
 * Drives coroutines that pause on a wait request and resumes them once it is met. Each started
 * routine lives in its own heap slot: Start runs it to its first wait, then each Advance pass asks
 * Ready and calls Step. A routine that awaits another waits on the handle of a second slot, and
 * Finish steps whoever waits on an ended one. Stopped slots are erased only when advancingDepth_
 * is zero, as a Step on the stack still refers to them. SetFrame must come before Advance, since
 * Ready refuses a slot already stepped in the current frame.
 */
#include "platform/routine/routine_runner.h"

#include "platform/log/log.h"

#include <algorithm>
#include <stdexcept>

namespace lumo {

// The error is rethrown to reach its type; a null pointer has to return first, as it can't be
// rethrown.
std::string DescribeError(std::exception_ptr error) {
    if (!error) return "unknown failure";
    try {
        std::rethrow_exception(error);
    } catch (const std::exception& e) {
        return e.what();
    } catch (...) {
        return "unknown failure";
    }
}

// The bookkeeping of one started routine. The state is shared with handles, so they can still tell
// that it ended after the slot is erased.
struct RoutineRunner::Slot {
    const Component* owner = nullptr;
    std::shared_ptr<StepRoutine> routine;
    std::shared_ptr<RoutineState> state = std::make_shared<RoutineState>();
    WaitRequest wait;
    double resumeAt = 0;
    int64_t lastFrame = -1;
    bool stopped = false;
    bool running = false;  // inside Resume(): its frame must not be destroyed yet
};

RoutineRunner::RoutineRunner() = default;

RoutineRunner::~RoutineRunner() {
    StopEverything();
}

RoutineHandle RoutineRunner::Start(Component* owner, StepRoutine routine) {
    auto slot = std::make_unique<Slot>();
    slot->owner = owner;
    slot->routine = std::make_shared<StepRoutine>(std::move(routine));
    RoutineHandle handle(slot->state);
    Slot& ref = *slot;
    slots_.push_back(std::move(slot));
    Step(ref);
    return handle;
}

void RoutineRunner::Step(Slot& slot) {
    // Resumes until the routine waits on something not yet met; an inner routine that ends at
    // once, or a handle that has already ended, lets the outer one carry on in the same frame.
    ++advancingDepth_;
    while (!slot.stopped) {
        slot.lastFrame = frame_;
        slot.running = true;
        const bool more = slot.routine->Resume();
        slot.running = false;
        // The routine may have stopped its own owner while it ran. Its state is then already
        // ended, and its frame stays until the slot is erased.
        if (slot.stopped) break;
        if (!more) {
            // A failed routine is logged and then finished like any other, so its waiters still
            // carry on.
            if (auto error = slot.routine->Error()) {
                log::Error("Routine failed: {0}", DescribeError(error));
            }
            Finish(slot);
            break;
        }
        slot.wait = slot.routine->TakeRequest();
        if (slot.wait.kind == WaitRequest::Kind::Seconds) {
            // With now_ at 10.0, a wait of 0.5 gives 10.5; Ready accepts the first later frame at
            // or past that.
            slot.resumeAt = now_ + slot.wait.seconds;
            break;
        }
        if (slot.wait.kind == WaitRequest::Kind::Routine) {
            // The inner routine belongs to the same owner and follows the same rules.
            auto inner = std::move(slot.wait.routine);
            auto innerSlot = std::make_unique<Slot>();
            innerSlot->owner = slot.owner;
            innerSlot->routine = std::move(inner);
            slot.wait.kind = WaitRequest::Kind::Handle;
            slot.wait.handle = RoutineHandle(innerSlot->state);
            Slot& innerRef = *innerSlot;
            slots_.push_back(std::move(innerSlot));
            Step(innerRef);
            if (slot.wait.handle.Ended() && !slot.stopped) continue;
            break;
        }
        if (slot.wait.kind == WaitRequest::Kind::Handle && slot.wait.handle.Ended()) continue;
        break;
    }
    --advancingDepth_;
}

void RoutineRunner::Finish(Slot& slot) {
    slot.stopped = true;
    slot.state->ended = true;
    // Whoever waits on this routine carries on right away, in the same frame.
    for (size_t i = 0; i < slots_.size(); ++i) {
        // Indexed, since stepping a waiter can append slots and invalidate iterators.
        Slot* waiter = slots_[i].get();
        if (waiter->stopped || waiter->wait.kind != WaitRequest::Kind::Handle) continue;
        if (waiter->wait.handle.State() == slot.state) Step(*waiter);
    }
}

bool RoutineRunner::Ready(const Slot& slot) const {
    // One started on frame 7 that awaits NextFrame has lastFrame 7, so it is first ready on frame
    // 8.
    if (slot.stopped || slot.lastFrame >= frame_) return false;
    switch (slot.wait.kind) {
        case WaitRequest::Kind::NextFrame:
            return true;
        case WaitRequest::Kind::Seconds:
            return now_ >= slot.resumeAt;
        case WaitRequest::Kind::Routine:
            // Step turns this kind into Handle before it returns, so no slot is left waiting with
            // it.
            return false;
        case WaitRequest::Kind::Handle:
            return slot.wait.handle.Ended();
        case WaitRequest::Kind::Async:
            // A null operation counts as done; LoadSceneAsync returns one for an unknown scene.
            return !slot.wait.operation || slot.wait.operation->IsDone();
    }
    return false;
}

void RoutineRunner::SetFrame(double now, int64_t frame) {
    now_ = now;
    frame_ = frame;
}

void RoutineRunner::Advance() {
    // Routines started during this pass were already advanced when they started.
    const size_t count = slots_.size();
    for (size_t i = 0; i < count && i < slots_.size(); ++i) {
        Slot& slot = *slots_[i];
        if (Ready(slot)) Step(slot);
    }
    if (advancingDepth_ == 0) {
        std::erase_if(slots_, [](const std::unique_ptr<Slot>& s) { return s->stopped; });
    }
}

// Finish is not called, so nothing is resumed from here: waiters of other owners see the ended
// state in a later Advance.
void RoutineRunner::StopAll(const Component* owner) {
    for (auto& slot : slots_) {
        if (slot->owner != owner || slot->stopped) continue;
        slot->stopped = true;
        slot->state->ended = true;
    }
    // Frames are destroyed outside the loop: a routine's locals may own things whose
    // destructors look at the runner.
    std::vector<std::shared_ptr<StepRoutine>> dying;
    for (auto& slot : slots_) {
        // A running routine is on the call stack, so its frame must stay; Step leaves its loop
        // once Resume returns.
        if (slot->owner == owner && slot->routine && !slot->running) {
            dying.push_back(std::move(slot->routine));
        }
    }
    if (advancingDepth_ == 0) {
        std::erase_if(slots_, [](const std::unique_ptr<Slot>& s) { return s->stopped; });
    }
    dying.clear();
}

void RoutineRunner::StopEverything() {
    if (advancingDepth_ > 0) {
        for (auto& slot : slots_)
            StopAll(slot->owner);
        return;
    }
    for (auto& slot : slots_) {
        slot->stopped = true;
        slot->state->ended = true;
    }
    std::vector<std::unique_ptr<Slot>> dying;
    // Swapped out first, so destructors that ask the runner find an empty list.
    dying.swap(slots_);
    dying.clear();
}

size_t RoutineRunner::Count() const {
    return static_cast<size_t>(
        std::count_if(slots_.begin(), slots_.end(), [](const auto& s) { return !s->stopped; }));
}

size_t RoutineRunner::CountOwnedBy(const Component* owner) const {
    return static_cast<size_t>(std::count_if(slots_.begin(), slots_.end(), [&](const auto& s) {
        return !s->stopped && s->owner == owner;
    }));
}

}  // namespace lumo
