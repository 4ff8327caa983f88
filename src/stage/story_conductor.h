#pragma once
// StoryConductor: what the stage tutorials that tell their own story share. The cross-fades
// between dialogue (music out, ambience in) and an attempt, a line that waits for its press
// and lets Quit leave for the stage, and the way out. Each stage says where its music plays,
// which overlay it shows and which stage it leads into.

#include "platform/routine/routine.h"
#include "scenes/flow/scene_key.h"
#include "timing/lumo_behaviour.h"

#include <string>

namespace lumo {

class AnimatorComponent;
class CameraScript;
class Dialogue;
class LumoSound;
class Scene;
class TextLabel;

class StoryConductor : public LumoBehaviour {
public:
    static constexpr float kFadeSeconds = 1;

    // The tutorial overlay the stage script holds; any of it may be missing.
    struct Overlay {
        AnimatorComponent* canvas = nullptr;
        TextLabel* text = nullptr;
        TextLabel* number = nullptr;
    };

    // Into an attempt: music to full at once, ambience out over 1 s.
    StepRoutine FadeIn();
    // Into dialogue: music out and ambience in over 1 s.
    StepRoutine FadeOut();
    // Hides the count while the line is up. A press in the frame the line opens already
    // counts; Quit leaves for the stage.
    StepRoutine PlayDialogue(std::string text);
    StepRoutine Exit(SceneKey scene);

    Dialogue* dialogue = nullptr;
    LumoSound* backgroundSound = nullptr;
    CameraScript* cameraScript = nullptr;

protected:
    StoryConductor() = default;
    StoryConductor(Dialogue* dialogue, LumoSound* backgroundSound, CameraScript* cameraScript)
        : dialogue(dialogue), backgroundSound(backgroundSound), cameraScript(cameraScript) {}

    // Where Quit during a line leads.
    virtual SceneKey StageScene() const = 0;
    virtual Overlay StageOverlay() const = 0;
    // The sound the music clock plays, if there is one yet.
    virtual LumoSound* MusicSound() const = 0;

    void ShowCount(bool shown);
    void SetMusicVolume(float volume);
    void SetBackgroundVolume(float volume);
    // The host's break before the stage; its trouble is only logged.
    void ShowPublisherBreak();

    bool leaving_ = false;
};

// The "Ambience" object a story tutorial fades in under its dialogue: the looping sound from
// `asset` on the music bus, with its fader. Null sound (the object still made) when the asset
// cannot be loaded.
LumoSound* AddStoryAmbience(Scene& scene, const char* asset);

}  // namespace lumo
