#pragma once
// VezozeDeraScript: the workshop stage. It builds an attempt from a fixed chart (prompts, nails
// and blocks on the beat scheduler), judges Primary presses on the thread that reports them,
// shows each outcome on the hammer and the nail through the executor, and at the end of the
// stage scores the run and hands over to the results scene.
//
// The same script runs the tutorial scene (isTutorial): there it waits for its conductor to
// call Begin and counts clean groups towards the tutorial's goal.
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
#include "stages/vezoze_dera/vezoze_dera_chart.h"
#include "timing/timing.h"

#include <atomic>
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <vector>

namespace lumo {

class BlockScript;
class CameraScript;
class LumoSound;
class NailPoolScript;

// The stage script's references into its scene and its flags (scene data).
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

class VezozeDeraScript : public GameplayScript, public IGameplayScript, public VezozeDeraSceneData {
public:
    // The stage's own timings.
    static constexpr float kStartInputBeat = 14;
    static constexpr float kEndInputBeat = 231;
    static constexpr float kTutorialEndBeat = 47;
    static constexpr int32_t kTutorialGoal = 3;
    static constexpr float kMusicBpmOfBlocks = 130;  // the bpm the block clips are drawn for
    static constexpr float kJackhammerShare = 1.5f;  // judged presses per target for the remark
    static constexpr const char* kJackhammerRemark = "We didn't need a jackhammer.";

    // Scene data: the scene fields above plus the gameplay references.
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

    // --- Presentation (main thread)
    // Negates the pan of the prompt, response, almost, whoosh and miss sounds.
    void FlipPan();
    // Ends the stage proper: score, verdict and the hand-over to the results. Nothing when the
    // scene is already being left (the player quit first).
    void FadeOut();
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
    void Start() override;
    void Update() override;
    void OnDisable() override;

private:
    // The five counts at 0, in the order Perfect, Hit, Almost, Bad, Miss.
    void CreateJudgementCounts();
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
    void SetBlockSpeed(float speed);
    // A transition or scene load away from this scene is under way.
    bool LeavingScene();
    void SetHandMask(SpriteMaskInteraction mode);
    void Count(Judgement judgement);

    // --- Touched by the press threads.
    // Swapped whole by Begin while presses and the miss timer may hold the previous one; the
    // lock only guards the pointer, held for a copy.
    mutable std::mutex targetQueueLock_;
    std::shared_ptr<BeatQueue> targetQueue_;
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
