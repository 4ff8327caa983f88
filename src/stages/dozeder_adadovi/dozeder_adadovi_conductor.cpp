/*
 * Plays the tutorial's story as one routine launched by Start. After the introduction each round
 * fades in, begins an exercise, polls the tutorial script until it is done, fades out, stops the
 * sound and picks a line from the result. Exercise 0 repeats until it is passed, then exercise 1
 * does, and the closing line leads to the stage scene. `leaving_` is checked after dialogues,
 * attempts and the fade that ends a round, so a routine resumed on the way out starts nothing new.
 */
#include "stages/dozeder_adadovi/dozeder_adadovi_conductor.h"

#include "engine/engine.h"
#include "platform/anim/anim.h"
#include "platform/app/app.h"
#include "platform/log/log.h"
#include "platform/text/text.h"
#include "scenes/flow/flow.h"
#include "stage/dialogue.h"
#include "stage/overlay_states.h"
#include "stages/dozeder_adadovi/dozeder_adadovi_tutorial.h"
#include "timing/timing.h"


namespace lumo {

DozederAdadoviConductor::DozederAdadoviConductor(Data data)
    : StoryConductor(data.dialogue, data.backgroundSound, data.cameraScript),
      tutorial(data.tutorial) {}

// Passing outweighs wrong presses, and for exercise 0 they are ignored. Failed triples with 2
// wrong presses give the general advice, with 3 the advice to slow down.
std::string DozederAdadoviConductor::LineAfter(int count, bool complete, int extraHits) {
    if (count == 0) return complete ? kSinglesPassed : kSinglesFailed;
    if (complete) return kTriplesPassed;
    return extraHits >= kTooFastPresses ? kTriplesTooFast : kTriplesFailed;
}

void DozederAdadoviConductor::Start() {
    StartRoutine(Play());
}

StoryConductor::Overlay DozederAdadoviConductor::StageOverlay() const {
    if (tutorial == nullptr) return {};
    return {tutorial->tutorialCanvas, tutorial->tutorialText, tutorial->tutorialNumber};
}

LumoSound* DozederAdadoviConductor::MusicSound() const {
    if (tutorial == nullptr || tutorial->jukebox == nullptr) return nullptr;
    return tutorial->jukebox->music.Get();
}

StepRoutine DozederAdadoviConductor::Play() {
    // The rest of the routine, SettleAttempt included, uses both pointers without asking again.
    if (tutorial == nullptr || tutorial->jukebox == nullptr) {
        log::Error("DozederAdadoviConductor needs the tutorial script and its music clock");
        co_return;
    }
    ShowCount(false);
    if (backgroundSound) {
        backgroundSound->SetLoop(true);
        backgroundSound->Play();
    }
    if (cameraScript) StartRoutine(cameraScript->FadeIn());
    co_await FadeOut();
    co_await WaitSeconds{1.0};
    co_await PlayDialogue(kIntroduction);
    if (leaving_) co_return;

    int count = 0;
    while (true) {
        StartRoutine(FadeIn());
        log::Info("Tutorial exercise {0}", count);
        tutorial->Begin(count);
        while (!tutorial->Done())
            co_await NextFrame{};
        if (leaving_) co_return;
        // Cancels cues still queued before the fade starts. The bounce sound is not in this list;
        // SettleAttempt unschedules it after the fade.
        for (LumoSound* cue : {tutorial->bubbleSound, tutorial->tripleBubbleSound,
                               tutorial->tripleShotSound, tutorial->doubleBellSound}) {
            if (cue) cue->Unschedule();
        }
        co_await FadeOut();
        if (leaving_) co_return;
        SettleAttempt();
        const bool complete = tutorial->Complete();
        const int extraHits = tutorial->ExtraHits();
        log::Info("Tutorial exercise {0} {1} ({2} wrong presses)", count,
                  complete ? "passed" : "not passed", extraHits);
        const std::string line = LineAfter(count, complete, extraHits);
        // Leaves before the shared dialogue call, since the closing line is played after the loop
        // and would otherwise be heard twice.
        if (count == 1 && complete) break;

        co_await WaitSeconds{0.02};
        if (tutorial->tutorialCanvas) {
            AnimatorExtensions::SetState(*tutorial->tutorialCanvas, TutorialCanvas::Idle);
        }
        co_await PlayDialogue(line);
        if (leaving_) co_return;
        // The same exercise again after a failure, the triples after the single bounces.
        if (complete) ++count;
    }

    if (tutorial->tutorialCanvas) {
        AnimatorExtensions::SetState(*tutorial->tutorialCanvas, TutorialCanvas::Idle);
    }
    co_await PlayDialogue(kTriplesPassed);
    if (leaving_) co_return;
    ShowPublisherBreak();
    ShowCount(false);
    co_await WaitSeconds{1.0};
    co_await Exit(SceneKey::DozederAdadovi);
}

// Runs once the screen has faded out, so the music stops and the autoplay is cleared before the
// next round calls Begin.
void DozederAdadoviConductor::SettleAttempt() {
    if (tutorial->bounceSound) tutorial->bounceSound->Unschedule();
    tutorial->jukebox->Stop();
    if (tutorial->autoplay) tutorial->autoplay->Clear();
}

}  // namespace lumo
