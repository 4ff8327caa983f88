#pragma once
// VezozeDeraCustomScript: plays a remix on the workshop stage. Its groups of prompts come from
// the remix's nails and start intervals, its presentation from the remix's camera, intro,
// outro and effect events; judging and the reactions work as in the stage proper, on a split
// picture: a second hand puts the prompt nails on "Left" blocks, the judged nails ride on
// "Right" blocks to the hammer and a second hammer that follows it.
//
// Every remix is opened in this scene first: one that belongs to another stage is sent on to
// that stage's custom scene before anything is built.
//
// Presses, their judging and their reactions are the workshop's press core
// (VezozeDeraPressCore), with its threads.

#include "remix/remix_interpreter.h"
#include "remix/vezoze_dera_remix_plan.h"
#include "stages/vezoze_dera/vezoze_dera_press_core.h"

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace lumo {

class RiqLoader;

class VezozeDeraCustomScript : public VezozeDeraPressCore, public RemixInterpreter {
public:
    struct Data : VezozeDeraSceneData {
        GameplayScript::Data gameplay;
        AnimatorComponent* hand2 = nullptr;
        AnimatorComponent* hammer2 = nullptr;
        bool isCustom = true;
    };

    explicit VezozeDeraCustomScript(Data data);
    ~VezozeDeraCustomScript() override;

    // Called by the loader with (1, false, false); with isCustom set the first two are unused.
    void Begin(int32_t tutorialCount, bool useMetronome, bool isRetry);
    void Begin(int32_t tutorialCount) override { Begin(tutorialCount, false, false); }
    void BeginRemix() override { Begin(1, false, false); }

    // --- Presentation (main thread)
    // FlipPan and UnflipPan each negate the pans only when they change flippedPan.
    void FlipPan();
    void UnflipPan();
    void DeactivateCats();
    void SetHandPos(float length);
    void SetHammerPos(float length);
    // Logs the message as an error, asks the game to quit and stops the remix.
    void Fatal(const std::string& message);
    void FadeOut();
    // The prompt nails' ring, from the same pool and in the same order as GetNail's.
    AnimatorComponent* GetPromptNail(float beat);

    // The plan Begin played (nullopt before, after a scene switch or a validation error).
    const std::optional<remix::VezozeDeraRemixPlan>& Plan() const { return plan_; }
    // Begin stopped on a validation error (after Fatal).
    bool Failed() const { return failed_; }

    AnimatorComponent* hand2 = nullptr;
    AnimatorComponent* hammer2 = nullptr;
    bool isCustom = true;
    std::map<float, AnimatorComponent*> beatToPromptNail;
    std::map<float, float> beatToLength;
    bool flippedPan = false;

    void Start() override;
    void Update() override;

protected:
    // hammer2 follows hammer in every press and release, at the judged group's length.
    void PutHammers(vezoze_dera::Hammer state) override;
    void AimHammers(float target) override;
    // The prompt nail on the left goes in with the judged one.
    void DriveNails(float target) override;

private:
    void ScheduleGroup(const BeatGroup& group, std::vector<float>& targets);
    void SchedulePresentation(const std::vector<Entity>& held, BlockScript* handBlock,
                              BlockScript* hammerBlock, AnimatorComponent* handNail,
                              AnimatorComponent* hammerNail);
    void Outro(BlockScript* handBlock, BlockScript* hammerBlock, AnimatorComponent* handNail,
               AnimatorComponent* hammerNail);
    void SetCameraSpeed(float speed);
    AnimatorComponent* CameraAnimator() const;
    void SetCameraOn(bool on);

    bool begun_ = false;
    bool failed_ = false;
    std::optional<remix::VezozeDeraRemixPlan> plan_;
};

}  // namespace lumo
