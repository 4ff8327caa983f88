/*
 * Keeps an attempt's score in a counter and two flags that the stage script changes through Hit,
 * SetRemaining and SetDone while the driver polls them. Ending by SetDone(true) alone leaves
 * complete false, so the attempt counts as failed and is repeated.
 */
#include "stage/tutorial_script.h"

#include "platform/anim/anim.h"
#include "platform/gfx/gfx.h"
#include "platform/log/log.h"
#include "stage/gameplay_script.h"
#include "stage/itutorial_gameplay_script.h"
#include "stage/overlay_states.h"
#include "timing/timing.h"

#include <string>
#include <utility>

namespace lumo {

TutorialScript::TutorialScript(Data data)
    : TutorialDriver(std::move(data.driver)),
      autoplay(data.autoplay),
      gameplayScript(data.gameplayScript) {}

void TutorialScript::Awake() {
    if (!gameplayScript) return;
    gameplay = dynamic_cast<ITutorialGameplayScript*>(gameplayScript);
    // Every attempt then counts as passed, so the player still reaches the stage.
    if (!gameplay)
        log::Error("TutorialScript: gameplayScript does not offer ITutorialGameplayScript");
}

void TutorialScript::PrepareAttempt() {
    done_ = false;
    complete = false;
}

void TutorialScript::BeginAttempt(int32_t index) {
    if (gameplay) {
        gameplay->Begin(index);
    } else {
        done_ = true;
        complete = true;
    }
    // Comes after Begin, so the label shows the count the stage script has just set.
    ShowRemaining();
}

StepRoutine TutorialScript::SettleAttempt() {
    // The attempt is cancelled only after the fade, so a Hit during the fade still counts, and the
    // driver reads complete later.
    co_await FadeOut();
    if (gameplay) gameplay->EndTutorial();
    if (jukebox) jukebox->Stop();
    if (autoplay) autoplay->Clear();
    co_await WaitSeconds{kSettlePause};
}

void TutorialScript::Hit(bool decrement) {
    AnimatorComponent* number = AnimatorOf(tutorialNumber);
    AnimatorComponent* text = AnimatorOf(tutorialText);
    if (number) AnimatorExtensions::SetState(*number, TutorialNumber::Hit);
    if (text) AnimatorExtensions::SetState(*text, TutorialText::Hit);
    if (!decrement) return;
    --remaining_;
    ShowRemaining();
    // Replaces the Hit state set above on the same animator, so a counted success pops the number
    // while the text keeps its flash.
    if (number) AnimatorExtensions::SetState(*number, TutorialNumber::Update);
    // From 3, the hits leave 2, 1 and 0, and the third one passes the attempt.
    if (remaining_ <= 0) {
        done_ = true;
        complete = true;
    }
}

void TutorialScript::ShowRemaining() {
    if (tutorialNumber) tutorialNumber->SetText(std::to_string(remaining_));
}

}  // namespace lumo
