#pragma once
// VezozeDeraPressCore: what the workshop's stage script and its remix script share. It takes
// Primary presses, judges them against the attempt's targets, counts them, shows each outcome
// on the hammer and the nail through the executor, keeps the rings of nails and blocks, and
// scores the run at the end. The two scripts build their attempts and presentations their own
// way and differ in a press only where their pictures do (the remix's second hammer and its
// prompt nails).
//
// Threads: OnButtonDown/OnButtonUp may run on the engine's input thread and
// HandleMissedTargets runs on the miss timer's thread (together: the press threads). Those only
// read the music clock, take targets from the queue, count judgements and set flags, and hand
// every reaction to the executor; the part of a reaction before its first wait (Hit, Miss) runs
// on the press thread too and only plays sounds and sets flags. The run-time state below is in
// two groups: what the press threads may touch, and what belongs to the main thread alone.

#include "platform/anim/anim.h"
#include "platform/gfx/gfx.h"
#include "platform/routine/routine.h"
#include "platform/scene/scene.h"
#include "stage/stage.h"
#include "stages/vezoze_dera/vezoze_dera_states.h"
#include "timing/timing.h"

#include <atomic>
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <vector>

namespace lumo {

enum class SceneKey : int32_t;
class BlockScript;
class CameraScript;
class LumoSound;
class NailPoolScript;

// The workshop script's references into its scene and its flags (scene data).
struct VezozeDeraSceneData {
    JukeboxScript* jukebox = nullptr;
    LumoSound* promptSound = nullptr;
    LumoSound* responseSound = nullptr;
    LumoSound* almostSound = nullptr;
    LumoSound* whooshSound = nullptr;
    LumoSound* missSound = nullptr;
    LumoSound* whooshBench = nullptr;
    LumoSound* whooshObjectLeft = nullptr;
    LumoSound* whooshObjectRight = nullptr;
    LumoSound* whooshZoom = nullptr;
    LumoSound* catPurrSoft = nullptr;
    LumoSound* catPurrLoud = nullptr;
    CameraScript* cameraScript = nullptr;
    AutoplayScript* autoplay = nullptr;
    MetronomeScript* metronome = nullptr;
    AnimatorComponent* hand = nullptr;
    AnimatorComponent* hammer = nullptr;
    AnimatorComponent* card = nullptr;
    NailPoolScript* nailPool = nullptr;
    std::vector<BlockScript*> blocks;
    SceneObject* leftMask = nullptr;
    SceneObject* cat = nullptr;
    SceneObject* cat2 = nullptr;
    SceneObject* cat3 = nullptr;
    bool isTutorial = false;
    bool isTrailer = false;
    AnimatorComponent* tutorialCanvas = nullptr;
    TextLabel* tutorialText = nullptr;
    TextLabel* tutorialNumber = nullptr;
};

class VezozeDeraPressCore : public GameplayScript,
                            public IGameplayScript,
                            public VezozeDeraSceneData {
public:
    static constexpr float kMusicBpmOfBlocks = 130;  // the bpm the block clips are drawn for
    static constexpr float kJackhammerShare = 1.5f;  // judged presses per target for the remark
    static constexpr const char* kJackhammerRemark = "We didn't need a jackhammer.";

    ~VezozeDeraPressCore() override;

    // Cancels the prompts and callbacks the attempt still has scheduled.
    void EndTutorial() override;

    bool Done() const override { return done_.load(); }
    bool Complete() const override { return complete_.load(); }
    int32_t EarlyAlmost() const { return earlyAlmost_; }
    int32_t LateAlmost() const { return lateAlmost_; }
    int32_t Remaining() const { return remaining; }
    // Also writes the number into tutorialNumber.
    void SetRemaining(int32_t value);

    // --- Input (any thread)
    void OnButtonDown();
    // The same at an explicit music-clock second (the autoplay handler).
    void OnButtonDown(double currentSecond);
    void OnButtonUp();
    // The miss timer's callback.
    void HandleMissedTargets(double currentSecond);

    // --- Rings (main thread)
    // The nail answering for a beat: the same one every time for a beat, the next of the
    // pool's ring for a new beat.
    AnimatorComponent* GetNail(float beat);
    // The next block of the ring.
    BlockScript* GetBlock();

    // --- Reactions, always handed to the executor: the part before the first wait runs on
    // the caller's thread, the rest on the main thread in the next frame step.
    StepRoutine Hit(float target, Judgement judgement, bool early);
    StepRoutine Miss(float target);
    StepRoutine Release();

    // Press counts per judgement (all five keys), as the results take them.
    std::map<Judgement, int32_t> Judgements() const;
    // The queue of the current attempt (null before the first Begin). Any thread.
    std::shared_ptr<BeatQueue> TargetQueue() const;

    // Found on the same object when the component is created; fixed from then on, so the
    // press threads may use them.
    Scheduler* scheduler = nullptr;  // main thread only
    ExecutorScript* executor = nullptr;

    // --- Run-time state the press threads touch. Each is atomic (a new attempt may set it
    // while a press reads it); the press threads touch nothing else but the fixed scene
    // references, the music clock, the judge and the target queue (below, private).
    // Keys fixed at construction; counts written by the press path, read by the main thread.
    std::map<Judgement, std::atomic<int32_t>> judgements;
    std::atomic<float> startInputBeat{0};
    std::atomic<float> endInputBeat{0};
    std::atomic<bool> hitOkay{false};     // cleared by a miss as it is reported
    std::atomic<bool> hammerDown{false};  // set by a press, cleared by its release

    // --- Run-time state of the main thread alone (frames, attempts, the reactions' second
    // steps).
    float total = 0;
    std::map<float, AnimatorComponent*> beatToNail;
    int32_t nailIndex = 0;
    int32_t blockIndex = 0;
    bool earlyAlt = false;
    bool lateAlt = false;
    float endBeat = 0;
    int32_t remaining = 0;
    bool quitting = false;

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;

protected:
    // `scriptName` names the script in its log lines.
    VezozeDeraPressCore(const char* scriptName, VezozeDeraSceneData scene,
                        const GameplayScript::Data& gameplay);

    // A new attempt: nothing done, no almost counted yet.
    void ResetAttempt();
    // Primary presses and releases come to this script (not in a trailer, which plays itself).
    void ListenToPrimary();
    // The attempt's targets, ascending: the queue presses are judged against, autoplay's
    // presses and the total.
    void SetTargets(const std::vector<float>& targets);

    // The ring of `ring`'s nails: both take nails from the one pool, in one order.
    AnimatorComponent* TakeNail(std::map<float, AnimatorComponent*>& ring, float beat);
    void SetBlockSpeed(float speed);
    // Negates the pan of the prompt, response, almost, whoosh and miss sounds.
    void NegatePans();

    // A transition or scene load away from this scene is under way.
    bool LeavingScene();
    // Scores the run, logs it, sets the verdict and the remark, hands the results over and
    // leaves for `next`. Nothing when the scene is already being left (the player quit first).
    void EndRun(SceneKey next);

    // Where a hammer state shows (the stage's one hammer).
    virtual void PutHammers(vezoze_dera::Hammer state);
    // Before a press's hammer moves, with the target the press was judged against.
    virtual void AimHammers(float target);
    // A Hit or a Perfect drives in the target's nail.
    virtual void DriveNails(float target);

    const char* scriptName_;

private:
    void Count(Judgement judgement);

    // --- Touched by the press threads.
    // Swapped whole by each attempt while presses and the miss timer may hold the previous
    // one; the lock only guards the pointer, held for a copy.
    mutable std::mutex targetQueueLock_;
    std::shared_ptr<BeatQueue> targetQueue_;

protected:
    std::atomic<bool> done_{false};  // presses are ignored once it is set
    std::atomic<bool> complete_{false};

    // --- Main thread only.
    int32_t earlyAlmost_ = 0;
    int32_t lateAlmost_ = 0;
};

// The holder a nail rides on (the object moved between blocks), and the nail's own sprite.
SceneObject* HolderOf(AnimatorComponent* nail);
SpriteRenderer* SpriteOf(AnimatorComponent* nail);

}  // namespace lumo
