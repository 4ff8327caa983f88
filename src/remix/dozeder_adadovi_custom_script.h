#pragma once
// DozederAdadoviCustomScript: plays a remix on the sea stage. Its bounces, gags, changes of
// photographer and scene events come from the remix's entities; judging, photos, seals and
// balls work as on the stage proper, with every reaction crossing to the main thread through
// the executor beside it.
//
// Inert until the loader calls Begin: the camera is off, the frame step returns early and
// presses find no targets.
//
// Threads: OnButtonDown runs on the thread that delivers the press. It judges under pressLock_
// (the frame step takes the same lock for its queue work), reads the plan (written once in
// Begin, before begun_ is set) and the atomic flags of the cat and the seal, plays sounds and
// hands every reaction to the executor.

#include "remix/dozeder_adadovi_remix_plan.h"
#include "remix/remix_interpreter.h"
#include "stages/dozeder_adadovi/dozeder_adadovi_script.h"
#include "stages/dozeder_adadovi/shot_judge.h"
#include "timing/lumo_behaviour.h"

#include <atomic>
#include <cstdint>
#include <map>
#include <mutex>
#include <optional>

namespace lumo {

class ExecutorScript;

class DozederAdadoviCustomScript : public LumoBehaviour,
                                   public RemixInterpreter,
                                   public DozederAdadoviSceneData {
public:
    using Target = dozeder_adadovi::Target;
    using Gag = dozeder_adadovi::Gag;

    struct Data : DozederAdadoviSceneData {
        LumoSound* bubble1Sound = nullptr;
        LumoSound* bubble2Sound = nullptr;
        LumoSound* bubble3SplashSound = nullptr;
        LumoSound* bubbleWhooshLayerSound = nullptr;
        LumoSound* catTurnSound = nullptr;
        LumoSound* sealSurfaceSound = nullptr;
        LumoSound* bellSound = nullptr;
        bool isCustom = true;
    };

    // Lead of the splash before the beat ahead of a bounce, and of a triple's whoosh.
    static constexpr double kSplashLeadSeconds = 0.125;
    static constexpr double kWhooshLeadSeconds = 0.44;

    explicit DozederAdadoviCustomScript(Data data);

    // Called by the loader once the song is the scene's music.
    void Begin();
    void BeginRemix() override { Begin(); }

    // --- Input (the thread that delivers the press)
    void OnButtonDown();
    void OnButtonDown(double currentSecond);

    // --- Two-step routines, handed to the executor
    StepRoutine Take(float target, bool hit, bool taken, Judgement judgement, bool early);
    StepRoutine DelayedBoat();
    StepRoutine QueueMatchPhoto(PhotoScript* photo);

    // --- Step routines (main thread)
    StepRoutine QueueSingle(float target);
    StepRoutine QueueMultiple(float target);
    StepRoutine MoveDeck(float startBeat, float endBeat);
    StepRoutine FadeOut();
    StepRoutine FadeOcean(float duration, bool fadeOut);

    PhotoScript* GetPhoto(bool matchNow);
    void MatchPhoto(PhotoScript* photo);
    bool isTail(float target) const { return plan_ && plan_->IsTail(target); }
    bool isInputAllowed(float currentBeat) const {
        return plan_ && plan_->IsInputAllowed(currentBeat);
    }
    void Quit(SceneKey scene);

    // Any thread.
    std::map<Judgement, int32_t> Judgements() const;
    Target TargetHead() const;
    // The plan Begin played (nullopt before Begin and when the remix could not be read).
    const std::optional<remix::DozederAdadoviRemixPlan>& Plan() const { return plan_; }
    bool Begun() const { return begun_.load(); }

    LumoSound* bubble1Sound = nullptr;
    LumoSound* bubble2Sound = nullptr;
    LumoSound* bubble3SplashSound = nullptr;
    LumoSound* bubbleWhooshLayerSound = nullptr;
    LumoSound* catTurnSound = nullptr;
    LumoSound* sealSurfaceSound = nullptr;
    LumoSound* bellSound = nullptr;
    bool isCustom = true;

    // --- Press-thread flags
    std::atomic<bool> sandwichHit{false};
    std::atomic<bool> tripleOkay{false};
    std::atomic<bool> ballPopped{false};

    // --- Main thread
    bool quitting = false;
    float total = 0;
    float boatX = 0;
    Scheduler* scheduler = nullptr;
    ExecutorScript* executor = nullptr;

    void Awake() override;
    void Start() override;
    void Update() override;

private:
    void SetAnimationSpeeds(float speed);
    void SetCameraOn(bool on);
    void ScheduleSingle(float b);
    void ScheduleTriple(float b);
    void ScheduleEvents();
    double SecondsToBeats(double seconds) const;

    mutable std::mutex pressLock_;
    dozeder_adadovi::ShotJudge judge_;  // under pressLock_
    int32_t photoIndex_ = 0;            // under pressLock_
    std::optional<remix::DozederAdadoviRemixPlan> plan_;
    std::atomic<bool> begun_{false};
    bool fadeOutStarted_ = false;
};

}  // namespace lumo
