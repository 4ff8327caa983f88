#pragma once
// DozederAdadoviScript: the sea stage. A seal bounces a ball on its nose and the player takes a
// photo on the beat of each bounce; bounces come singly or as a triple announced by a bell. The
// script schedules every cue sound of the chart against the music, judges presses, picks each
// shot's picture and gag, drives the photographer, the seals, the balls and the props at their
// beats, and at the end scores the run and hands over to the results.
//
// Threads: OnButtonDown runs on the thread that delivers the press. It judges under pressLock_
// (the frame step takes the same lock for its queue work), reads the atomic flags of the cat
// and the seal, plays sounds and runs the first steps of two-step routines; everything those
// routines do to the scene waits in secondSteps for the next frame step on the main thread.

#include "platform/gfx/gfx.h"
#include "platform/routine/routine.h"
#include "platform/scene/scene.h"
#include "platform/threads/threads.h"
#include "stages/dozeder_adadovi/dozeder_adadovi_chart.h"
#include "stages/dozeder_adadovi/shot_judge.h"
#include "timing/lumo_behaviour.h"

#include <atomic>
#include <cstdint>
#include <deque>
#include <map>
#include <mutex>
#include <vector>

namespace lumo {

class AnimatorComponent;
class AutoplayScript;
class BallScript;
class CameraScript;
class CatScript;
class JukeboxScript;
class LumoSound;
class PhotoScript;
class Scheduler;
class SealScript;
class SplashScript;
enum class SceneKey : int32_t;

// The stage's references into its scene (scene data).
struct DozederAdadoviSceneData {
    JukeboxScript* jukebox = nullptr;
    CatScript* cat = nullptr;
    SealScript* seal = nullptr;
    SealScript* seal2 = nullptr;  // serves the tail beats
    BallScript* ball = nullptr;
    BallScript* ball2 = nullptr;
    SplashScript* splash = nullptr;
    std::vector<PhotoScript*> photos;  // used as a ring
    SceneObject* deck = nullptr;
    LumoSound* bubbleSound = nullptr;
    LumoSound* tripleBubbleSound = nullptr;
    LumoSound* tripleShotSound = nullptr;
    LumoSound* doubleBellSound = nullptr;
    LumoSound* bounceSound = nullptr;
    LumoSound* snatchSound = nullptr;
    LumoSound* seaLionSwitchSound = nullptr;
    LumoSound* catSwitchSound = nullptr;
    LumoSound* kissSound = nullptr;
    LumoSound* popSound = nullptr;
    LumoSound* duplicateBounceSound = nullptr;
    LumoSound* oceanSound = nullptr;  // the looping sea
    LumoSound* teleportSound = nullptr;
    AnimatorComponent* shutter = nullptr;
    AnimatorComponent* canoe = nullptr;
    AnimatorComponent* ring = nullptr;
    AnimatorComponent* ballCat = nullptr;
    AnimatorComponent* bubbles = nullptr;
    SceneObject* water = nullptr;
    SceneObject* sealEnd = nullptr;  // with an animator
    AutoplayScript* autoplay = nullptr;
    std::vector<SceneObject*> clouds;  // at least three, each with an animator
    std::vector<SpriteRenderer*> sparkles;
    std::vector<SceneObject*> boats;
    SpriteRenderer* splashFront = nullptr;
    SpriteRenderer* splashBack = nullptr;
    SpriteMask* splashMask = nullptr;
    CameraScript* cameraScript = nullptr;
};

namespace dozeder_adadovi {
// Copies the scene's background (splash sprites, cloud and boat spots, sparkle colours) into a
// photo frame's own copies. Main thread.
void MatchBackground(const DozederAdadoviSceneData& scene, PhotoScript* photo);
}  // namespace dozeder_adadovi

class DozederAdadoviScript : public LumoBehaviour, public DozederAdadoviSceneData {
public:
    using Target = dozeder_adadovi::Target;
    using Gag = dozeder_adadovi::Gag;

    static constexpr float kCloudSpeeds[3] = {0.33f, 0.5f, 0.67f};
    static constexpr float kWaterLow = -2;
    static constexpr float kDeckLow = -4.35f;

    DozederAdadoviScript() = default;
    explicit DozederAdadoviScript(DozederAdadoviSceneData data);

    // --- Input (the thread that delivers the press)
    void OnButtonDown();
    void OnButtonDown(double currentSecond);

    // --- Two-step routines: the first step here, the second in the next frame step.
    StepRoutine Take(float target, bool hit, bool taken, Judgement judgement, bool early);
    StepRoutine DelayedBoat();
    StepRoutine QueueMatchPhoto(PhotoScript* photo);
    void RunSplitRoutine(StepRoutine routine);

    // --- Step routines (main thread)
    StepRoutine QueueSingle(float target);
    StepRoutine QueueMultiple(float target);
    StepRoutine MoveDeck();
    StepRoutine FadeOut();
    StepRoutine FadeOcean(float duration, bool fadeOut);

    // The next frame of the ring. matchNow (main thread only) copies the background at once;
    // otherwise the copy waits for the next frame step.
    PhotoScript* GetPhoto(bool matchNow);
    // Copies the scene's background into the frame's own copies (main thread).
    void MatchPhoto(PhotoScript* photo);
    static bool isTail(float target) { return dozeder_adadovi::IsTail(target); }
    void Quit(SceneKey scene);

    // Counts of judged presses (all five keys). Any thread.
    std::map<Judgement, int32_t> Judgements() const;
    // The heads of the two target queues. Any thread.
    Target TargetHead() const;
    Target AlmostHead() const;
    size_t PendingSecondSteps() const { return secondSteps.SizeApprox(); }

    // --- Press-thread flags
    std::atomic<bool> sandwichHit{false};
    std::atomic<bool> tripleOkay{false};
    std::atomic<bool> ballPopped{false};
    std::atomic<bool> doKissGag{false};

    // --- Main thread
    bool quitting = false;
    float total = 0;
    float boatX = 0;
    Scheduler* scheduler = nullptr;
    std::deque<float> singleQueue;
    std::deque<float> multipleQueue;
    ConcurrentQueue<StepRoutine> secondSteps;

    void Awake() override;
    void Start() override;
    void Update() override;

private:
    void ScheduleCues();
    void ScheduleSceneEvents();

    mutable std::mutex pressLock_;
    dozeder_adadovi::ShotJudge judge_;  // under pressLock_
    int32_t photoIndex_ = 0;            // under pressLock_
    std::atomic<bool> started_{false};
    bool fadeOutStarted_ = false;
};

}  // namespace lumo
