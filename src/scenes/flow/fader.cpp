/*
 * Runs fades as routines that write through the virtual SetFade once per frame, with currentFade
 * deciding which routine may go on.
 */
#include "scenes/flow/fader.h"

#include "platform/app/app.h"

#include <algorithm>

namespace lumo {

StepRoutine Fader::FadeBetween(float duration, float from, float to) {
    const int32_t number = ++currentFade;
    const double start = GetApp().Time().time;
    for (;;) {
        const double t = duration == 0 ? 1.0 : (GetApp().Time().time - start) / duration;
        SetFade(from + static_cast<float>(std::clamp(t, 0.0, 1.0)) * (to - from));
        co_await NextFrame{};
        // A newer fade has raised currentFade, so this one ends before its next write; t >= 1 ends
        // it after the final value is written.
        if (currentFade != number || t >= 1) co_return;
    }
}

StepRoutine Fader::FadeIn(float duration) {
    return FadeBetween(duration, 0, 1);
}

StepRoutine Fader::FadeOut(float duration) {
    // At fade 0.5 and duration 0.1 this takes 0.05 seconds; at fade 0 the duration is 0, which
    // FadeBetween finishes in one step.
    const float f = std::clamp(Fade(), 0.0f, 1.0f);
    return FadeBetween(f * duration, f, 0);
}

}  // namespace lumo
