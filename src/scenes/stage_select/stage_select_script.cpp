#include "scenes/stage_select/stage_select_script.h"

#include "engine/engine.h"
#include "platform/app/app.h"
#include "platform/gfx/gfx.h"
#include "progress/progress.h"
#include "scenes/flow/flow.h"
#include "scenes/settings/settings_script.h"

#include <fmt/format.h>

namespace lumo {

namespace {

const char* VerdictLabel(Verdict verdict) {
    switch (verdict) {
        case Verdict::TryAgain:
            return "再试一次";
        case Verdict::Cool:
            return "还不错";
        case Verdict::Amazing:
            return "太棒了";
        case Verdict::Perfect:
            return "完美";
        case Verdict::PurePerfect:
            return "无瑕完美";
    }
    return "再试一次";
}

}  // namespace

Verdict StageSelectScript::BestVerdict() {
    const SaveData* record = SaveDataManager::saveData;
    if (!record) return Verdict::TryAgain;
    return record->highScores.Get(Stage::VezozeDera).value_or(Verdict::TryAgain);
}

std::string StageSelectScript::BestLine(Verdict best) {
    // The record keeps TryAgain both for a failed play and for none at all.
    if (best <= Verdict::TryAgain || !IsVerdict(static_cast<int32_t>(best))) {
        return "最佳成绩：还没有过关";
    }
    return fmt::format("最佳成绩：<b>{0}</b>", VerdictLabel(best));
}

std::string StageSelectScript::PromptLine() {
    return fmt::format("<b>{0}</b> 开始游戏      <b>{1}</b> 退出游戏",
                       SettingsScript::GetText(Action::Confirm),
                       SettingsScript::GetText(Action::Cancel));
}

void StageSelectScript::Start() {
    // Like the title menu, the first screen a player reaches sends a broken audio system to
    // the sound-error screen, which switches to the portable engine for the next start (the
    // native engine's input does not work without its library, so nothing here would answer).
    if (!LumoStudio::audioOkay) {
        LumoSceneManager::LoadScene(GetApp(), SceneKey::SoundError);
        return;
    }
    LumoStudio::SetActionMap(SettingsScript::menuActionMap);
    if (data_.cameraScript) StartRoutine(data_.cameraScript->FadeIn());
    if (data_.music) data_.music->Play();

    const Verdict best = BestVerdict();
    if (data_.bestText) data_.bestText->SetText(BestLine(best));
    if (data_.bestSticker) {
        const bool passed = best > Verdict::TryAgain && IsVerdict(static_cast<int32_t>(best));
        data_.bestSticker->Object()->SetActive(passed);
        if (passed) data_.bestSticker->SetSprite(data_.stickers[static_cast<size_t>(best)]);
    }
    if (data_.newRecord) data_.newRecord->SetActive(JudgementScript::highScore);
    JudgementScript::highScore = false;

    controller_ = SettingsScript::controller;
    mouse_ = SettingsScript::mouse;
    ShowPrompt();
}

void StageSelectScript::Update() {
    if (started_) return;
    // The prompts name the buttons of whatever the player touched last.
    if (LumoStudio::controller != controller_ || LumoStudio::mouse != mouse_) {
        controller_ = SettingsScript::controller = LumoStudio::controller;
        mouse_ = SettingsScript::mouse = LumoStudio::mouse;
        ShowPrompt();
    }
    // Not in the first frame: the press that opened the scene does not act here again.
    if (GetApp().TimeSinceLevelLoad() == 0) return;
    if (LumoStudio::GetActionDown(Action::Confirm)) {
        started_ = true;
        JudgementScript::StartStage(SceneKey::VezozeDera);
        if (data_.transitionManager) {
            StartRoutine(data_.transitionManager->Transition(SceneKey::VezozeDera,
                                                             kTransitionSeconds, kMinDelay));
        } else {
            LumoSceneManager::LoadScene(GetApp(), SceneKey::VezozeDera);
        }
    } else if (LumoStudio::GetActionDown(Action::Cancel)) {
        started_ = true;
        SettingsScript::Quit(GetApp());
    }
}

void StageSelectScript::ShowPrompt() {
    if (data_.promptText) data_.promptText->SetText(PromptLine());
}

}  // namespace lumo
