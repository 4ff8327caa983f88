#include "stages/veze_vov_evode/veze_vov_evode_tutorial.h"

#include "engine/engine.h"
#include "platform/anim/anim.h"
#include "platform/app/app.h"
#include "platform/audio/audio.h"
#include "platform/files/files.h"
#include "platform/gfx/gfx.h"
#include "platform/log/log.h"
#include "platform/scene/scene.h"
#include "publisher/ad_manager.h"
#include "scenes/flow/flow.h"
#include "scenes/settings/settings_script.h"
#include "stage/dialogue.h"
#include "stage/overlay_states.h"
#include "stage/ui_builders.h"
#include "stages/veze_vov_evode/veze_vov_evode_scene.h"
#include "stages/veze_vov_evode/veze_vov_evode_script.h"
#include "timing/timing.h"

#include <algorithm>
#include <exception>

namespace lumo {

namespace {

constexpr float kFadeSeconds = 1;

VolumeFader* FaderOf(LumoSound* sound) {
    return sound ? sound->Object()->GetComponent<VolumeFader>() : nullptr;
}

// The sound the music clock plays: the "Music" object of the scene.
LumoSound* MusicOf(VezeVovEvodeScript* script) {
    if (script == nullptr) return nullptr;
    SceneObject* o = script->GetScene()->Find("Music", true);
    return o ? o->GetComponent<LumoSound>() : nullptr;
}

}  // namespace

VezeVovEvodeConductor::VezeVovEvodeConductor(Data data)
    : script(data.script),
      dialogue(data.dialogue),
      backgroundSound(data.backgroundSound),
      cameraScript(data.cameraScript) {}

std::string VezeVovEvodeConductor::FailedLine(int count, int mistakes) {
    switch (count) {
        case -1:
            return mistakes >= 4 ? kFailed0Mistakes : kFailed0;
        case 0:
            return kFailed1;
        case 1:
            return mistakes >= 4 ? kFailed2Mistakes : kFailed2;
        case 2:
            return kFailed3;
        default:
            return {};
    }
}

std::string VezeVovEvodeConductor::PassedLine(int count) {
    switch (count) {
        case 0:
            return kPassed0;
        case 1:
            return kPassed1;
        case 2:
            return kPassed2;
        default:
            return {};
    }
}

void VezeVovEvodeConductor::Start() {
    StartRoutine(Play());
}

void VezeVovEvodeConductor::ShowCount(bool shown) {
    if (script == nullptr) return;
    ShowTutorialLabels(script->tutorialText, script->tutorialNumber, shown);
}

void VezeVovEvodeConductor::SetMusicVolume(float volume) {
    if (VolumeFader* f = FaderOf(MusicOf(script))) f->SetFade(volume);
}

void VezeVovEvodeConductor::SetBackgroundVolume(float volume) {
    if (VolumeFader* f = FaderOf(backgroundSound)) f->SetFade(volume);
}

StepRoutine VezeVovEvodeConductor::Play() {
    if (script == nullptr || script->jukebox == nullptr) {
        log::Error("VezeVovEvodeConductor needs the stage script and its music clock");
        co_return;
    }
    ShowCount(false);
    for (SpriteRenderer* l : {script->lyrics, script->lyrics2})
        if (l) l->Object()->SetActive(false);
    if (backgroundSound) {
        backgroundSound->SetLoop(true);
        backgroundSound->Play();
    }
    if (cameraScript) StartRoutine(cameraScript->FadeIn());
    co_await FadeOut();
    co_await WaitSeconds{1.0};
    co_await PlayDialogue(kOpening);
    if (leaving_) co_return;

    int count = 0;
    while (true) {
        StartRoutine(FadeIn());
        log::Info("Tutorial exercise {0}", count);
        script->Begin(count);
        while (!script->Done())
            co_await NextFrame{};
        if (leaving_) co_return;
        if (script->promptSound) script->promptSound->Unschedule();
        if (script->promptAltSound) script->promptAltSound->Unschedule();
        if (script->scheduler) script->scheduler->DescheduleAll();
        co_await FadeOut();
        for (SpriteRenderer* l : {script->lyrics, script->lyrics2})
            if (l) l->Object()->SetActive(false);
        script->jukebox->Stop();
        if (script->autoplay) script->autoplay->Clear();
        const bool complete = script->Complete();
        log::Info("Tutorial exercise {0} {1} ({2} mistakes)", count,
                  complete ? "passed" : "not passed", script->mistakes);
        if (!complete) --count;

        if (count == 3) {
            if (script->tutorialCanvas) {
                AnimatorExtensions::SetState(*script->tutorialCanvas, TutorialCanvas::Idle);
            }
            co_await PlayDialogue(kEnd);
            if (leaving_) co_return;
            try {
                ADManager::Instance(GetApp()).ShowYS();
            } catch (const std::exception& e) {
                log::Error("Publisher request failed: {0}", e.what());
            }
            ShowCount(false);
            co_await WaitSeconds{1.0};
            co_await Exit(SceneKey::VezeVovEvode);
            co_return;
        }
        co_await WaitSeconds{0.02};
        if (script->tutorialCanvas) {
            AnimatorExtensions::SetState(*script->tutorialCanvas, TutorialCanvas::Idle);
        }
        const std::string line = complete ? PassedLine(count) : FailedLine(count, script->mistakes);
        if (!line.empty()) co_await PlayDialogue(line);
        if (leaving_) co_return;
        ++count;
    }
}

StepRoutine VezeVovEvodeConductor::FadeOut() {
    for (double t = 0; t <= 1; t += GetApp().Time().deltaTime / kFadeSeconds) {
        SetMusicVolume(static_cast<float>(1 - t));
        SetBackgroundVolume(static_cast<float>(t));
        co_await NextFrame{};
    }
    SetMusicVolume(0);
    SetBackgroundVolume(1);
}

StepRoutine VezeVovEvodeConductor::FadeIn() {
    SetMusicVolume(1);
    for (double t = 0; t <= 1; t += GetApp().Time().deltaTime / kFadeSeconds) {
        SetBackgroundVolume(static_cast<float>(1 - t));
        co_await NextFrame{};
    }
    SetBackgroundVolume(0);
}

StepRoutine VezeVovEvodeConductor::PlayDialogue(std::string text) {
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
        if (LumoStudio::GetActionDown(Action::Primary) && dialogue->Advance()) break;
        if (LumoStudio::GetActionDown(Action::Quit)) {
            co_await Exit(SceneKey::VezeVovEvode);
            break;
        }
        co_await NextFrame{};
    }
    ShowCount(true);
}

