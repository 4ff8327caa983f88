#pragma once
// Fader: something that fades between shown (1) and gone (0): the camera's black overlay or a
// sound's volume. The newest fade started on a fader wins; an older one stops at its next step
// without writing again.

#include "platform/routine/routine.h"
#include "platform/scene/scene.h"

#include <cstdint>

namespace lumo {

class Fader : public Component {
public:
    // 1 = fully shown or full volume, 0 = faded out.
    virtual float Fade() const = 0;
    virtual void SetFade(float value) = 0;

    // Moves Fade from `from` to `to` over `duration` frame-clock seconds, writing every frame
    // from the first step on.
    StepRoutine FadeBetween(float duration, float from, float to);
    StepRoutine FadeIn(float duration);
    // From the current fade to 0; a half-faded fader takes half the time.
    StepRoutine FadeOut(float duration);

    // The number of the newest fade started on this fader.
    int32_t currentFade = -1;

    // A new fader starts fully shown.
    void Awake() override { SetFade(1); }
};

}  // namespace lumo
