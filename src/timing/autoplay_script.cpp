/*
 * Plays a queue of beats by calling the stage's own button handlers. SetQueue sorts the beats and
 * stores the handlers, and Update presses each beat once the clock reaches it and releases it
 * later. Without the autoplay option the queue stays empty, so Update returns at once.
 */
#include "timing/autoplay_script.h"

#include "platform/app/app.h"
#include "timing/jukebox_script.h"

#include <algorithm>

namespace lumo {

bool AutoplayScript::Enabled() const {
    return GetApp().Options().autoplay;
}

void AutoplayScript::SetQueue(const std::vector<float>& autoplayBeats,
                              const OnButtonDownDelegate& onButtonDown,
                              const OnButtonUpDelegate& onButtonUp) {
    if (!Enabled()) return;
    // A held button is let go through the old handler, before that handler is replaced.
    Release();
    beats_ = autoplayBeats;
    std::sort(beats_.begin(), beats_.end());
    next_ = 0;
    onButtonDown_ = onButtonDown;
    onButtonUp_ = onButtonUp;
}

void AutoplayScript::Clear() {
    if (!Enabled()) return;
    Release();
    beats_.clear();
    next_ = 0;
    onButtonDown_ = nullptr;
    onButtonUp_ = nullptr;
}

JukeboxScript* AutoplayScript::Clock() {
    if (jukebox_ == nullptr) jukebox_ = Object()->GetComponent<JukeboxScript>();
    if (jukebox_ == nullptr) jukebox_ = GetScene()->FindComponent<JukeboxScript>();
    return jukebox_;
}

void AutoplayScript::Release() {
    if (!held_) return;
    // Cleared before the call, so a handler that gets back here does not release twice.
    held_ = false;
    if (onButtonUp_) onButtonUp_();
}

void AutoplayScript::Update() {
    if (next_ >= beats_.size() && !held_) return;
    JukeboxScript* clock = Clock();
    if (clock == nullptr || !clock->IsPlaying()) return;
    const double now = clock->CurrentSecond();
    if (held_ && now >= releaseAt_) Release();
    // One slow frame may pass several beats; each still gets its own press, with the previous one
    // released first.
    while (next_ < beats_.size()) {
        const double at = clock->BeatsToSeconds(static_cast<double>(beats_[next_]));
        if (now < at) break;
        ++next_;
        Release();
        if (!onButtonDown_) continue;
        // Set before the handler runs: if the handler calls Clear or SetQueue, Release resets it
        // and the loop stops.
        held_ = true;
        const double nextAt = next_ < beats_.size()
                                  ? clock->BeatsToSeconds(static_cast<double>(beats_[next_]))
                                  : at + kHoldSeconds;
        // With a hold of 0.1 s, beats at 1.00 s and 1.06 s release the first at 1.06, not 1.10.
        releaseAt_ = std::min(at + kHoldSeconds, nextAt);
        // The press's time is the beat's, not the frame's: the handler judges it exact.
        onButtonDown_(at);
        // The handler may have cleared or replaced the queue.
        if (!held_) break;
    }
    if (held_ && now >= releaseAt_) Release();
}

void AutoplayScript::OnDisable() {
    // The stage may be going away with it: its handlers are not called any more.
    held_ = false;
}

}  // namespace lumo
