#pragma once
// Non-owning references that know when their target is gone (a callback registered with a
// persistent service must not call into a destroyed component).

#include <atomic>
#include <memory>

namespace lumo {

// Owned by a scene object or component; its token turns false when the owner dies.
class Lifeline {
public:
    Lifeline() : alive_(std::make_shared<std::atomic<bool>>(true)) {}
    ~Lifeline() { alive_->store(false, std::memory_order_release); }
    Lifeline(const Lifeline&) = delete;
    Lifeline& operator=(const Lifeline&) = delete;

    void Kill() { alive_->store(false, std::memory_order_release); }
    bool Alive() const { return alive_->load(std::memory_order_acquire); }
    std::weak_ptr<const std::atomic<bool>> Token() const { return alive_; }

private:
    std::shared_ptr<std::atomic<bool>> alive_;
};

// A weak reference to a scene object or component. Get() is nullptr once the target is
// destroyed. Reading on another thread tells liveness, it does not keep the target alive.
template <class T>
class Ref {
public:
    Ref() = default;
    Ref(T* target) : target_(target) {  // NOLINT: implicit by design, like a pointer
        if (target) token_ = target->GetLifeline().Token();
    }

    T* Get() const {
        auto alive = token_.lock();
        return alive && alive->load(std::memory_order_acquire) ? target_ : nullptr;
    }
    bool Expired() const { return Get() == nullptr; }
    explicit operator bool() const { return Get() != nullptr; }
    T* operator->() const { return Get(); }
    bool operator==(const Ref& o) const { return target_ == o.target_; }
    // The raw pointer, for identity comparisons only (may dangle).
    const T* Address() const { return target_; }

private:
    T* target_ = nullptr;
    std::weak_ptr<const std::atomic<bool>> token_;
};

}  // namespace lumo
