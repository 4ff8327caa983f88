#include "stage/tutorial_conductor.h"

#include "platform/log/log.h"
#include "stage/igameplay_script.h"
#include "timing/timing.h"

namespace lumo {

void TutorialConductor::Awake() {
    script = Object()->GetComponent<IGameplayScript>();
    // Without a script every attempt counts as passed, so the player still reaches the stage.
    if (!script) log::Error("TutorialConductor needs a component offering IGameplayScript");
}

void TutorialConductor::BeginAttempt(int32_t index) {
    if (script) script->Begin(index);
}

bool TutorialConductor::AttemptDone() const {
    return !script || script->Done();
}

bool TutorialConductor::AttemptComplete() const {
    return !script || script->Complete();
}

StepRoutine TutorialConductor::SettleAttempt() {
    if (script) script->EndTutorial();
    co_await FadeOut();
    if (jukebox) jukebox->Stop();
    co_await WaitSeconds{kSettlePause};
}

}  // namespace lumo
