/*
 * Builds each cross-fade as a list holding one routine for each fader that is set, then awaits the
 * list as a group, so a caller goes on only when the longer fade has ended.
 */
#include "stage/conductor_script.h"

#include "scenes/flow/flow.h"

#include <vector>

namespace lumo {

StepRoutine ConductorScript::FadeIn() {
    std::vector<StepRoutine> fades;
    // An absent fader simply takes no part.
    if (jukeboxFader) fades.push_back(jukeboxFader->FadeIn(0));
    if (ambienceFader) fades.push_back(ambienceFader->FadeOut(kCrossFadeSeconds));
    co_await StartRoutines(std::move(fades));
}

StepRoutine ConductorScript::FadeOut() {
    std::vector<StepRoutine> fades;
    if (jukeboxFader) fades.push_back(jukeboxFader->FadeOut(kCrossFadeSeconds));
    if (ambienceFader) fades.push_back(ambienceFader->FadeIn(kCrossFadeSeconds));
    co_await StartRoutines(std::move(fades));
}

}  // namespace lumo
