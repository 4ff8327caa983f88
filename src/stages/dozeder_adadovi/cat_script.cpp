/*
 * Runs the photographer's poses, readiness and replacements. A Ready routine waits on the music
 * clock, then raises the ready flag and sets the target beat that presses are checked against;
 * Take answers a press with a sound, then a flash and a pose. Update withdraws the readiness once
 * the target is well past, unless `alert` shows that a lead-in is still pending. Switch, Leave and
 * TryReturn change who holds the camera by swapping sprites and objects together with the `hidden`
 * and `useAlternate` flags.
 */
#include "stages/dozeder_adadovi/cat_script.h"

#include "engine/engine.h"
#include "platform/anim/anim.h"
#include "platform/app/app.h"
#include "scenes/settings/settings_script.h"
#include "stage/scene_calls.h"
#include "stages/dozeder_adadovi/choice.h"
#include "stages/dozeder_adadovi/dozeder_adadovi_states.h"
#include "timing/timing.h"

#include <limits>
#include <utility>

namespace lumo {

namespace da = dozeder_adadovi;

namespace {

using scene_calls::Play;
using scene_calls::Put;
using scene_calls::SetActive;

}  // namespace

CatScript::CatScript(Data d)
    : cameraSound(d.cameraSound),
      cameraPerfectSound(d.cameraPerfectSound),
      cameraFailSound(d.cameraFailSound),
      jukebox(d.jukebox),
      alternate(std::move(d.alternate)),
      bangs(d.bangs),
      tripod(d.tripod),
      spriteRenderer(d.spriteRenderer),
      flash(d.flash),
      flashes(std::move(d.flashes)),
      seagull(d.seagull),
      seagullDistant(d.seagullDistant),
      isCustom(d.isCustom) {}

void CatScript::Awake() {
    animator = Object()->GetComponent<AnimatorComponent>();
    if (seagull != nullptr) seagullAnimator = seagull->GetComponent<AnimatorComponent>();
    // Looked up once here, so LateUpdate can apply the sprite each frame without a search by name.
    if (!alternate.empty()) alternateSprite_ = GetApp().GetGraphics().Sprites().Get(alternate);
}

void CatScript::Update() {
    // Saved before the timeout below can clear the flag, so a Ready routine can still tell that
    // the photographer was ready.
    wasReady = IsReady();
    // With target 19 and no lead-in pending, the pose drops once the clock passes beat 20. The
    // infinite target then keeps this branch from running again until a new lead-in sets one.
    if (alert == 0 && jukebox != nullptr && jukebox->CurrentBeat() > target.load() + 1) {
        Put(animator, da::Cat::Neutral);
        target = std::numeric_limits<float>::infinity();
        SetIsReady(false);
    }
}

void CatScript::LateUpdate() {
    if (useAlternate && spriteRenderer != nullptr && alternateSprite_)
        spriteRenderer->SetSprite(alternateSprite_);
}

void CatScript::SetSpriteShown(bool shown) {
    if (spriteRenderer != nullptr) spriteRenderer->SetEnabled(shown);
}

void CatScript::SetBangsActive(bool active) {
    if (bangs != nullptr) bangs->Object()->SetActive(active);
}

// `alert` goes up at the start and down at the end, so overlapping lead-ins hold off the timeout
// in Update until the last of them is done. With isLast it stays up, and the photographer remains
// ready until Reset.
StepRoutine CatScript::Ready(float beat, bool multiple, bool isLast) {
    ++alert;
    if (!hidden) SetSpriteShown(true);
    if (!multiple) {
        Put(bangs, da::Bangs::Show);
        while (jukebox != nullptr && jukebox->CurrentBeat() < beat - 1)
            co_await NextFrame{};
        // A single at beat 19 gets here at beat 18. The last argument is 1 if the photographer was
        // ready already, otherwise 0.
        Put(animator, da::Cat::Ready, IsReady() || wasReady ? 1.0f : 0.0f);
        SetIsReady(true);
        target = beat;
        Put(bangs, da::Bangs::Idle);
        if (!isLast) --alert;
        co_return;
    }
    // For a cue at 30 readiness is off until beat 29, the target is 32, and the bangs go idle at
    // 30.
    SetIsReady(false);
    target = beat + 2;  // the last of the three
    Put(bangs, da::Bangs::Show3);
    Put(animator, da::Cat::Ready3);
    // Ready a beat before the first bounce, as for a single one, so the first shot is taken.
    while (jukebox != nullptr && jukebox->CurrentBeat() < beat - 1)
        co_await NextFrame{};
    SetIsReady(true);
    while (jukebox != nullptr && jukebox->CurrentBeat() < beat)
        co_await NextFrame{};
    Put(bangs, da::Bangs::Idle);
    if (!isLast) --alert;
}

StepRoutine CatScript::Take(Judgement judgement) {
    switch (judgement) {
        case Judgement::Perfect:
            Play(cameraPerfectSound);
            break;
        case Judgement::Hit:
            // With hit sounds switched off, a plain hit sounds the same as a perfect one.
            Play(SettingsScript::hitSounds ? cameraSound : cameraPerfectSound);
            break;
        default:
            Play(cameraFailSound);
            break;
    }
    // What follows touches sprites and animators, so it must wait for the main thread's next frame
    // step.
    co_await NextFrame{};

    if (flash != nullptr) {
        if (const std::string* picture = da::ChoiceNoRepeat(flashes, lastFlash))
            flash->SetSprite(std::string_view(*picture));
    }
    const bool shoots = IsReady() || hidden || useAlternate;
    Put(animator, shoots ? da::Cat::Take : da::Cat::TakeMiss);
    Put(seagullAnimator, da::Seagull::Peck);
}

// Who holds the camera is left alone: `hidden`, `useAlternate` and the photographer fields keep
// their values.
void CatScript::Reset() {
    alert = 0;
    target = std::numeric_limits<float>::infinity();
    SetIsReady(false);
    wasReady = false;
    Put(animator, da::Cat::Idle);
    Put(bangs, da::Bangs::Idle);
}

void CatScript::Leave(bool showSeagull) {
    SetSpriteShown(false);
    SetBangsActive(false);
    SetActive(tripod, true);
    if (showSeagull) SetActive(seagull, true);
    // In a custom stage the seagull follows the argument both ways; otherwise Leave(false) leaves
    // it as it was.
    if (isCustom) SetActive(seagull, showSeagull);
    hidden = true;
    SetShouldReturn(false);
}

// Clearing the request makes each one bring the cat back once. A seagull still on deck is replaced
// by the distant one.
bool CatScript::TryReturn() {
    if (!ShouldReturn()) return false;
    SetSpriteShown(true);
    SetBangsActive(true);
    SetActive(tripod, false);
    if (seagull != nullptr && seagull->ActiveSelf()) {
        seagull->SetActive(false);
        SetActive(seagullDistant, true);
    }
    hidden = false;
    SetShouldReturn(false);
    return true;
}

void CatScript::Switch(Photographer p) {
    SetNextPhotographer(p);
    // The outgoing seagull is sent off first, because Leave(true) below may switch the same object
    // on again.
    if (currentPhotographer_ == Photographer::Seagull) {
        SetActive(seagull, false);
        SetActive(seagullDistant, true);
    }
    switch (p) {
        case Photographer::Cat:
            SetSpriteShown(true);
            SetBangsActive(true);
            SetActive(tripod, false);
            hidden = false;
            break;
        case Photographer::Seagull:
            Leave(true);
            break;
        case Photographer::Seal:
            useAlternate = true;
            break;
        case Photographer::Tripod:
            Leave(false);
            break;
    }
    currentPhotographer_ = p;
}

// Returns the previous photographer after a change, or nothing if the next one is already in place
// or a required shot was missed.
std::optional<CatScript::Photographer> CatScript::TrySwitch(bool taken) {
    if (nextPhotographer_ == currentPhotographer_ || (requireTaken_ && !taken)) return std::nullopt;
    const Photographer before = currentPhotographer_;
    Switch(nextPhotographer_);
    return before;
}

}  // namespace lumo
