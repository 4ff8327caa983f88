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
// Threads: as the stage proper's script, OnButtonDown/OnButtonUp may run on the engine's input
// thread and HandleMissedTargets on the miss timer's; they touch only the atomics, the clock,
// the judge and the target queue, and hand every reaction to the executor.

#include "platform/anim/anim.h"
#include "platform/routine/routine.h"
#include "platform/scene/scene.h"
#include "remix/remix_interpreter.h"
#include "remix/vezoze_dera_remix_plan.h"
#include "stage/stage.h"
#include "stages/vezoze_dera/vezoze_dera_script.h"
#include "timing/timing.h"

#include <atomic>
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

namespace lumo {

class RiqLoader;

class VezozeDeraCustomScript : public GameplayScript,
                               public IGameplayScript,
                               public RemixInterpreter,
                               public VezozeDeraSceneData {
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
    void EndTutorial() override;

    bool Done() const override { return done_.load(); }
    bool Complete() const override { return complete_.load(); }
    int32_t EarlyAlmost() const { return earlyAlmost_; }
    int32_t LateAlmost() const { return lateAlmost_; }
    int32_t Remaining() const { return remaining; }

    // --- Input (any thread)
    void OnButtonDown();
    void OnButtonDown(double currentSecond);
    void OnButtonUp();
    void HandleMissedTargets(double currentSecond);

    // --- Presentation (main thread)
    void FlipPan();
    void UnflipPan();
    void DeactivateCats();
    void SetHandPos(float length);
    void SetHammerPos(float length);
    // Logs the message as an error, asks the game to quit and stops the remix.
    void Fatal(const std::string& message);
    void FadeOut();
    AnimatorComponent* GetNail(float beat);
    AnimatorComponent* GetPromptNail(float beat);
    BlockScript* GetBlock();

    StepRoutine Hit(float target, Judgement judgement, bool early);
    StepRoutine Miss(float target);
    StepRoutine Release();

    std::map<Judgement, int32_t> Judgements() const;
    std::shared_ptr<BeatQueue> TargetQueue() const;
    // The plan Begin played (nullopt before, after a scene switch or a validation error).
    const std::optional<remix::VezozeDeraRemixPlan>& Plan() const { return plan_; }
    // Begin stopped on a validation error (after Fatal).
    bool Failed() const { return failed_; }

    AnimatorComponent* hand2 = nullptr;
    AnimatorComponent* hammer2 = nullptr;
    bool isCustom = true;
    std::map<float, AnimatorComponent*> beatToPromptNail;
    std::map<float, AnimatorComponent*> beatToNail;
    std::map<float, float> beatToLength;
    bool flippedPan = false;

    Scheduler* scheduler = nullptr;
    ExecutorScript* executor = nullptr;

    std::map<Judgement, std::atomic<int32_t>> judgements;
    std::atomic<float> startInputBeat{0};
    std::atomic<float> endInputBeat{0};
    std::atomic<bool> hitOkay{false};
    std::atomic<bool> hammerDown{false};

    float total = 0;
    int32_t nailIndex = 0;
    int32_t blockIndex = 0;
    bool earlyAlt = false;
    bool lateAlt = false;
    float endBeat = 0;
    int32_t remaining = 0;
    bool quitting = false;

    void Awake() override;
    void OnEnable() override;
    void Start() override;
    void Update() override;
    void OnDisable() override;

private:
    AnimatorComponent* TakeNail(std::map<float, AnimatorComponent*>& ring, float beat);
    void ScheduleGroup(const BeatGroup& group, std::vector<float>& targets);
    void SchedulePresentation(const std::vector<Entity>& held, BlockScript* handBlock,
                              BlockScript* hammerBlock, AnimatorComponent* handNail,
                              AnimatorComponent* hammerNail);
    void Outro(BlockScript* handBlock, BlockScript* hammerBlock, AnimatorComponent* handNail,
               AnimatorComponent* hammerNail);
    void SetBlockSpeed(float speed);
    void SetCameraSpeed(float speed);
    AnimatorComponent* CameraAnimator() const;
    void SetCameraOn(bool on);
    bool LeavingScene();
    void Count(Judgement judgement);

    mutable std::mutex targetQueueLock_;
    std::shared_ptr<BeatQueue> targetQueue_;
    std::atomic<bool> done_{false};
    std::atomic<bool> complete_{false};
    int32_t earlyAlmost_ = 0;
    int32_t lateAlmost_ = 0;
    bool begun_ = false;
    bool failed_ = false;
    std::optional<remix::VezozeDeraRemixPlan> plan_;
};

}  // namespace lumo
