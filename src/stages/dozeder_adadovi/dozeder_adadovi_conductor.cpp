#include "stages/dozeder_adadovi/dozeder_adadovi_conductor.h"

#include "engine/engine.h"
#include "platform/anim/anim.h"
#include "platform/app/app.h"
#include "platform/log/log.h"
#include "platform/text/text.h"
#include "publisher/ad_manager.h"
#include "scenes/flow/flow.h"
#include "scenes/settings/settings_script.h"
#include "stage/dialogue.h"
#include "stage/overlay_states.h"
#include "stage/ui_builders.h"
#include "stages/dozeder_adadovi/dozeder_adadovi_tutorial.h"
#include "timing/timing.h"

#include <exception>
#include <utility>

namespace lumo {

namespace {

constexpr float kFadeSeconds = 1;

VolumeFader* FaderOf(LumoSound* sound) {
    return sound ? sound->Object()->GetComponent<VolumeFader>() : nullptr;
}

}  // namespace

DozederAdadoviConductor::DozederAdadoviConductor(Data data)
    : tutorial(data.tutorial),
      dialogue(data.dialogue),
      backgroundSound(data.backgroundSound),
      cameraScript(data.cameraScript) {}

std::string DozederAdadoviConductor::LineAfter(int count, bool complete, int extraHits) {
    if (count == 0) return complete ? kSinglesPassed : kSinglesFailed;
    if (complete) return kTriplesPassed;
    return extraHits >= kTooFastPresses ? kTriplesTooFast : kTriplesFailed;
}

void DozederAdadoviConductor::Start() {
    StartRoutine(Play());
}

void DozederAdadoviConductor::ShowCount(bool shown) {
    if (tutorial == nullptr) return;
    ShowTutorialLabels(tutorial->tutorialText, tutorial->tutorialNumber, shown);
}

void DozederAdadoviConductor::SetMusicVolume(float volume) {
    if (tutorial == nullptr || tutorial->jukebox == nullptr) return;
    if (VolumeFader* f = FaderOf(tutorial->jukebox->music.Get())) f->SetFade(volume);
}

void DozederAdadoviConductor::SetBackgroundVolume(float volume) {
    if (VolumeFader* f = FaderOf(backgroundSound)) f->SetFade(volume);
}

StepRoutine DozederAdadoviConductor::Play() {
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
    try {
        ADManager::Instance(GetApp()).ShowYS();
    } catch (const std::exception& e) {
        // The host's trouble is not the player's: the tutorial still ends.
        log::Error("Publisher request failed: {0}", e.what());
    }
    ShowCount(false);
    co_await WaitSeconds{1.0};
    co_await Exit(SceneKey::DozederAdadovi);
}

void DozederAdadoviConductor::SettleAttempt() {
    if (tutorial->bounceSound) tutorial->bounceSound->Unschedule();
    tutorial->jukebox->Stop();
    if (tutorial->autoplay) tutorial->autoplay->Clear();
}

StepRoutine DozederAdadoviConductor::FadeOut() {
    for (double t = 0; t <= 1; t += GetApp().Time().deltaTime / kFadeSeconds) {
        SetMusicVolume(static_cast<float>(1 - t));
        SetBackgroundVolume(static_cast<float>(t));
        co_await NextFrame{};
    }
    SetMusicVolume(0);
    SetBackgroundVolume(1);
}

StepRoutine DozederAdadoviConductor::FadeIn() {
    SetMusicVolume(1);
    for (double t = 0; t <= 1; t += GetApp().Time().deltaTime / kFadeSeconds) {
        SetBackgroundVolume(static_cast<float>(1 - t));
        co_await NextFrame{};
    }
    SetBackgroundVolume(0);
}

StepRoutine DozederAdadoviConductor::PlayDialogue(std::string text) {
    ShowCount(false);
    if (dialogue == nullptr) {
        log::Warning("Tutorial has no dialogue box; skipping a line");
        ShowCount(true);
        co_return;
    }
    dialogue->Play(text);
    LumoStudio::SetActionMap(SettingsScript::gameActionMap);
    // A press in the frame the line opens already counts.
    while (true) {
        if (LumoStudio::GetActionDown(Action::Primary) && dialogue->Advance()) break;
        if (LumoStudio::GetActionDown(Action::Quit)) {
            co_await Exit(SceneKey::DozederAdadovi);
            break;
        }
        co_await NextFrame{};
    }
    ShowCount(true);
}

StepRoutine DozederAdadoviConductor::Exit(SceneKey scene) {
    leaving_ = true;
    if (tutorial && tutorial->tutorialCanvas) tutorial->tutorialCanvas->Object()->SetActive(false);
    if (cameraScript) co_await cameraScript->FadeOut();
    co_await FadeIn();
    co_await LumoSceneManager::LoadSceneAsync(GetApp(), scene, 0.5f);
}

}  // namespace lumo
