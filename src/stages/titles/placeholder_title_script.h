#pragma once
// PlaceholderTitleScript: a stage's title card. It plays a short title piece, shows the
// stage's name on beat 5, and when the piece is over hands over to the tutorial, or to the
// stage if the player skipped it; skipping is offered only once the card has been passed
// before (the save record's completed tutorials).

#include "platform/routine/routine.h"
#include "scenes/flow/scene_key.h"
#include "timing/lumo_behaviour.h"

namespace lumo {

class AnimatorComponent;
class CameraScript;
class JukeboxScript;
class TextLabel;

class PlaceholderTitleScript : public LumoBehaviour {
public:
    static constexpr float kTitleBeat = 5;
    static constexpr float kLoadDelay = 1;

    struct Data {
        JukeboxScript* jukebox = nullptr;
        JukeboxScript* jukeboxAlt = nullptr;  // the clock the card plays
        AnimatorComponent* titleText = nullptr;
        CameraScript* cameraScript = nullptr;
        TextLabel* skipText = nullptr;
        SceneKey tutorialScene = SceneKey::Invalid;
        SceneKey gameScene = SceneKey::Invalid;
    };

    PlaceholderTitleScript() = default;
    explicit PlaceholderTitleScript(Data data);

    bool GetTutorialCompletion() const;
    void SetTutorialCompletion();
    Stage CardStage() const;

    void Start() override;
    void Update() override;
    virtual StepRoutine Play();

    JukeboxScript* jukebox = nullptr;
    JukeboxScript* jukeboxAlt = nullptr;
    AnimatorComponent* titleText = nullptr;
    CameraScript* cameraScript = nullptr;
    TextLabel* skipText = nullptr;
    SceneKey tutorialScene = SceneKey::Invalid;
    SceneKey gameScene = SceneKey::Invalid;
    bool playTutorial = true;
    bool canSkipTutorial = false;

protected:
    // Between the exchange of the clocks and the start of the music (a card's own cue).
    virtual void BeforeMusic() {}
    // The picture leaves; the plain card fades the camera out.
    virtual StepRoutine FadeAway();
    // Put at beat 5 besides the title's Show.
    virtual void OnTitle() {}
};

class LumoSound;

// The bay stage's own card: the same rules, with a camera shutter that clicks with the title
// and a quick fade out.
class DozederAdadoviTitleScript : public PlaceholderTitleScript {
public:
    struct Data {
        PlaceholderTitleScript::Data card;
        AnimatorComponent* shutter = nullptr;  // ShutterIdle, ShutterTake
        LumoSound* shutterSound = nullptr;
        LumoSound* music = nullptr;  // the played clock's music, the shutter's timeline
    };

    explicit DozederAdadoviTitleScript(Data data);

    AnimatorComponent* shutter = nullptr;
    LumoSound* shutterSound = nullptr;

protected:
    void BeforeMusic() override;
    StepRoutine FadeAway() override;
    void OnTitle() override;

private:
    LumoSound* music_ = nullptr;
};

}  // namespace lumo
