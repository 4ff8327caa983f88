#pragma once
// VezeVovEvodeScript: the birdhouse stage. The wren says a tweet or a long tweet and the
// player answers as the canary a fixed number of beats later. It schedules an attempt from a
// chart (notes, bops, balls and lyrics, speech bubbles, the opening), judges Primary presses
// on the thread that reports them, shows each answer on the birds and bubbles through the
// executor, and at the end scores the stage and hands over to the results.
//
// The same script runs the tutorial scene (isTutorial), where a conductor calls Begin once per
// exercise and reads Done, Complete and the early answers.
//
// Threads: OnButtonDown may run on the engine's input thread, and the part of the Hit
// reaction before its first wait runs there too. Those read the music clock, take from the
// response queue, count judgements, read atomic flags, play sounds and hand the rest to the
// executor. The run-time state below is in two groups: what the press thread may touch, and
// what belongs to the main thread alone (frames, scheduled callbacks, Hit's second step).

#include "platform/gfx/gfx.h"
#include "platform/routine/routine.h"
#include "platform/scene/scene.h"
#include "stage/stage.h"
#include "stages/veze_vov_evode/veze_vov_evode_chart.h"
#include "timing/timing.h"

#include <atomic>
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <vector>

namespace lumo {

class AnimatorComponent;
class CameraScript;
class LumoSound;
class SpeechBubbleScript;

// The stage script's references into its scene and its flags (scene data).
struct VezeVovEvodeSceneData {
    JukeboxScript* jukebox = nullptr;
    AutoplayScript* autoplay = nullptr;
    CameraScript* cameraScript = nullptr;
    AnimatorComponent* ball = nullptr;
    AnimatorComponent* ball2 = nullptr;
    SpriteRenderer* lyrics = nullptr;
    SpriteRenderer* lyrics2 = nullptr;
    AnimatorComponent* wren = nullptr;
    AnimatorComponent* canary = nullptr;
    AnimatorComponent* radio = nullptr;  // may be unset
    LumoSound* promptSound = nullptr;
    LumoSound* promptAltSound = nullptr;
    LumoSound* responseSound = nullptr;
    LumoSound* almostSound = nullptr;
    LumoSound* missSound = nullptr;
    LumoSound* blindSound = nullptr;
    LumoSound* bubbleAppearWrenSound = nullptr;
    LumoSound* bubbleChangeWrenSound = nullptr;
    LumoSound* bubbleAppearCanarySound = nullptr;
    LumoSound* bubbleChangeCanarySound = nullptr;
    LumoSound* bubbleDisappearSound = nullptr;
    LumoSound* bubbleRumbleSound = nullptr;
    AnimatorComponent* camera = nullptr;
    AnimatorComponent* blind = nullptr;
    AnimatorComponent* dim = nullptr;
    AnimatorComponent* perch = nullptr;
    SpeechBubbleScript* wrenBubble = nullptr;
    SpeechBubbleScript* canaryBubble = nullptr;
    AnimatorComponent* tutorialCanvas = nullptr;
    TextLabel* tutorialText = nullptr;
    TextLabel* tutorialNumber = nullptr;
    bool isTutorial = false;
    bool isTrailer = false;
};

class VezeVovEvodeScript : public GameplayScript,
                           public IGameplayScript,
                           public VezeVovEvodeSceneData {
public:
    // Timing windows, seconds.
    static constexpr float kPerfectWindow = 0.035f;
    static constexpr float kHitWindow = 0.075f;
    static constexpr float kAlmostWindow = 0.18f;
    // Judged presses per response that earn the remark.
    static constexpr float kChatterShare = 1.5f;
    static constexpr const char* kChatterRemark = "Try letting someone else speak occasionally.";
    // After the music clock, before the scheduler: the frame step sees this frame's time and
    // runs before the beat's callbacks.
    static constexpr int kUpdateOrder = -850;

    struct Data : VezeVovEvodeSceneData {
        GameplayScript::Data gameplay;
    };

    struct InputResult {
        float target = 0;  // infinity when the queue was empty
        Judgement judgement = Judgement::Miss;
        float signedDelta = 0;  // seconds; positive when late
    };

    VezeVovEvodeScript();
    explicit VezeVovEvodeScript(Data data);
    ~VezeVovEvodeScript() override;

    // --- Attempts
    // Builds and starts one attempt: in the tutorial the exercise's chart, else the stage.
    void Begin(int32_t tutorialCount) override;
    // Cancels the prompts and callbacks the attempt still has scheduled.
    void EndTutorial() override;

    bool Done() const override { return done_.load(); }
    bool Complete() const override { return complete_.load(); }
    bool ExcessiveMistakes() const { return mistakes > 3; }
    int32_t Remaining() const { return remaining; }
    // Also writes the number into tutorialNumber.
    void SetRemaining(int32_t value);

    // --- Input (any thread)
    void OnButtonDown();
    // The same at an explicit music-clock second (the autoplay's press).
    void OnButtonDown(double currentSecond);
    // Judges against the head of `queue` and takes it out when within the almost window (or
    // always when forced and the queue is not empty).
    InputResult ProcessInput(BeatQueue& queue, double currentSecond, bool forceDequeue) const;

    // --- Reactions: the part before the first wait runs on the caller's thread.
    StepRoutine Hit(float target, Judgement judgement, float signedDelta);
    // Scores, hands the verdict over and leaves for the results.
    StepRoutine FadeOut();

    // --- Main thread
    // The ball to bounce next: the two alternate, starting with `ball`.
    AnimatorComponent* GetBall();
    void Quit(SceneKey scene);
    bool ForceBubble(float beat) const { return isTrailer && beat > 50; }

    std::map<Judgement, int32_t> Judgements() const;
    // The queue of the current attempt (null before the first Begin). Any thread.
    std::shared_ptr<BeatQueue> ResponseQueue() const;

    // Found on the same object when the component is created; fixed from then on.
    Scheduler* scheduler = nullptr;  // main thread only
    ExecutorScript* executor = nullptr;

    // --- Run-time state the press thread touches (atomic, keys fixed at construction).
    std::map<Judgement, std::atomic<int32_t>> judgements;

    // --- Run-time state of the main thread alone.
    std::map<float, int32_t> beatToIndex;
    float total = 0;
    bool hitLast = false;
    bool badTweet = false;
    int32_t mistakes = 0;
    float endBeat = 0;
    int32_t remaining = 0;
    bool quitting = false;

    int UpdateOrder() const override { return kUpdateOrder; }
    void Awake() override;
    void Start() override;
    void Update() override;
    void LateUpdate() override;

protected:
    // What a remix plays differently: which answers have a canary bubble and what it shows,
    // how the wren takes a clean answer or a missed one, and where the stage leaves for.
    // The canary bubble test also runs on the press thread.
    virtual bool CanaryBubbleFor(float target) const;
    virtual void ShowCanaryPicture(float target, int32_t index);
    virtual void ReactToCleanAnswer(float target, int32_t index);
    virtual void ReactToMissedAnswer(float response);
    virtual SceneKey ResultsScene() const { return SceneKey::VezeVovEvodeJudgement; }

    // Numbers the responses, drops those before the start beat, and opens them to presses and
    // to the autoplay.
    void StartResponses(const std::vector<float>& responses);
    void HandleMissedResponses(double currentSecond);
    bool LeavingScene() const;
    void NotePrompt(bool partial);

    std::atomic<bool> done_{true};
    std::atomic<bool> complete_{false};

private:
    void CreateJudgementCounts();
    // Bubbles show for a cue past the stage's opening (or the trailer's), never in the tutorial.
    bool WrenBubbleFor(float cue) const;
    void ScheduleTutorial(int32_t tutorialCount, const veze_vov_evode::TutorialExercise& e);
    void ScheduleTweet(float t, const std::vector<float>& openers);
    void ScheduleLongTweet(float c, const std::vector<float>& openers);
    void ScheduleWrenBubble(float at, float cue, bool opener, int32_t trailerPicture);
    void ScheduleBops(const std::vector<float>& prompts, const std::vector<float>& responses);
    void SetUpStage();
    void SetUpTrailer();
    void Count(Judgement judgement);

    // --- Touched by the press thread.
    mutable std::mutex responseQueueLock_;  // guards the pointer only
    std::shared_ptr<BeatQueue> responseQueue_;
};

}  // namespace lumo
