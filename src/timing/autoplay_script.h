#pragma once
// AutoplayScript: where stages hand over the beats an automatic player would press, with their
// press and release handlers. Off (the default) it takes the calls and does nothing with them.
// With the run's --autoplay option it presses each beat through the handler exactly at the
// beat's second of the music clock, and releases shortly after, so a chart can be watched
// played and runs can be scored without an input script.

#include "platform/scene/scene.h"

#include <functional>
#include <vector>

namespace lumo {

class JukeboxScript;

class AutoplayScript : public Component {
public:
    using OnButtonDownDelegate = std::function<void(double currentSecond)>;
    using OnButtonUpDelegate = std::function<void()>;

    // After the music clock has refreshed, before the beat callbacks of the frame: a press
    // arrives when a device's would.
    static constexpr int kUpdateOrder = -850;
    // Seconds a press is held (less when the next beat comes sooner).
    static constexpr double kHoldSeconds = 0.05;

    // Without a clock the one on this object is used, else the first in the scene.
    explicit AutoplayScript(JukeboxScript* jukebox = nullptr) : jukebox_(jukebox) {}

    // Replaces the queue. Beats already behind the music clock are still pressed, at once.
    void SetQueue(const std::vector<float>& autoplayBeats, const OnButtonDownDelegate& onButtonDown,
                  const OnButtonUpDelegate& onButtonUp);
    // Drops the queue; a held press is released first.
    void Clear();

    // The run asked for it (--autoplay).
    bool Enabled() const;
    // Beats left to press.
    size_t Pending() const { return beats_.size() - next_; }

    int UpdateOrder() const override { return kUpdateOrder; }
    void Update() override;
    void OnDisable() override;

private:
    JukeboxScript* Clock();
    void Release();

    JukeboxScript* jukebox_;
    std::vector<float> beats_;
    size_t next_ = 0;
    OnButtonDownDelegate onButtonDown_;
    OnButtonUpDelegate onButtonUp_;
    bool held_ = false;
    double releaseAt_ = 0;
};

}  // namespace lumo
