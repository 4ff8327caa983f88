#pragma once
// Non-owning references that know when their target is gone (a callback registered with a
// persistent service must not call into a destroyed component).

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

namespace lumo {

// What a lifeline shares with the references to its owner.
struct LifelineState {
    std::atomic<bool> alive{true};
    std::mutex mutex;
    std::condition_variable left;
    std::vector<std::thread::id> callers;  // one entry per call in progress
};

// A call in progress on a lifeline's target: while it is held, the target is not freed.
class LifelineCall {
public:
    LifelineCall() = default;
    explicit LifelineCall(std::shared_ptr<LifelineState> state) {
        if (!state) return;
        std::lock_guard lock(state->mutex);
        if (!state->alive.load(std::memory_order_relaxed)) return;
        state->callers.push_back(std::this_thread::get_id());
        state_ = std::move(state);
    }
    ~LifelineCall() {
        if (!state_) return;
        {
            std::lock_guard lock(state_->mutex);
            auto& callers = state_->callers;
            callers.erase(std::find(callers.begin(), callers.end(), std::this_thread::get_id()));
        }
        state_->left.notify_all();
    }
    LifelineCall(const LifelineCall&) = delete;
    LifelineCall& operator=(const LifelineCall&) = delete;

    // False when the target was already gone: do not call it.
    explicit operator bool() const { return state_ != nullptr; }

private:
    std::shared_ptr<LifelineState> state_;
};

// Owned by a scene object or component; its token turns false when the owner dies. A call
// from another thread may enter the lifeline (Ref::Enter): killing it then waits until every
// such call has left, so the owner is never freed under a running callback.
class Lifeline {
public:
    using State = LifelineState;

    Lifeline() : state_(std::make_shared<State>()) {}
    ~Lifeline() { Kill(); }
    Lifeline(const Lifeline&) = delete;
    Lifeline& operator=(const Lifeline&) = delete;

    // No call enters after this; returns once the calls in progress on other threads have left.
    // Calls of this thread are not waited for (a callback that ends its own owner).
    void Kill() {
        std::unique_lock lock(state_->mutex);
        state_->alive.store(false, std::memory_order_release);
        const std::thread::id self = std::this_thread::get_id();
        state_->left.wait(lock, [&] {
            return std::all_of(state_->callers.begin(), state_->callers.end(),
                               [&](std::thread::id id) { return id == self; });
        });
    }
    // A call on the owner (from this component's own code on another thread).
    LifelineCall Enter() const { return LifelineCall(state_); }
    bool Alive() const { return state_->alive.load(std::memory_order_acquire); }
    std::weak_ptr<State> Token() const { return state_; }

private:
    std::shared_ptr<State> state_;
};

// A weak reference to a scene object or component. Get() is nullptr once the target is
// destroyed. Get() on another thread tells liveness, it does not keep the target alive; Enter()
// does.
template <class T>
class Ref {
public:
    Ref() = default;
    Ref(T* target) : target_(target) {  // NOLINT: implicit by design, like a pointer
        if (target) token_ = target->GetLifeline().Token();
    }

    T* Get() const {
        auto state = token_.lock();
        return state && state->alive.load(std::memory_order_acquire) ? target_ : nullptr;
    }
    // For a call from another thread: while the result is held and true, the target lives.
    LifelineCall Enter() const { return LifelineCall(token_.lock()); }
    bool Expired() const { return Get() == nullptr; }
    explicit operator bool() const { return Get() != nullptr; }
    T* operator->() const { return Get(); }
    bool operator==(const Ref& o) const { return target_ == o.target_; }
    // The raw pointer, for identity comparisons only (may dangle).
    const T* Address() const { return target_; }

private:
    T* target_ = nullptr;
    std::weak_ptr<LifelineState> token_;
};

}  // namespace lumo
