/*
 * Runs the results sequence as a coroutine that waits on timers and the Confirm press. Start
 * settles what is saved and whether the demo has just been completed, then launches Play, which
 * steps through the verdict, the optional board and the fade-out before loading the stage select.
 * ShowBoard fills the board when it is needed, and FadeIn and FadeOut drive the music volume frame
 * by frame. Nearly all scene pointers may be null, in which case their step is skipped.
 */
#include "progress/results_scene/results_script.h"

#include "engine/engine.h"
#include "platform/anim/anim.h"
#include "platform/app/app.h"
#include "platform/gfx/gfx.h"
#include "platform/log/log.h"
#include "progress/progress.h"
#include "progress/results_scene/board_states.h"
#include "scenes/flow/flow.h"
#include "scenes/settings/settings_script.h"
#include "stage/scene_calls.h"

#include <fmt/format.h>

namespace lumo {

namespace {

using scene_calls::Play;

// Accepts null, so Play need not check each optional object.
void Show(SceneObject* object, bool shown) {
    if (object) object->SetActive(shown);
}

// Switches the component's whole object, not just the component.
template <class T>
void Show(T* component, bool shown) {
    if (component) component->Object()->SetActive(shown);
}

}  // namespace

void ResultsScript::Start() {
    if (!data_.cameraScript) {
        log::Warning("No camera set");
        data_.cameraScript = GetScene()->FindComponent<CameraScript>();
    }
    // Must come before Play starts, which needs showDemoEnd_ for its choice of board. It also
    // means a better verdict is saved even if the player leaves during the sequence.
    const results::ResultsOpening opening = results::OpenResults(GetApp().GetPrefs(), data_.stage);
    showDemoEnd_ = opening.showDemoEnd;
    StartRoutine(Play());
    LumoStudio::SetActionMap(SettingsScript::menuActionMap);
}

std::string ResultsScript::ContinuePrompt() {
    return fmt::format("<b>{0}</b>  {1}", SettingsScript::GetText(Action::Confirm),
                       results::kContinuePrompt);
}

StepRoutine ResultsScript::Play() {
    // Taken once and kept across the waits, so the picture, sound and sticker all come from the
    // same verdict.
    const results::VerdictPresentation shown = results::PresentationFor(JudgementScript::verdict);
    const std::string line = results::TakeFlavourLine(data_.judgements[shown.judgementIndex]);

    // Everything up to the first wait prepares the scene, so texts and sprites are set while their
    // objects are still hidden.
    Show(data_.flavourText, false);
    Show(data_.verdictText, false);
    Show(data_.sticker, false);
    Show(data_.continueText, false);
    Show(data_.boardContinueText, false);
    Show(data_.outcome, true);
    if (data_.outcome) data_.outcome->SetSprite(data_.outcomes[shown.outcomeIndex]);
    if (data_.sticker) data_.sticker->SetSprite(data_.stickers[shown.stickerIndex]);
    if (data_.flavourText) data_.flavourText->SetText(line);
    if (data_.verdictText) data_.verdictText->SetText(VerdictName(shown.shownAs));

    // The camera fade runs beside this routine while the music fade is awaited. Without music,
    // FadeIn returns at once and the next wait begins during the camera fade.
    if (data_.cameraScript) StartRoutine(data_.cameraScript->FadeIn(results::kMusicFadeIn));
    co_await FadeIn(results::kMusicFadeIn);

    co_await WaitSeconds{results::kBeforeFlavour};
    Show(data_.flavourText, true);
    // Qualified because the member Play hides the free function inside this class.
    lumo::Play(data_.sound);
    co_await WaitSeconds{results::kBeforeSticker};

    lumo::Play(data_.sounds[shown.soundIndex]);
    Show(data_.sticker, true);
    co_await WaitSeconds{shown.promptDelay};

    if (data_.continueText) data_.continueText->SetText(ContinuePrompt());
    Show(data_.continueText, true);
    while (!LumoStudio::GetActionDown(Action::Confirm))
        co_await NextFrame{};

    // Call it once per visit, since it may also update and write the save record.
    const results::BoardPanel panel = results::ChooseBoard(showDemoEnd_);
    if (panel == results::BoardPanel::None) {
        lumo::Play(data_.sound);
    } else {
        ShowBoard(static_cast<int>(panel));
        // Confirm is not polled during this wait, so the press that opened the board cannot close
        // it as well.
        co_await WaitSeconds{results::kBoardPrompt};
        if (data_.boardContinueText) data_.boardContinueText->SetText(ContinuePrompt());
        Show(data_.boardContinueText, true);
        while (!LumoStudio::GetActionDown(Action::Confirm))
            co_await NextFrame{};
        Show(data_.boardContinueText, false);
        lumo::Play(data_.exit);
        if (data_.board) AnimatorExtensions::SetState(*data_.board, Board::Exit);
    }

    Show(data_.flavourText, false);
    Show(data_.continueText, false);
    Show(data_.verdictText, false);
    Show(data_.outcome, false);
    Show(data_.sticker, false);
    co_await WaitSeconds{results::kBeforeFadeOut};

    if (data_.cameraScript) StartRoutine(data_.cameraScript->FadeOut());
    co_await FadeOut();
    // Comes after the awaited fade, so the music is silent before the scene changes.
    LumoSceneManager::LoadScene(GetApp(), SceneKey::StageSelect);
}

// Expects Results or Message; any value other than Results shows the message, so Play handles None
// itself.
void ResultsScript::ShowBoard(int panel) {
    const bool totals = panel == static_cast<int>(results::BoardPanel::Results);
    Show(data_.continueText, false);
    Show(data_.resultsPanel, totals);
    Show(data_.messagePanel, !totals);
    if (totals) {
        // The label text is both source and target. With merged totals FillBoard drops the first
        // line, so a second call in the same scene would drop another.
        const std::string labels = data_.judgementsText ? data_.judgementsText->Text() : "";
        const results::BoardContents contents = results::FillBoard(labels);
        if (data_.judgementsText) data_.judgementsText->SetText(contents.judgementsText);
        if (data_.resultsText) data_.resultsText->SetText(contents.resultsText);
        if (data_.overallSticker) {
            data_.overallSticker->SetSprite(data_.stickers[contents.overallSticker]);
        }
    }
    lumo::Play(data_.enter);
    if (data_.board) AnimatorExtensions::SetState(*data_.board, Board::Enter);
}

StepRoutine ResultsScript::FadeIn(float duration) {
    if (!data_.music) co_return;
    // Silenced before it starts, so no full-volume moment is heard.
    data_.music->SetVolume(0);
    data_.music->Play();
    const double start = GetApp().Time().time;
    while (true) {
        const double elapsed = GetApp().Time().time - start;
        // Set before the end test, so the last pass leaves the clamped value: with a duration of
        // 1, an elapsed time of 0.4 gives 0.4 and 1.02 gives 1, then the routine ends.
        data_.music->SetVolume(results::MusicFadeInVolume(elapsed, duration));
        // The first test ends a zero or negative duration after one pass and keeps it out of the
        // division.
        if (duration <= 0 || elapsed / duration > 1) co_return;
        co_await NextFrame{};
    }
}

// Turns the volume down but does not stop the sound.
StepRoutine ResultsScript::FadeOut() {
    if (!data_.music) co_return;
    const double start = GetApp().Time().time;
    while (true) {
        const double elapsed = GetApp().Time().time - start;
        data_.music->SetVolume(results::MusicFadeOutVolume(elapsed));
        if (elapsed / results::kMusicFadeOut > 1) co_return;
        co_await NextFrame{};
    }
}

}  // namespace lumo
