#pragma once
// VezozeDeraScript: the workshop stage. It builds an attempt from a fixed chart (prompts, nails
// and blocks on the beat scheduler) and the stage's fixed presentation; presses, their judging
// and their reactions are the workshop's press core (VezozeDeraPressCore). At the end of the
// stage it scores the run and hands over to the results scene.
//
// The same script runs the tutorial scene (isTutorial): there it waits for its conductor to
// call Begin and counts clean groups towards the tutorial's goal.

#include "stages/vezoze_dera/vezoze_dera_chart.h"
#include "stages/vezoze_dera/vezoze_dera_press_core.h"

#include <cstdint>
#include <vector>

namespace lumo {

class VezozeDeraScript : public VezozeDeraPressCore {
public:
    // The stage's own timings.
    static constexpr float kStartInputBeat = 14;
    static constexpr float kEndInputBeat = 231;
    static constexpr float kTutorialEndBeat = 47;
    static constexpr int32_t kTutorialGoal = 3;

    // Scene data: the workshop's scene fields plus the gameplay references.
    struct Data : VezozeDeraSceneData {
        GameplayScript::Data gameplay;
    };

    VezozeDeraScript();
    explicit VezozeDeraScript(Data data);
    ~VezozeDeraScript() override;

    // --- Attempts
    // Builds and starts one attempt: tutorialCount 0 plays the tutorial chart (with the
    // metronome if asked; a retry skips the hammer's opening move), anything else the stage
    // chart.
    void Begin(int32_t tutorialCount, bool useMetronome, bool isRetry);
    // The tutorial driver's contract: an attempt without metronome or retry.
    void Begin(int32_t tutorialCount) override;

    // --- Presentation (main thread)
    // Negates the pan of the prompt, response, almost, whoosh and miss sounds.
    void FlipPan();
    // Ends the stage proper: score, verdict and the hand-over to the results. Nothing when the
    // scene is already being left (the player quit first).
    void FadeOut();

    void Start() override;
    void Update() override;

private:
    // Schedules one group of the chart on `block` (and a second block from beat 200).
    void ScheduleGroup(const vezoze_dera::Group& group, std::vector<float>& targets);
    // The stage proper's intro, camera angles, cats, masks, stereo flips and outro.
    void SchedulePresentation();
    void Outro(BlockScript* handBlock, BlockScript* hammerBlock, AnimatorComponent* handNail,
               AnimatorComponent* hammerNail);
    void ShowOpeningPicture(BlockScript* handBlock, BlockScript* hammerBlock,
                            AnimatorComponent* handNail, AnimatorComponent* hammerNail);
    // The still picture the tutorial scene opens on.
    void BuildTutorialPicture();
    void SetHandMask(SpriteMaskInteraction mode);
};

}  // namespace lumo
