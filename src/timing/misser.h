#pragma once
// Misser: the miss timer. A 1 ms periodic timer on its own worker thread calls the installed
// callback with the music clock's real-time second; stages install one that takes overdue
// targets out as misses. In virtual time the ticks are paced by the frames, so a headless run
// misses the same way every time.

#include "platform/scene/scene.h"
#include "platform/threads/threads.h"

#include <atomic>
#include <functional>
#include <memory>
#include <mutex>

namespace lumo {

class JukeboxScript;

class Misser : public Component {
public:
    using Callback = std::function<void(double currentSecond)>;
    static constexpr double kPeriodSeconds = 0.001;
    static constexpr double kDisposeWaitSeconds = 1.0;

    struct Data {
        JukeboxScript* jukebox = nullptr;
        bool strict = false;  // complain when destroyed with a callback still installed
    };

    Misser() = default;
    explicit Misser(Data data);

    // Any thread, the callback itself included.
    void SetCallback(Callback callback);
    // When this returns no callback is running and none will start.
    void ClearCallback();
    bool HasCallback() const;

    JukeboxScript* jukebox = nullptr;
    bool strict = false;

    void Awake() override;  // starts the timer
    void OnDestroy() override;

private:
    // What a tick uses, shared with the timer's worker: after a disposal that timed out, the
    // stuck worker may outlive this component.
    struct Shared {
        // Recursive: a callback may clear or replace itself from inside its tick.
        std::recursive_mutex lock;
        std::shared_ptr<const Callback> callback;
        // Mirrors `callback != nullptr` for readers that must not wait behind a running tick.
        std::atomic<bool> installed{false};
        // Not held during the callback: disposal cuts the worker off from this component.
        std::mutex ownerMutex;
        Misser* owner = nullptr;
    };
    static void Tick(Shared& shared);

    std::shared_ptr<Shared> shared = std::make_shared<Shared>();
    std::unique_ptr<PeriodicTimer> timer;
};

}  // namespace lumo
