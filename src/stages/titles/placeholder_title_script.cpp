#include "stages/titles/placeholder_title_script.h"

#include "engine/engine.h"
#include "platform/anim/anim.h"
#include "platform/gfx/gfx.h"
#include "platform/log/log.h"
#include "progress/progress.h"
#include "scenes/flow/flow.h"
#include "scenes/settings/settings_script.h"
#include "stage/overlay_states.h"
#include "timing/timing.h"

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
    std::swap(jukebox, jukeboxAlt);
    BeforeMusic();
    if (jukebox != nullptr) jukebox->Play();
    StartRoutine(Play());
    LumoStudio::SetActionMap(SettingsScript::menuActionMap);
    if (skipText != nullptr) {
        skipText->SetText("<b>" + SettingsScript::GetText(Action::Cancel) + "</b>: Skip Tutorial");
    }
    canSkipTutorial = GetTutorialCompletion();
    if (!canSkipTutorial && skipText != nullptr) skipText->Object()->SetActive(false);
}

void PlaceholderTitleScript::Update() {
    if (!canSkipTutorial || !LumoStudio::GetActionDown(Action::Cancel)) return;
    if (skipText != nullptr) skipText->Object()->SetActive(false);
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
    SetTutorialCompletion();
    co_await LumoSceneManager::LoadSceneAsync(GetApp(), playTutorial ? tutorialScene : gameScene,
                                              kLoadDelay);
}

}  // namespace lumo
