/*
 * Runs a title card from the start of its music to the next scene load. Start exchanges the two
 * clocks, starts the music and launches Play, which polls the clock frame by frame for the title
 * beat and the end of the piece, then fades, records the card as passed and loads. Update runs
 * beside it and clears playTutorial on a skip, which Play reads at the end. The derived card adds
 * its shutter and faster fade through the BeforeMusic, OnTitle and FadeAway hooks.
 */
#include "stages/titles/placeholder_title_script.h"

#include "engine/engine.h"
#include "platform/anim/anim.h"
#include "platform/app/app.h"
#include "platform/gfx/gfx.h"
#include "platform/log/log.h"
#include "progress/progress.h"
#include "scenes/flow/flow.h"
#include "scenes/settings/settings_script.h"
#include "stage/overlay_states.h"
#include "timing/timing.h"

#include <algorithm>
#include <utility>

namespace lumo {

PlaceholderTitleScript::PlaceholderTitleScript(Data data)
    : jukebox(data.jukebox),
      jukeboxAlt(data.jukeboxAlt),
      titleText(data.titleText),
      cameraScript(data.cameraScript),
      skipText(data.skipText),
      tutorialScene(data.tutorialScene),
      gameScene(data.gameScene) {}

// Masks the tutorial's scene key down to its stage bits, so that reading and recording completion
// use the same entry.
Stage PlaceholderTitleScript::CardStage() const {
    return static_cast<Stage>(static_cast<int32_t>(tutorialScene) &
                              static_cast<int32_t>(Stage::Mask));
}

bool PlaceholderTitleScript::GetTutorialCompletion() const {
    const SaveData* save = SaveDataManager::saveData;
    return save != nullptr && save->completeTutorials.Contains(CardStage());
}

void PlaceholderTitleScript::SetTutorialCompletion() {
    if (SaveData* save = SaveDataManager::saveData) save->completeTutorials.Add(CardStage());
}

void PlaceholderTitleScript::Start() {
    JudgementScript::StartStage(gameScene);
    // From here on jukebox is the clock that was passed in as jukeboxAlt; BeforeMusic and Play
    // depend on that.
    std::swap(jukebox, jukeboxAlt);
    BeforeMusic();
    if (jukebox != nullptr) jukebox->Play();
    StartRoutine(Play());
    LumoStudio::SetActionMap(SettingsScript::menuActionMap);
    if (skipText != nullptr) {
        skipText->SetText("<b>" + SettingsScript::GetText(Action::Cancel) + "</b>: Skip Tutorial");
    }
    // Read once here, so the completion that Play records later does not open the skip during this
    // pass.
    canSkipTutorial = GetTutorialCompletion();
    if (!canSkipTutorial && skipText != nullptr) skipText->Object()->SetActive(false);
}

void PlaceholderTitleScript::Update() {
    if (!canSkipTutorial || !LumoStudio::GetActionDown(Action::Cancel)) return;
    if (skipText != nullptr) skipText->Object()->SetActive(false);
    // The card still runs to its end; a skip just changes which scene comes next.
    playTutorial = false;
}

StepRoutine PlaceholderTitleScript::FadeAway() {
    if (cameraScript != nullptr) co_await cameraScript->FadeOut();
}

StepRoutine PlaceholderTitleScript::Play() {
    if (jukebox == nullptr) {
        log::Error("{0} has no music clock", Name());
        co_return;
    }
    while (jukebox->CurrentBeat() < kTitleBeat)
        co_await NextFrame{};
    if (titleText != nullptr) AnimatorExtensions::SetState(*titleText, TitleText::Show);
    OnTitle();
    while (!jukebox->Done())
        co_await NextFrame{};
    co_await FadeAway();
    // Recorded whichever scene follows, so the entry means the card was passed, not that the
    // tutorial was finished.
    SetTutorialCompletion();
    SceneKey next = playTutorial ? tutorialScene : gameScene;
    if (next == tutorialScene &&
        !GetApp().Scenes().Has(LumoSceneManager::GetSceneName(tutorialScene))) {
        log::Warning("No tutorial scene {0}; going straight to the stage",
                     LumoSceneManager::GetSceneName(tutorialScene));
        next = gameScene;
    }
    co_await LumoSceneManager::LoadSceneAsync(GetApp(), next, kLoadDelay);
}

namespace {

enum class Shutter : int32_t {
    LUMO_STATE(Shutter, Idle),
    LUMO_STATE(Shutter, Take),
};

}  // namespace

DozederAdadoviTitleScript::DozederAdadoviTitleScript(Data data)
    : PlaceholderTitleScript(data.card),
      shutter(data.shutter),
      shutterSound(data.shutterSound),
      music_(data.music) {
    canSkipTutorial = true;
}

void DozederAdadoviTitleScript::BeforeMusic() {
    if (shutterSound != nullptr && music_ != nullptr && jukebox != nullptr) {
        // Scheduled ahead on the music's timeline, so the click does not depend on which frame
        // notices the title beat. At 120 bpm, 5 beats are 2.5 seconds.
        shutterSound->Schedule(*music_, jukebox->BeatsToSeconds(double{kTitleBeat}));
    }
}

void DozederAdadoviTitleScript::OnTitle() {
    if (shutter != nullptr) AnimatorExtensions::SetState(*shutter, Shutter::Take);
}

StepRoutine DozederAdadoviTitleScript::FadeAway() {
    if (cameraScript == nullptr) co_return;
    // The fade reached so far scales the argument: 0.5 gives 0.05, and a fade of 0 gives 0.
    const float f = std::clamp(cameraScript->Fade(), 0.0f, 1.0f);
    co_await cameraScript->FadeOut(f * 0.1f);
}

}  // namespace lumo
