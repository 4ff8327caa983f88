#pragma once
// Something that completes over several frames (a scene load, a file load) and a step
// routine can wait for.

#include <atomic>

namespace lumo {

class AsyncOperation {
public:
    virtual ~AsyncOperation() = default;

    float Progress() const { return progress_.load(std::memory_order_acquire); }
    bool IsDone() const { return done_.load(std::memory_order_acquire); }

    // A scene load holds at progress 0.9 until activation is allowed.
    bool AllowSceneActivation() const { return allowActivation_.load(std::memory_order_acquire); }
    void SetAllowSceneActivation(bool allow) {
        allowActivation_.store(allow, std::memory_order_release);
    }

    // For whoever carries out the operation.
    void SetProgress(float p) { progress_.store(p, std::memory_order_release); }
    void Complete() {
        progress_.store(1.0f, std::memory_order_release);
        done_.store(true, std::memory_order_release);
    }

private:
    std::atomic<float> progress_{0};
    std::atomic<bool> done_{false};
    std::atomic<bool> allowActivation_{true};
};

}  // namespace lumo
