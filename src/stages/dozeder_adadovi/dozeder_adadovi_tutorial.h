#pragma once
// DozederAdadoviTutorial: the sea stage's practice attempts. One attempt plays a short chart
// (single bounces, or triple cues) against the tutorial's music with the stage's judging,
// photographer and photos, and counts good shots down on the overlay; the conductor starts the
// attempts and reads how they went.
//
// Threads: as the stage script. OnButtonDown judges under pressLock_ on the thread that
// delivers the press and runs only first steps there; the second steps, the counting and the
// end of an attempt happen in the next frame step on the main thread.

#include "platform/routine/routine.h"
#include "platform/threads/threads.h"
#include "stages/dozeder_adadovi/dozeder_adadovi_script.h"
#include "stages/dozeder_adadovi/shot_judge.h"
#include "timing/lumo_behaviour.h"

#include <atomic>
#include <cstdint>
#include <deque>
#include <mutex>
#include <set>
#include <vector>

namespace lumo {

class TextLabel;

namespace dozeder_adadovi {

// One exercise: its chart, the beat it ends on and its two early-failure checks (at `beat`,
// the attempt fails while more than `remaining` successes are still needed).
struct TutorialExercise {
    Chart chart;
    float endBeat = 47;
    struct Check {
        float beat;
        int32_t remaining;
    };
    Check checks[2];
};

// Exercise 0 (single bounces) or 1 (triple cues); any other count gets exercise 0.
const TutorialExercise& TutorialFor(int32_t count);

}  // namespace dozeder_adadovi

class DozederAdadoviTutorial : public LumoBehaviour, public DozederAdadoviSceneData {
public:
    using Target = dozeder_adadovi::Target;

    static constexpr int32_t kGoal = 3;
    // The overlay's instruction line for each exercise.
    static constexpr const char* kSingleInstruction = "海豹顶到球的一瞬间，按下按键拍照！";
    static constexpr const char* kTripleInstruction = "听到钟声，跟着三次弹跳连拍三张！";

    struct Data {
        DozederAdadoviSceneData scene;
        AnimatorComponent* tutorialCanvas = nullptr;
        TextLabel* tutorialText = nullptr;
        TextLabel* tutorialNumber = nullptr;
        bool isTrailer = false;
    };

    DozederAdadoviTutorial() = default;
    explicit DozederAdadoviTutorial(Data data);

    // Starts one attempt of exercise `count` from the start of the music.
    void Begin(int32_t count);
    // Leaves for the stage at once.
    void Quit();

    bool Done() const { return done_.load(); }
    bool Complete() const { return complete_.load(); }
    int32_t ExtraHits() const { return extraHits_.load(); }
    int32_t Remaining() const { return remaining_; }
    void SetRemaining(int32_t value);
    bool Triple() const { return triple_; }

    // --- Input (the thread that delivers the press)
    void OnButtonDown();
    void OnButtonDown(double currentSecond);

    // --- Two-step routines
    StepRoutine Take(float target, bool hit, bool taken, Judgement judgement, bool early,
                     int32_t index);
    StepRoutine QueueMatchPhoto(PhotoScript* photo);
    void RunSplitRoutine(StepRoutine routine);

    // --- Step routines (main thread)
    StepRoutine QueueSingle(float target);
    StepRoutine QueueMultiple(float target);

    PhotoScript* GetPhoto(bool matchNow);
    bool isTail(float target) const;
    Target TargetHead() const;
    size_t PendingSecondSteps() const { return secondSteps.SizeApprox(); }

    AnimatorComponent* tutorialCanvas = nullptr;
    TextLabel* tutorialText = nullptr;
    TextLabel* tutorialNumber = nullptr;
    bool isTrailer = false;

    std::atomic<bool> tripleOkay{false};
    float total = 0;
    float endBeat = 47;
    Scheduler* scheduler = nullptr;
    std::deque<float> singleQueue;
    std::deque<float> multipleQueue;
    ConcurrentQueue<StepRoutine> secondSteps;

    void Awake() override;
    void Start() override;
    void Update() override;

private:
    void Fail();
    void SetDone(bool done) { done_ = done; }
    void ScheduleCues(const dozeder_adadovi::Chart& chart);
    void RunSecondSteps();
    void ShowMisses();
    void StopLeadIns();

    mutable std::mutex pressLock_;
    dozeder_adadovi::ShotJudge judge_;  // under pressLock_
    int32_t photoIndex_ = 0;            // under pressLock_
    std::set<float> tails_;             // under pressLock_
    std::atomic<bool> done_{true};
    std::atomic<bool> complete_{false};
    std::atomic<int32_t> extraHits_{0};
    int32_t remaining_ = kGoal;
    bool triple_ = false;
};

}  // namespace lumo