StepRoutine VezeVovEvodeConductor::Exit(SceneKey scene) {
    leaving_ = true;
    if (script && script->tutorialCanvas) script->tutorialCanvas->Object()->SetActive(false);
    if (cameraScript) co_await cameraScript->FadeOut();
    co_await FadeIn();
    co_await LumoSceneManager::LoadSceneAsync(GetApp(), scene, 0.5f);
}

void BuildVezeVovEvodeTutorial(Scene& scene) {
    VezeVovEvodeScript* script = veze_vov_evode::BuildRoom(scene, true);
    // The attempt's own backing instead of the stage's song (the sound loads when the scene
    // has been built, so its clip may still change here).
    if (LumoSound* music = MusicOf(script)) {
        if (auto clip = audio::LoadClipAsset("audio/veze_vov_evode/tutorial_music.wav")) {
            music->audioClip = std::move(clip);
        }
    }
    SceneObject* ambienceObject = scene.CreateObject("Ambience");
    LumoSound* ambience = nullptr;
    if (auto clip = audio::LoadClipAsset("audio/veze_vov_evode/tutorial_ambience.wav")) {
        LumoSound::Data d;
        d.audioClip = std::move(clip);
        d.bus = Bus::Music;
        d.loop = true;
        ambience = ambienceObject->AddComponent<LumoSound>(d);
    }
    ambienceObject->AddComponent<VolumeFader>();

    UiCanvasDef canvasDef;
    canvasDef.name = "Dialogue UI";
    canvasDef.sortingOrder = 11;
    DialogueBoxDef boxDef;
    boxDef.canvas = BuildUiCanvas(scene, canvasDef);
    const DialogueBox box = BuildDialogueBox(scene, boxDef);

    VezeVovEvodeConductor::Data data;
    data.script = script;
    data.dialogue = box.dialogue;
    data.backgroundSound = ambience;
    data.cameraScript = script ? script->cameraScript : nullptr;
    scene.CreateObject("Conductor")->AddComponent<VezeVovEvodeConductor>(data);
}

void RegisterVezeVovEvodeTutorial(App& app) {
    app.Scenes().Register(LumoSceneManager::GetSceneName(SceneKey::VezeVovEvodeTutorial),
                          BuildVezeVovEvodeTutorial);
}

}  // namespace lumo
