/*
 * Registers a launch hook; the beat display itself is created when that hook runs.
 */
#include "timing/timing_registration.h"

#include "platform/app/app.h"
#include "timing/beat_display.h"

namespace lumo {

void RegisterTiming(App& app) {
    app.AddLaunchHook(LaunchPhase::AfterFirstScene, [](App& a) { BeatDisplay::Create(a); });
}

}  // namespace lumo
