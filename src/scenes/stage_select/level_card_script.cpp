/*
 * Puts the right sticker on a stage select card and switches its animation states. Awake reads the
 * saved verdict, gives both sticker renderers the same picture and deactivates a card that cannot
 * be selected; the later calls work on what it found. PrepareForJudge hides the sticker and Judge
 * brings it back, so they belong together in that order.
 */
#include "scenes/stage_select/level_card_script.h"

#include "platform/anim/anim.h"
#include "platform/app/app.h"
#include "platform/gfx/gfx.h"
#include "platform/log/log.h"
#include "progress/progress.h"

namespace lumo {

int LevelCardScript::StickerIndex(Verdict verdict) {
    const auto value = static_cast<int32_t>(verdict);
    if (value >= static_cast<int32_t>(Verdict::Cool) &&
        value <= static_cast<int32_t>(Verdict::PurePerfect)) {
        return value;
    }
    if (verdict != Verdict::TryAgain) log::Error("Unknown verdict: {0}", VerdictName(verdict));
    return 0;
}

void LevelCardScript::Awake() {
    animator_ = Object()->GetComponent<AnimatorComponent>();
    selectable_ = data_.unlocked && !data_.alpha;

    Verdict v =
        JudgementScript::LoadVerdict(GetApp().GetPrefs(), StageOf(data_.scene), data_.scene);
    // A website card can show the best demo verdict instead of a stage's own. Anything below
    // Perfect, or missing save data, leaves the loaded verdict in place.
    if (data_.opensWebsite && SaveDataManager::saveData &&
        SaveDataManager::saveData->demoBest >= Verdict::Perfect) {
        v = SaveDataManager::saveData->demoBest;
    }
    shown_ = v;
    const std::string& picture = data_.stickers[static_cast<size_t>(StickerIndex(v))];
    if (data_.sticker) data_.sticker->SetSprite(picture);
    if (data_.stickerFlash) data_.stickerFlash->SetSprite(picture);

    if (!selectable_) Object()->SetActive(false);
}

void LevelCardScript::Play(LevelCard state) {
    if (animator_) AnimatorExtensions::SetState(*animator_, state);
}

void LevelCardScript::Select() {
    Play(LevelCard::Select);
}

void LevelCardScript::Deselect() {
    Play(LevelCard::Deselect);
}

void LevelCardScript::Hover() {
    Play(LevelCard::Hover);
}

void LevelCardScript::Confirm() {
    Play(LevelCard::Confirm);
}

void LevelCardScript::Unlock() {
    Play(LevelCard::Enter);
}

void LevelCardScript::PrepareForJudge() {
    if (data_.sticker) data_.sticker->Object()->SetActive(false);
}

void LevelCardScript::Judge() {
    // Undoes PrepareForJudge before the state starts, so the sticker is active while it slaps on.
    if (data_.sticker) data_.sticker->Object()->SetActive(true);
    Play(LevelCard::Judge);
}

}  // namespace lumo
