/*
 * Moves a story tutorial between dialogue and attempts by writing fader levels frame by frame, and
 * holds on a line until presses have closed the box. Both faders are looked up afresh for every
 * level written, so a missing sound or fader is skipped. Quit during a line runs the way out from
 * inside PlayDialogue, which then returns to its caller as after a normal line, but with leaving_
 * set.
 */
#include "stage/story_conductor.h"

#include "engine/engine.h"
#include "platform/anim/anim.h"
#include "platform/app/app.h"
#include "platform/audio/audio.h"
#include "platform/log/log.h"
#include "platform/scene/scene.h"
#include "publisher/ad_manager.h"
#include "scenes/flow/flow.h"
#include "scenes/settings/settings_script.h"
#include "stage/dialogue.h"
#include "stage/ui_builders.h"
#include "timing/timing.h"

#include <exception>
#include <utility>

namespace lumo {

namespace {

VolumeFader* FaderOf(LumoSound* sound) {
    return sound ? sound->Object()->GetComponent<VolumeFader>() : nullptr;
}

}  // namespace

void StoryConductor::ShowCount(bool shown) {
    const Overlay overlay = StageOverlay();
    ShowTutorialLabels(overlay.text, overlay.number, shown);
}

void StoryConductor::SetMusicVolume(float volume) {
    if (VolumeFader* f = FaderOf(MusicSound())) f->SetFade(volume);
}

void StoryConductor::SetBackgroundVolume(float volume) {
    if (VolumeFader* f = FaderOf(backgroundSound)) f->SetFade(volume);
}

void StoryConductor::ShowPublisherBreak() {
    try {
        ADManager::Instance(GetApp()).ShowYS();
    } catch (const std::exception& e) {
        // The host's trouble is not the player's: the tutorial still ends.
        log::Error("Publisher request failed: {0}", e.what());
    }
}

StepRoutine StoryConductor::FadeOut() {
    // Each frame adds its share of the fade: frames of 0.3 s give t = 0, 0.3, 0.6 and 0.9, and 1.2
    // ends the loop.
    for (double t = 0; t <= 1; t += GetApp().Time().deltaTime / kFadeSeconds) {
        SetMusicVolume(static_cast<float>(1 - t));
        SetBackgroundVolume(static_cast<float>(t));
        co_await NextFrame{};
    }
    // The steps seldom land on exactly 1, so the end levels are set outright; with the frames
    // above the music would stay at 0.1.
    SetMusicVolume(0);
    SetBackgroundVolume(1);
}

StepRoutine StoryConductor::FadeIn() {
    SetMusicVolume(1);
    for (double t = 0; t <= 1; t += GetApp().Time().deltaTime / kFadeSeconds) {
        SetBackgroundVolume(static_cast<float>(1 - t));
        co_await NextFrame{};
    }
    SetBackgroundVolume(0);
}

StepRoutine StoryConductor::PlayDialogue(std::string text) {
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
        // Advance acts on every call, so it is reached only in a frame with a press. False means
        // the press brought up the prompt or turned a page, and the wait goes on.
        if (LumoStudio::GetActionDown(Action::Primary) && dialogue->Advance()) break;
        if (LumoStudio::GetActionDown(Action::Quit)) {
            co_await Exit(StageScene());
            break;
        }
        co_await NextFrame{};
    }
    ShowCount(true);
}

StepRoutine StoryConductor::Exit(SceneKey scene) {
    // Set before the first wait, so code that runs during the fades can already see it.
    leaving_ = true;
    if (AnimatorComponent* canvas = StageOverlay().canvas) canvas->Object()->SetActive(false);
    if (cameraScript) co_await cameraScript->FadeOut();
    co_await FadeIn();
    co_await LumoSceneManager::LoadSceneAsync(GetApp(), scene, 0.5f);
}

LumoSound* AddStoryAmbience(Scene& scene, const char* asset) {
    SceneObject* object = scene.CreateObject("Ambience");
    LumoSound* ambience = nullptr;
    if (auto clip = audio::LoadClipAsset(asset)) {
        LumoSound::Data d;
        d.audioClip = std::move(clip);
        d.bus = Bus::Music;
        d.loop = true;
        ambience = object->AddComponent<LumoSound>(d);
    }
    // Goes on the sound's own object, because FaderOf looks for it there.
    object->AddComponent<VolumeFader>();
    return ambience;
}

}  // namespace lumo
