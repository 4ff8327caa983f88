#pragma once
// TutorialDriver: what the two generic tutorial drivers share. Play() runs the whole tutorial:
// opening fades, the intro line, each exercise's attempts (repeated without limit until one
// succeeds) with their lines, the outro line and the transition into the stage. How an attempt
// starts, ends and is judged is the driver's own (TutorialConductor, TutorialScript).

#include "platform/routine/routine.h"
#include "scenes/flow/scene_key.h"
#include "stage/conductor_script.h"
#include "stage/tutorial_dialogue.h"

#include <string>
#include <string_view>
#include <vector>

namespace lumo {

class AnimatorComponent;
class CameraScript;
class Dialogue;
class JukeboxScript;
class LumoSound;
class TextLabel;

class TutorialDriver : public ConductorScript {
public:
    static constexpr double kOpeningPause = 1.0;  // seconds, before the intro line
    static constexpr double kSettlePause = 0.02;  // after an attempt's fade-out
    static constexpr double kClosingPause = 1.0;  // before the transition
    static constexpr float kTransitionSeconds = 1.0f;

    // Scene data of both drivers.
    struct Data {
        ConductorScript::Data conductor;
        JukeboxScript* jukebox = nullptr;
        LumoSound* backgroundSound = nullptr;         // looping ambience under the dialogue
        CameraScript* cameraScript = nullptr;         // screen fade
        AnimatorComponent* tutorialCanvas = nullptr;  // TutorialCanvas states
        TextLabel* tutorialText = nullptr;            // TutorialText states on its object
        TextLabel* tutorialNumber = nullptr;          // TutorialNumber states on its object
        Dialogue* dialogue = nullptr;
        std::string introDialogue;
        std::vector<TutorialDialogue> tutorialDialogues;
        std::string outroDialogue;
        SceneKey gameScene = SceneKey::Invalid;
    };

    TutorialDriver() = default;
    explicit TutorialDriver(Data data);

    // The whole tutorial; started before the scene's first frame.
    StepRoutine Play();
    // Opens the box and waits for the press that closes it; the overlay is hidden meanwhile
    // and shown again afterwards. A press in the frame the box opens is not taken.
    StepRoutine PlayDialogue(std::string text);

    JukeboxScript* jukebox = nullptr;
    LumoSound* backgroundSound = nullptr;
    CameraScript* cameraScript = nullptr;
    AnimatorComponent* tutorialCanvas = nullptr;
    TextLabel* tutorialText = nullptr;
    TextLabel* tutorialNumber = nullptr;
    Dialogue* dialogue = nullptr;
    std::string introDialogue;
    std::vector<TutorialDialogue> tutorialDialogues;
    std::string outroDialogue;
    SceneKey gameScene = SceneKey::Invalid;

    void Start() override;

protected:
    // Before the fade-in of each attempt.
    virtual void PrepareAttempt() {}
    // Starts attempt `index` (the music fade-in is already under way).
    virtual void BeginAttempt(int32_t index) = 0;
    virtual bool AttemptDone() const = 0;
    virtual bool AttemptComplete() const = 0;
    // Cancels the attempt, fades back to dialogue and stops the music, then waits the settle
    // pause.
    virtual StepRoutine SettleAttempt() = 0;

    void ShowOverlayLabels(bool shown);
    // The animator on a label's object, if it has one.
    static AnimatorComponent* AnimatorOf(TextLabel* label);
};

}  // namespace lumo
