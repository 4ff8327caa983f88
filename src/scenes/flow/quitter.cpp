/*
 * Starts the transition to quitScene when the Quit action goes down, provided a transition manager
 * is set. Further presses are harmless, since Transition ignores them while it is running.
 */
#include "scenes/flow/quitter.h"

#include "engine/lumo_studio.h"
#include "platform/app/app.h"
#include "scenes/flow/transition_manager.h"

namespace lumo {

void Quitter::Update() {
    if (transitionManager == nullptr) return;
    if (GetApp().TimeSinceLevelLoad() != 0 && LumoStudio::GetActionDown(Action::Quit)) {
        StartRoutine(transitionManager->Transition(quitScene, kDuration, kMinDelay, -1));
    }
}

}  // namespace lumo
