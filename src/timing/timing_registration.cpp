#include "timing/timing_registration.h"

#include "platform/app/app.h"
#include "scenes/dev/timing_check_scene.h"
#include "timing/beat_display.h"

namespace lumo {

void RegisterTiming(App& app) {
    app.AddLaunchHook(LaunchPhase::AfterFirstScene, [](App& a) { BeatDisplay::Create(a); });
    RegisterTimingCheckScene(app);
}

}  // namespace lumo
