#pragma once
// StepRoutine: a resumable routine written as a C++20 coroutine. Each suspension carries one
// wait request; whoever advances the routine (the frame loop's runner, the executor) decides
// when to resume it.
//
//   StepRoutine FadeIn(float duration) {
//       co_await WaitSeconds{0.5};      // frame-clock seconds
//       co_await NextFrame{};           // one frame
//       co_await OtherRoutine();        // runs it on the same owner, resumes when it ends
//       co_await handle;                // a routine started earlier
//       co_await loadOperation;         // std::shared_ptr<AsyncOperation>
//   }
//
// Write routines as member or free functions. A lambda coroutine keeps only a reference to its
// closure, so the closure must outlive the routine: never call a temporary lambda.

#include "platform/routine/async_operation.h"

#include <coroutine>
#include <cstdint>
#include <exception>
#include <memory>
#include <utility>

namespace lumo {

class StepRoutine;
struct RoutineState;

// A started routine; waiting on it resumes once the routine has ended (or was stopped).
class RoutineHandle {
public:
    RoutineHandle() = default;
    explicit RoutineHandle(std::shared_ptr<RoutineState> state) : state_(std::move(state)) {}
    bool Ended() const;
    bool Valid() const { return state_ != nullptr; }
    const std::shared_ptr<RoutineState>& State() const { return state_; }

private:
    std::shared_ptr<RoutineState> state_;
};

struct RoutineState {
    bool ended = false;
};

inline bool RoutineHandle::Ended() const {
    return !state_ || state_->ended;
}

struct NextFrame {};
struct WaitSeconds {
    double seconds = 0;
};

struct WaitRequest {
    enum class Kind : int32_t { NextFrame = 0, Seconds = 1, Routine = 2, Handle = 3, Async = 4 };
    Kind kind = Kind::NextFrame;
    double seconds = 0;
    std::shared_ptr<StepRoutine> routine;       // Kind::Routine: the inner routine to run
    RoutineHandle handle;                       // Kind::Handle
    std::shared_ptr<AsyncOperation> operation;  // Kind::Async
};

class StepRoutine {
public:
    struct promise_type;
    using Handle = std::coroutine_handle<promise_type>;

    struct RequestAwaiter {
        promise_type* promise;
        WaitRequest request;
        bool await_ready() const noexcept { return false; }
        void await_suspend(Handle) noexcept { promise->request = std::move(request); }
        void await_resume() const noexcept {}
    };

    struct promise_type {
        WaitRequest request;
        std::exception_ptr error;

        StepRoutine get_return_object() { return StepRoutine(Handle::from_promise(*this)); }
        std::suspend_always initial_suspend() noexcept { return {}; }
        std::suspend_always final_suspend() noexcept { return {}; }
        void return_void() noexcept {}
        void unhandled_exception() noexcept { error = std::current_exception(); }

        RequestAwaiter await_transform(NextFrame) { return {this, {}}; }
        RequestAwaiter await_transform(WaitSeconds w) {
            WaitRequest r;
            r.kind = WaitRequest::Kind::Seconds;
            r.seconds = w.seconds;
            return {this, std::move(r)};
        }
        RequestAwaiter await_transform(StepRoutine&& inner);
        RequestAwaiter await_transform(RoutineHandle h) {
            WaitRequest r;
            r.kind = WaitRequest::Kind::Handle;
            r.handle = std::move(h);
            return {this, std::move(r)};
        }
        RequestAwaiter await_transform(std::shared_ptr<AsyncOperation> op) {
            WaitRequest r;
            r.kind = WaitRequest::Kind::Async;
            r.operation = std::move(op);
            return {this, std::move(r)};
        }
        // Passes a request through unchanged (a wrapper advancing another routine).
        RequestAwaiter yield_value(WaitRequest r) { return {this, std::move(r)}; }
    };

    StepRoutine() = default;
    StepRoutine(StepRoutine&& o) noexcept : handle_(std::exchange(o.handle_, {})) {}
    StepRoutine& operator=(StepRoutine&& o) noexcept {
        if (this != &o) {
            Destroy();
            handle_ = std::exchange(o.handle_, {});
        }
        return *this;
    }
    StepRoutine(const StepRoutine&) = delete;
    StepRoutine& operator=(const StepRoutine&) = delete;
    ~StepRoutine() { Destroy(); }

    bool Valid() const { return static_cast<bool>(handle_); }
    bool Done() const { return !handle_ || handle_.done(); }

    // Runs until the next suspension. True while the routine has more to do; its request is
    // then in Request(). A routine that threw is done; its failure is in Error().
    bool Resume() {
        if (Done()) return false;
        handle_.resume();
        return !handle_.done();
    }
    WaitRequest TakeRequest() { return std::move(handle_.promise().request); }
    std::exception_ptr Error() const { return handle_ ? handle_.promise().error : nullptr; }

private:
    explicit StepRoutine(Handle h) : handle_(h) {}
    void Destroy() {
        if (handle_) handle_.destroy();
        handle_ = {};
    }
    Handle handle_;
};

inline StepRoutine::RequestAwaiter StepRoutine::promise_type::await_transform(StepRoutine&& inner) {
    WaitRequest r;
    r.kind = WaitRequest::Kind::Routine;
    r.routine = std::make_shared<StepRoutine>(std::move(inner));
    return {this, std::move(r)};
}

// Describes a failure caught from a routine or callback, for the log.
std::string DescribeError(std::exception_ptr error);

}  // namespace lumo
