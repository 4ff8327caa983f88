/*
 * Runs the level board from its fade-in until a card, the site or the title screen takes over. An
 * input callback goes through OnAction and HandOver, which start OnDirection, OnAccept or OnCancel
 * as a routine on this component. Those three drop the input while acceptInput_ is false. Begin
 * sets the flag once its animations are done, and accepting or cancelling clears it again so that
 * one press leads to one exit. The cursor in currentX and currentY is loaded from the save record
 * in Awake and written back by LoadScene, which is how a later visit finds the card that was
 * entered.
 */
#include "scenes/stage_select/stage_select_script.h"

#include "engine/engine.h"
#include "platform/app/app.h"
#include "platform/app/open_url.h"
#include "platform/gfx/gfx.h"
#include "platform/log/log.h"
#include "progress/progress.h"
#include "publisher/ad_manager.h"
#include "scenes/flow/flow.h"
#include "scenes/settings/settings_script.h"
#include "scenes/stage_select/level_card_script.h"
#include "timing/timing.h"

#include <fmt/format.h>

#include <algorithm>
#include <exception>
#include <tuple>

namespace lumo {

namespace {

// The pause between one card of the fly-in and the next.
constexpr double kFlyInStep = 0.067;

}  // namespace

// Cards lie row by row, so (2, 1) is index 2 + 1 * 5 = 7. A position off the grid gives null just
// as an empty place does, so callers need a single null check.
LevelCardScript* StageSelectScript::GetCard(int x, int y) const {
    if (x < 0 || x >= maxX || y < 0 || y >= maxY) return nullptr;
    return data_.levelCards[static_cast<size_t>(x + y * maxX)];
}

// The stored numbers are returned unchecked; Start falls back to (0, 0) when they do not lead to a
// selectable card.
std::pair<int, int> StageSelectScript::LoadPosition() {
    const SaveData* record = SaveDataManager::saveData;
    if (!record) return {0, 0};
    return {record->menuX, record->menuY};
}

void StageSelectScript::SavePosition(int x, int y) {
    if (SaveData* record = SaveDataManager::saveData) {
        record->menuX = x;
        record->menuY = y;
    }
}

std::string StageSelectScript::PromptLine() {
    return fmt::format("<b>{0}</b> Play      <b>{1}</b> Back",
                       SettingsScript::GetText(Action::Confirm),
                       SettingsScript::GetText(Action::Cancel));
}

void StageSelectScript::Awake() {
    std::tie(currentX, currentY) = LoadPosition();
    const SaveData* record = SaveDataManager::saveData;
    // With no save record the intro counts as not yet shown.
    introSequence = !(record && record->introComplete);
    if (data_.jukebox && data_.music) data_.jukebox->ScheduleClock(*data_.music, kMusicBeat);
}

void StageSelectScript::Start() {
    // The first screen a player can act on sends a broken audio system to the sound-error
    // screen, which switches to the portable engine for the next start (without its library
    // the native engine's input does not work, so nothing here would answer).
    if (!LumoStudio::audioOkay) {
        LumoSceneManager::LoadScene(GetApp(), SceneKey::SoundError);
        return;
    }
    // The saved position may be off the grid, empty or on a card that is not selectable now.
    // GetCurrentCard covers the first two by returning null.
    LevelCardScript* current = GetCurrentCard();
    if (!current || !current->Selectable()) currentX = currentY = 0;

    LumoStudio::SetActionMap(SettingsScript::menuActionMap);
    LumoStudio::SetActionDownCallback([this] { OnAction(Input::Direction, 1, 0); }, Action::Right,
                                      this);
    LumoStudio::SetActionDownCallback([this] { OnAction(Input::Direction, -1, 0); }, Action::Left,
                                      this);
    LumoStudio::SetActionDownCallback([this] { OnAction(Input::Direction, 0, 1); }, Action::Down,
                                      this);
    LumoStudio::SetActionDownCallback([this] { OnAction(Input::Direction, 0, -1); }, Action::Up,
                                      this);
    LumoStudio::SetActionDownCallback([this] { OnAction(Input::Accept); }, Action::Confirm, this);
    LumoStudio::SetActionDownCallback([this] { OnAction(Input::Cancel); }, Action::Cancel, this);

    // The callbacks are already registered here, but presses are dropped until Begin sets
    // acceptInput_.
    StartRoutine(Begin());
    if (data_.jukebox) data_.jukebox->Play();

    // These copies are what Update compares with the live device flags, so the prompt text is
    // rebuilt on a change and not every frame.
    controller_ = SettingsScript::controller;
    mouse_ = SettingsScript::mouse;
    ShowPrompt();
}

void StageSelectScript::Update() {
    // The prompts name the buttons of whatever the player touched last.
    if (LumoStudio::controller != controller_ || LumoStudio::mouse != mouse_) {
        controller_ = SettingsScript::controller = LumoStudio::controller;
        mouse_ = SettingsScript::mouse = LumoStudio::mouse;
        ShowPrompt();
    }
}

void StageSelectScript::ShowPrompt() {
    if (data_.promptText) data_.promptText->SetText(PromptLine());
}

// Without an executor the same routine runs on this component, so both ways end in HandOver's
// switch.
void StageSelectScript::OnAction(Input input, int x, int y) {
    if (data_.executor) {
        data_.executor->Run(HandOver(input, x, y));
    } else {
        StartRoutine(HandOver(input, x, y));
    }
}

StepRoutine StageSelectScript::HandOver(Input input, int x, int y) {
    co_await NextFrame{};
    switch (input) {
        case Input::Direction:
            StartRoutine(OnDirection(x, y));
            break;
        case Input::Accept:
            StartRoutine(OnAccept());
            break;
        case Input::Cancel:
            StartRoutine(OnCancel());
            break;
    }
}

StepRoutine StageSelectScript::Begin() {
    auto card = [this](int i) { return data_.levelCards[static_cast<size_t>(i)]; };
    auto selectable = [&](int i) { return card(i) && card(i)->Selectable(); };
    // The first four places are hidden before the camera fades in; otherwise the cards would be
    // seen on the board before they fly in.
    if (introSequence) {
        for (int i = 0; i < 4; ++i) {
            if (selectable(i)) card(i)->Object()->SetActive(false);
        }
    }

    // The flag is copied and cleared at once, so the sticker is shown for one visit only. The copy
    // has to last through the waits below.
    const bool highScore = JudgementScript::highScore;
    JudgementScript::highScore = false;
    if (highScore) {
        if (LevelCardScript* c = GetCurrentCard()) c->PrepareForJudge();
    }

    if (data_.cameraScript) co_await data_.cameraScript->FadeIn();
    co_await WaitSeconds{0.1};

    if (introSequence) {
        co_await WaitSeconds{0.5};
        if (data_.unlockSound) data_.unlockSound->Play();
        bool first = true;
        for (int i = 0; i < 4; ++i) {
            // A card that cannot be used stays off the board.
            if (!selectable(i)) continue;
            // The pause falls between cards, not before the first: four selectable cards take
            // three pauses, 3 x 0.067 = 0.201 s.
            if (!first) co_await WaitSeconds{kFlyInStep};
            first = false;
            card(i)->Object()->SetActive(true);
            card(i)->Unlock();
        }
        co_await WaitSeconds{1.0};
        // The record is marked only after the whole fly-in. If the scene ends sooner, Awake finds
        // introComplete still false and the intro is due again.
        introSequence = false;
        if (SaveData* record = SaveDataManager::saveData) record->introComplete = true;
    }

    if (highScore) {
        if (LevelCardScript* c = GetCurrentCard()) c->Judge();
        co_await WaitSeconds{0.5};
        if (data_.stickerSound) data_.stickerSound->Play();
        co_await WaitSeconds{1.5};
    }

    // Input opens before the zero move is sent, since OnDirection would otherwise drop it. The
    // move of (0, 0) lands on the current card and so selects it without moving the cursor.
    acceptInput_ = true;
    OnAction(Input::Direction, 0, 0);
}

// A move is taken whole or not at all: from (4, 0), a step right gives x = 5 and the cursor stays
// where it is.
StepRoutine StageSelectScript::OnDirection(int dx, int dy) {
    if (!acceptInput_) co_return;
    const int x = currentX + dx;
    const int y = currentY + dy;
    // The cursor neither wraps nor jumps over gaps.
    if (x < 0 || x >= maxX || y < 0 || y >= maxY) co_return;
    LevelCardScript* next = GetCard(x, y);
    if (!next || !next->Selectable()) co_return;
    if (data_.moveSound) data_.moveSound->Play();
    LevelCardScript* previous = GetCurrentCard();
    // The cursor moves before the wait, so another direction handled in the same frame starts from
    // the new place. The old card was fetched first because GetCurrentCard follows these fields.
    currentX = x;
    currentY = y;
    co_await NextFrame{};
    // Deselect comes before Select because both can be the same card, as with Begin's zero move;
    // the other order would leave it deselected.
    if (previous) previous->Deselect();
    next->Select();
}

StepRoutine StageSelectScript::OnAccept() {
    if (!acceptInput_) co_return;
    // Cleared before the first wait, so a second Confirm or a direction arriving during it is
    // ignored and the card cannot change.
    acceptInput_ = false;
    try {
        ADManager::Instance(GetApp()).ShowYS();
    } catch (const std::exception& e) {
        // The host's trouble is not the player's: the card still opens.
        log::Error("Publisher request failed: {0}", e.what());
    }
    if (data_.confirmSound) data_.confirmSound->Play();
    co_await NextFrame{};
    LevelCardScript* card = GetCurrentCard();
    if (!card) co_return;
    card->Confirm();
    // The website leaves the player on this board, so OpenPromoUrl opens input again. The other
    // branch leaves the scene and keeps it closed.
    if (card->OpensWebsite()) {
        StartRoutine(OpenPromoUrl());
    } else {
        SettingsScript::controller = LumoStudio::controller;
        SettingsScript::mouse = LumoStudio::mouse;
        StartRoutine(LoadScene());
    }
}

StepRoutine StageSelectScript::OpenPromoUrl() {
    OpenUrl(GetApp(), data_.promoUrl);
    // Input stays closed for a second after the page is requested, so repeated presses do not open
    // it again.
    co_await WaitSeconds{1.0};
    acceptInput_ = true;
    if (LevelCardScript* card = GetCurrentCard()) card->Hover();
}

StepRoutine StageSelectScript::LoadScene() {
    // Besides restoring the cursor, this decides which card Begin judges after a new best, as it
    // uses the current one.
    SavePosition(currentX, currentY);
    const LevelCardScript* card = GetCurrentCard();
    const SceneKey scene = card ? card->Scene() : SceneKey::Invalid;
    co_await WaitSeconds{0.6};
    co_await FadeOut();
    if (data_.cameraScript) co_await data_.cameraScript->FadeOut();
    // A title card starts the run's bookkeeping; a card that goes straight to its stage does
    // it here instead.
    if ((static_cast<int32_t>(scene) & 0xFF) == 1) JudgementScript::StartStage(scene);
    co_await LumoSceneManager::LoadSceneAsync(GetApp(), scene, 0.5f);
}

StepRoutine StageSelectScript::OnCancel() {
    if (!acceptInput_) co_return;
    if (data_.cancelSound) data_.cancelSound->Play();
    // Cleared before the wait, so a Confirm in the same frame cannot start a scene load beside
    // Quit.
    acceptInput_ = false;
    co_await NextFrame{};
    StartRoutine(Quit());
}

StepRoutine StageSelectScript::Quit() {
    co_await FadeOut();
    if (data_.cameraScript) co_await data_.cameraScript->FadeOut();
    App& app = GetApp();
    if (app.Scenes().Has(LumoSceneManager::GetSceneName(SceneKey::TitleScreen))) {
        LumoSceneManager::LoadScene(app, SceneKey::TitleScreen);
    } else {
        // A build without the title screen has nowhere to go back to.
        SettingsScript::Quit(app);
    }
}

// Lowers the music in step with elapsed time, not frame count: 0.05 s in, t is 0.5 and so is the
// volume. A late frame at 0.12 s gives t = 1.2, which the clamp turns into volume 0. The volume is
// set before the exit test, so the routine ends in silence. Without music it ends at once, and
// callers can await it regardless.
StepRoutine StageSelectScript::FadeOut() {
    if (!data_.music) co_return;
    const double start = GetApp().Time().time;
    constexpr double kDuration = 0.1;
    while (true) {
        const double t = (GetApp().Time().time - start) / kDuration;
        data_.music->SetVolume(static_cast<float>(1.0 - std::min(t, 1.0)));
        if (t > 1) co_return;
        co_await NextFrame{};
    }
}

}  // namespace lumo
