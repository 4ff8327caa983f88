/*
 * Runs a tutorial as one long routine that calls the derived driver's hooks in a fixed order:
 * PrepareAttempt, BeginAttempt, AttemptDone once a frame until it is true, SettleAttempt, then
 * AttemptComplete. Lines are awaited in between, so no attempt runs while the box is open.
 * PlayDialogue hides the overlay labels and shows them again when it returns, which is how they
 * come to be visible in an attempt.
 */
#include "stage/tutorial_driver.h"

#include "engine/engine.h"
#include "platform/anim/anim.h"
#include "platform/gfx/gfx.h"
#include "platform/log/log.h"
#include "scenes/flow/flow.h"
#include "scenes/settings/settings_script.h"
#include "stage/dialogue.h"
#include "stage/overlay_states.h"
#include "stage/ui_builders.h"
#include "timing/timing.h"

#include <utility>

namespace lumo {

TutorialDriver::TutorialDriver(Data data)
    : ConductorScript(data.conductor),
      jukebox(data.jukebox),
      backgroundSound(data.backgroundSound),
      cameraScript(data.cameraScript),
      tutorialCanvas(data.tutorialCanvas),
      tutorialText(data.tutorialText),
      tutorialNumber(data.tutorialNumber),
      dialogue(data.dialogue),
      introDialogue(std::move(data.introDialogue)),
      tutorialDialogues(std::move(data.tutorialDialogues)),
      outroDialogue(std::move(data.outroDialogue)),
      gameScene(data.gameScene) {}

void TutorialDriver::Start() {
    LumoStudio::SetActionMap(SettingsScript::gameActionMap);
    StartRoutine(Play());
}

StepRoutine TutorialDriver::Play() {
    ShowOverlayLabels(false);
    if (backgroundSound) {
        if (!backgroundSound->Loop()) log::Error("backgroundSound should be set to loop");
        // Forced on even after the error, since a line waits for its press without limit and could
        // outlast the clip.
        backgroundSound->SetLoop(true);
        backgroundSound->Play();
    }
    if (cameraScript) StartRoutine(cameraScript->FadeIn());
    co_await FadeOut();
    co_await WaitSeconds{kOpeningPause};
    if (!introDialogue.empty()) co_await PlayDialogue(introDialogue);

    for (size_t i = 0; i < tutorialDialogues.size(); ++i) {
        // Copied: the list is scene data and may be edited while a line is on screen.
        const TutorialDialogue lines = tutorialDialogues[i];
        if (!lines.intro.empty()) co_await PlayDialogue(lines.intro);
        while (true) {
            // Must come before BeginAttempt, which may end the attempt on the spot; a reset after
            // it would wipe that result. The fade-in is started but not awaited, so the attempt
            // begins while the ambience is still fading.
            PrepareAttempt();
            StartRoutine(FadeIn());
            BeginAttempt(static_cast<int32_t>(i));
            while (!AttemptDone())
                co_await NextFrame{};
            co_await SettleAttempt();
            // Read only after settling, so a driver must keep its result through the fade-out and
            // EndTutorial. Failing exercise 0 twice and then passing gives three attempts with
            // index 0, two reminders and one success line.
            if (AttemptComplete()) {
                if (!lines.success.empty()) co_await PlayDialogue(lines.success);
                break;
            }
            if (!lines.reminder.empty()) co_await PlayDialogue(lines.reminder);
        }
    }

    if (!outroDialogue.empty()) co_await PlayDialogue(outroDialogue);
    ShowOverlayLabels(false);
    co_await WaitSeconds{kClosingPause};
    if (transitionManager) {
        co_await transitionManager->Transition(gameScene, kTransitionSeconds, 0, -1);
    } else {
        log::Warning("Tutorial has no transition manager; loading the stage at once");
        LumoSceneManager::LoadScene(GetApp(), gameScene);
    }
}

StepRoutine TutorialDriver::PlayDialogue(std::string text) {
    // Undoes a FadeOut state, which would otherwise leave the overlay faded away in the next
    // attempt.
    if (tutorialCanvas) AnimatorExtensions::SetState(*tutorialCanvas, TutorialCanvas::Idle);
    ShowOverlayLabels(false);
    if (!dialogue) {
        log::Warning("Tutorial has no dialogue box; skipping a line");
        ShowOverlayLabels(true);
        co_return;
    }
    dialogue->Play(text);
    // Two lines can follow each other directly; without this wait the press that closed the first
    // could also act on the second.
    co_await NextFrame{};
    while (!(LumoStudio::GetActionDown(Action::Primary) && dialogue->Advance()))
        co_await NextFrame{};
    ShowOverlayLabels(true);
}

void TutorialDriver::ShowOverlayLabels(bool shown) {
    ShowTutorialLabels(tutorialText, tutorialNumber, shown);
}

AnimatorComponent* TutorialDriver::AnimatorOf(TextLabel* label) {
    return label ? label->Object()->GetComponent<AnimatorComponent>() : nullptr;
}

}  // namespace lumo
