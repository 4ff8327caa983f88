/*
 * Runs a two-page credits board on polled input. Open() resets the pages, plays the entry
 * animation and sets isOpen_ one frame later through a routine; Update() then turns the page or
 * closes the board. There is no page counter: whether panel1 is active tells which page is up.
 */
#include "scenes/credits/credits_script.h"

#include "engine/engine.h"
#include "platform/anim/anim.h"
#include "platform/app/app.h"
#include "platform/gfx/gfx.h"
#include "progress/results_scene/board_states.h"
#include "scenes/settings/settings_script.h"

#include <fmt/format.h>

namespace lumo {

CreditsScript::CreditsScript(Data data)
    : mainCamera(data.mainCamera),
      board(data.board),
      changeSound(data.changeSound),
      openSound(data.openSound),
      closeSound(data.closeSound),
      panel1(data.panel1),
      panel2(data.panel2),
      hint(data.hint) {}

void CreditsScript::Awake() {
    // Over the title only the title's camera draws.
    if (GetApp().Scenes().LoadedSceneCount() > 1 && mainCamera != nullptr)
        mainCamera->SetActive(false);
}

void CreditsScript::Start() {
    LumoStudio::SetActionMap(SettingsScript::menuActionMap);
}

void CreditsScript::Open() {
    if (openSound != nullptr) openSound->Play();
    // Both panels are set on every opening, because Close() leaves the page the reader stopped at
    // in place.
    if (panel1 != nullptr) panel1->SetActive(true);
    if (panel2 != nullptr) panel2->SetActive(false);
    if (hint != nullptr) {
        hint->SetText(fmt::format("<b>{0}</b>  next page      <b>{1}</b>  close",
                                  SettingsScript::GetText(Action::Confirm),
                                  SettingsScript::GetText(Action::Cancel)));
    }
    if (board != nullptr) AnimatorExtensions::SetState(*board, Board::Enter, -1, 0);
    StartRoutine(OpenNextFrame());
}

StepRoutine CreditsScript::OpenNextFrame() {
    co_await NextFrame{};
    isOpen_ = true;
}

void CreditsScript::Close() {
    if (closeSound != nullptr) closeSound->Play();
    isOpen_ = false;
    if (board != nullptr) AnimatorExtensions::SetState(*board, Board::Exit, -1, 0);
}

void CreditsScript::Update() {
    const bool confirm = LumoStudio::GetActionDown(Action::Confirm);
    // With other scenes loaded as well this branch is skipped, and the board opens only when other
    // code calls Open().
    if (GetApp().Scenes().LoadedSceneCount() == 1 && !isOpen_ && confirm) {
        Open();
        return;
    }
    if (!isOpen_) return;
    if (confirm) {
        // An inactive panel1 means page two is showing, so this press closes. The return keeps a
        // Cancel press in the same frame from calling Close() a second time.
        if (panel1 != nullptr && !panel1->ActiveSelf()) {
            Close();
            return;
        }
        if (changeSound != nullptr) changeSound->Play();
        if (panel1 != nullptr) panel1->SetActive(false);
        if (panel2 != nullptr) panel2->SetActive(true);
        if (hint != nullptr) {
            hint->SetText(
                fmt::format("<b>{0}</b>  close", SettingsScript::GetText(Action::Confirm)));
        }
    }
    if (LumoStudio::GetActionDown(Action::Cancel)) Close();
}

}  // namespace lumo
