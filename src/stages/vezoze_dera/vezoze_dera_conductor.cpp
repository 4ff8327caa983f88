/*
 * Runs the tutorial as one long coroutine, Play, started from Start. After the introduction it
 * loops: fade the music in, let the stage script run an attempt, clear what is still scheduled,
 * fade out and check the goal. A failed attempt leads through advice, a rebuilt first block and an
 * encouraging line to the next round; a passed one leaves the loop for the closing line and the
 * stage scene. The stage script is found in Awake and supplies the results, labels, blocks and
 * metronome used here.
 */
#include "stages/vezoze_dera/vezoze_dera_conductor.h"

#include "engine/engine.h"
#include "platform/anim/anim.h"
#include "platform/gfx/gfx.h"
#include "platform/log/log.h"
#include "publisher/ad_manager.h"
#include "scenes/flow/flow.h"
#include "scenes/settings/settings_script.h"
#include "stage/dialogue.h"
#include "stage/overlay_states.h"
#include "stage/ui_builders.h"
#include "stages/vezoze_dera/block_script.h"
#include "stages/vezoze_dera/vezoze_dera_script.h"
#include "stages/vezoze_dera/vezoze_dera_states.h"
#include "timing/timing.h"

#include <exception>
#include <utility>
#include <vector>

namespace lumo {

using vezoze_dera::Block;

VezozeDeraConductor::VezozeDeraConductor(Data data)
    : ConductorScript(data.conductor),
      dialogue(data.dialogue),
      backgroundSound(data.backgroundSound),
      cameraScript(data.cameraScript),
      jukebox(data.jukebox) {}

// Early advice needs at least four early hits and at most one late one. With 5 and 0, the first
// call returns the first early line and sets the flag, and later early results get the second
// line. With 5 and 2 the general line is returned and the flag stays as it was.
const char* VezozeDeraConductor::ChooseAdvice(int earlyAlmost, int lateAlmost, bool& earlyMessage) {
    if (earlyAlmost < 4 || lateAlmost > 1) return kAdviceGeneral;
    const char* line = earlyMessage ? kAdviceEarlyAgain : kAdviceEarlyFirst;
    earlyMessage = true;
    return line;
}

void VezozeDeraConductor::Awake() {
    script = Object()->GetComponent<VezozeDeraScript>();
    if (script == nullptr) log::Error("VezozeDeraConductor needs the stage script on its object");
}

void VezozeDeraConductor::Start() {
    LumoStudio::SetActionMap(SettingsScript::gameActionMap);
    StartRoutine(Play());
}

void VezozeDeraConductor::ShowCount(bool shown) {
    if (script == nullptr) return;
    ShowTutorialLabels(script->tutorialText, script->tutorialNumber, shown);
}

// Ends at once without the stage script or the jukebox, which is why both are used below without
// further checks.
StepRoutine VezozeDeraConductor::Play() {
    if (script == nullptr || jukebox == nullptr) co_return;
    ShowCount(false);
    if (backgroundSound) {
        backgroundSound->SetLoop(true);
        backgroundSound->Play();
    }
    if (cameraScript) StartRoutine(cameraScript->FadeIn());
    co_await FadeOut();
    co_await WaitSeconds{1.0};
    co_await PlayDialogue(kIntroduction, true);

    earlyMessage_ = false;
    repeats_ = 0;
    while (true) {
        // Not awaited, so the fade runs alongside the attempt instead of delaying it.
        StartRoutine(FadeIn());
        log::Info("Tutorial attempt {0}", repeats_ + 1);
        // The two flags are false and false on the first attempt, false and true on the second,
        // and both true from the third on.
        script->Begin(0, repeats_ > 1, repeats_ > 0);
        while (!script->Done())
            co_await NextFrame{};
        // Pending prompt sounds and scheduled callbacks are dropped before the fade, so that none
        // of them fires during the dialogue that follows.
        if (script->promptSound) script->promptSound->Unschedule();
        if (auto* scheduler = script->Object()->GetComponent<Scheduler>()) {
            scheduler->DescheduleAll();
        }
        // Awaited, so the music has faded before the jukebox is stopped.
        co_await FadeOut();
        jukebox->Stop();
        for (BlockScript* block : script->blocks)
            if (block && block->animator)
                AnimatorExtensions::SetState(*block->animator, Block::Fade);
        log::Info("Tutorial attempt {0} {1} (early {2}, late {3})", repeats_ + 1,
                  script->Complete() ? "reached the goal" : "fell short", script->EarlyAlmost(),
                  script->LateAlmost());
        // Leaves before the counter goes up, so Repeats() is the number of failed attempts: 0
        // after passing the first time.
        if (script->Complete()) break;

        co_await WaitSeconds{0.02};
        if (script->tutorialCanvas) {
            AnimatorExtensions::SetState(*script->tutorialCanvas, TutorialCanvas::Idle);
        }
        // The count stays hidden after this line, while the block is being rebuilt; the line
        // before the retry shows it again.
        co_await PlayDialogue(
            ChooseAdvice(script->EarlyAlmost(), script->LateAlmost(), earlyMessage_), false);

        // The opening picture again: the first block slides in and stops under the hand.
        for (BlockScript* block : script->blocks) {
            if (!block || !block->animator) continue;
            AnimatorExtensions::SetState(*block->animator, Block::Idle);
            AnimatorExtensions::SetState(*block->animator, Block::Null);
        }
        startBlock_ = script->blocks.empty() ? nullptr : script->blocks[0];
        if (startBlock_ && startBlock_->animator) {
            // Two beats give a scale of 1, and the call also releases the nails still riding on
            // the block.
            startBlock_->Spawn(2, false, 0);
            AnimatorExtensions::SetState(*startBlock_->animator, Block::Move);
            // The speed follows the tempo, 2 at 130 bpm, while the two-beat wait gets shorter as
            // the tempo rises, so the block slides about equally far at any tempo.
            startBlock_->animator->GetAnimator().SetSpeed(jukebox->bpm * 2 / 130);
            co_await WaitSeconds{jukebox->BeatsToSeconds(2.0)};
            // The wait ends on a frame boundary, so the block is set to the exact stopping point
            // and then frozen with speed 0.
            AnimatorExtensions::SetState(*startBlock_->animator, Block::Move, -1, kStartBlockTime);
            startBlock_->animator->GetAnimator().SetSpeed(0);
        }
        co_await WaitSeconds{0.5};
        co_await PlayDialogue(kBeforeRetry, true);
        startBlock_ = nullptr;
        ++repeats_;
    }

    if (script->tutorialCanvas) {
        AnimatorExtensions::SetState(*script->tutorialCanvas, TutorialCanvas::Idle);
    }
    co_await PlayDialogue(kSuccess, true);
    try {
        ADManager::Instance(GetApp()).ShowYS();
    } catch (const std::exception& e) {
        // The host's trouble is not the player's: the tutorial still ends.
        log::Error("Publisher request failed: {0}", e.what());
    }
    ShowCount(false);
    co_await WaitSeconds{1.0};
    // Without a transition manager the scene is loaded directly, so the tutorial still leads into
    // the stage.
    if (transitionManager) {
        co_await transitionManager->Transition(SceneKey::VezozeDera, 1, 0.5f, 0.1f);
    } else {
        LumoSceneManager::LoadScene(GetApp(), SceneKey::VezozeDera);
    }
}

// Brings the music and metronome up against the ambience; FadeOut does the reverse. Missing faders
// are left out, and the rest are gathered first so that they start together, not one after
// another.
StepRoutine VezozeDeraConductor::FadeIn() {
    std::vector<StepRoutine> fades;
    if (jukeboxFader) fades.push_back(jukeboxFader->FadeIn(0));
    if (script && script->metronome) fades.push_back(script->metronome->FadeIn(0));
    if (ambienceFader) fades.push_back(ambienceFader->FadeOut(1));
    co_await StartRoutines(std::move(fades));
}

StepRoutine VezozeDeraConductor::FadeOut() {
    std::vector<StepRoutine> fades;
    if (jukeboxFader) fades.push_back(jukeboxFader->FadeOut(1));
    if (script && script->metronome) fades.push_back(script->metronome->FadeOut(1));
    if (ambienceFader) fades.push_back(ambienceFader->FadeIn(1));
    co_await StartRoutines(std::move(fades));
}

// Shows one line and waits until the player has finished it, with the count hidden meanwhile and
// then set to `enableCount`. The text is taken by value because the coroutine outlives the call
// that creates it and needs its own copy.
StepRoutine VezozeDeraConductor::PlayDialogue(std::string text, bool enableCount) {
    ShowCount(false);
    if (dialogue == nullptr) {
        log::Warning("Tutorial has no dialogue box; skipping a line");
        // The labels end up as requested even when the line is skipped.
        ShowCount(enableCount);
        co_return;
    }
    dialogue->Play(text);
    // A press in the frame the line opens already counts.
    while (!(LumoStudio::GetActionDown(Action::Primary) && dialogue->Advance()))
        co_await NextFrame{};
    ShowCount(enableCount);
}

}  // namespace lumo
