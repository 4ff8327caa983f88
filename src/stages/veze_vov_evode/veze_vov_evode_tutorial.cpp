/*
 * Runs the practice scene as one long coroutine: opening dialogue, exercises 0 to 3 in order with
 * a failed one repeated until passed, then closing dialogue and the move to the stage scene. The
 * builder makes the room and the dialogue box and hands both to the conductor, whose Start
 * launches the coroutine. For an exercise the conductor calls Begin on the stage script, polls
 * Done once a frame, then uses Complete and the mistake count to pick the next line and exercise.
 */
#include "stages/veze_vov_evode/veze_vov_evode_tutorial.h"

#include "engine/engine.h"
#include "platform/anim/anim.h"
#include "platform/app/app.h"
#include "platform/audio/audio.h"
#include "platform/files/files.h"
#include "platform/gfx/gfx.h"
#include "platform/log/log.h"
#include "platform/scene/scene.h"
#include "scenes/flow/flow.h"
#include "stage/dialogue.h"
#include "stage/overlay_states.h"
#include "stage/ui_builders.h"
#include "stages/veze_vov_evode/veze_vov_evode_scene.h"
#include "stages/veze_vov_evode/veze_vov_evode_script.h"
#include "timing/timing.h"

#include <algorithm>

namespace lumo {

namespace {

// The sound the music clock plays: the "Music" object of the scene.
LumoSound* MusicOf(VezeVovEvodeScript* script) {
    // The result is null for a null script, a missing object or a missing component, so callers
    // test it before use.
    if (script == nullptr) return nullptr;
    SceneObject* o = script->GetScene()->Find("Music", true);
    return o ? o->GetComponent<LumoSound>() : nullptr;
}

}  // namespace

VezeVovEvodeConductor::VezeVovEvodeConductor(Data data)
    : StoryConductor(data.dialogue, data.backgroundSound, data.cameraScript), script(data.script) {}

// Takes the count after Play has lowered it, one less than the exercise just failed: -1 means
// exercise 0 and 2 means exercise 3. Only exercises 0 and 2 have a separate line for four or more
// mistakes. Other counts give an empty string, which Play skips.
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

// Takes the number of the exercise just passed. Exercise 3 has no case because Play leaves through
// the ending before asking for its line.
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

StoryConductor::Overlay VezeVovEvodeConductor::StageOverlay() const {
    if (script == nullptr) return {};
    return {script->tutorialCanvas, script->tutorialText, script->tutorialNumber};
}

LumoSound* VezeVovEvodeConductor::MusicSound() const {
    return MusicOf(script);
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
        // The fade is started without waiting for it, so the exercise begins alongside it.
        StartRoutine(FadeIn());
        log::Info("Tutorial exercise {0}", count);
        script->Begin(count);
        while (!script->Done())
            co_await NextFrame{};
        if (leaving_) co_return;
        // Whatever the attempt still has scheduled is cancelled before the fade below suspends
        // this routine; otherwise prompts and callbacks could still fire during it.
        if (script->promptSound) script->promptSound->Unschedule();
        if (script->promptAltSound) script->promptAltSound->Unschedule();
        if (script->scheduler) script->scheduler->DescheduleAll();
        co_await FadeOut();
        for (SpriteRenderer* l : {script->lyrics, script->lyrics2})
            if (l) l->Object()->SetActive(false);
        script->jukebox->Stop();
        if (script->autoplay) script->autoplay->Clear();
        // Kept in a local because the verdict is needed again after further waits, when the line
        // is chosen.
        const bool complete = script->Complete();
        log::Info("Tutorial exercise {0} {1} ({2} mistakes)", count,
                  complete ? "passed" : "not passed", script->mistakes);
        // Cancels the increment at the end of the loop, so the exercise repeats. Failing exercise
        // 2 makes count 1, FailedLine(1) picks the line, and the increment restores 2.
        if (!complete) --count;

        // Reached with 3 only when exercise 3 was passed, since failing it has already lowered
        // count to 2.
        if (count == 3) {
            if (script->tutorialCanvas) {
                AnimatorExtensions::SetState(*script->tutorialCanvas, TutorialCanvas::Idle);
            }
            co_await PlayDialogue(kEnd);
            if (leaving_) co_return;
            ShowPublisherBreak();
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

void BuildVezeVovEvodeTutorial(Scene& scene) {
    VezeVovEvodeScript* script = veze_vov_evode::BuildRoom(scene, true);
    // The attempt's own backing instead of the stage's song (the sound loads when the scene
    // has been built, so its clip may still change here).
    if (LumoSound* music = MusicOf(script)) {
        // If the clip cannot be loaded, the sound keeps the one the room was built with.
        if (auto clip = audio::LoadClipAsset("audio/veze_vov_evode/tutorial_music.wav")) {
            music->audioClip = std::move(clip);
        }
    }
    LumoSound* ambience = AddStoryAmbience(scene, "audio/veze_vov_evode/tutorial_ambience.wav");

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
    // A null script is passed on as it is; Play then logs an error and ends before touching the
    // scene.
    data.cameraScript = script ? script->cameraScript : nullptr;
    scene.CreateObject("Conductor")->AddComponent<VezeVovEvodeConductor>(data);
}

void RegisterVezeVovEvodeTutorial(App& app) {
    app.Scenes().Register(LumoSceneManager::GetSceneName(SceneKey::VezeVovEvodeTutorial),
                          BuildVezeVovEvodeTutorial);
}

}  // namespace lumo
