/*
 * Runs one play of the stage or one tutorial attempt. Begin turns a chart into scheduled callbacks
 * and sounds, fills the queue of expected answers and only then starts the music. A press is
 * judged against the head of that queue and counted at once; Hit then plays its sound and, a frame
 * later, moves birds and bubbles. Update sweeps out answers that were not given and, once the
 * music is done, starts FadeOut, which scores the play and hands over the results. Presses may
 * come on another thread, so the queue is swapped under a lock and the counts are atomic.
 */
#include "stages/veze_vov_evode/veze_vov_evode_script.h"

#include "engine/engine.h"
#include "platform/anim/anim.h"
#include "platform/app/app.h"
#include "platform/log/log.h"
#include "progress/progress.h"
#include "scenes/flow/flow.h"
#include "scenes/settings/settings_script.h"
#include "stage/scene_calls.h"
#include "stages/veze_vov_evode/speech_bubble_script.h"
#include "stages/veze_vov_evode/veze_vov_evode_states.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>
#include <tuple>
#include <utility>

namespace lumo {

namespace vve = veze_vov_evode;

namespace {

using scene_calls::Play;
using scene_calls::Put;
using scene_calls::SetActive;
using scene_calls::SetShown;
using scene_calls::SetSpeed;

constexpr float kInfinity = std::numeric_limits<float>::infinity();
// Misses of these answers leave the wren calm: one overlaps the next cue's first note, the
// other leads straight into the closing exchange.
constexpr float kQuietMissA = 107;
// The first is 104 + 3, the beat on which the long tweet at 107 starts; this one is 152.5 + 2,
// half a beat before the long tweet at 155.
constexpr float kQuietMissB = 154.5f;
// The ball clips are drawn for the stage's own tempo.
constexpr float kBallClipBpm = 110;

bool Contains(const std::vector<float>& beats, float beat) {
    return std::find(beats.begin(), beats.end(), beat) != beats.end();
}

bool Clean(Judgement judgement) {
    return judgement == Judgement::Hit || judgement == Judgement::Perfect;
}

}  // namespace

VezeVovEvodeScript::VezeVovEvodeScript() {
    CreateJudgementCounts();
}

VezeVovEvodeScript::VezeVovEvodeScript(Data d)
    : GameplayScript(d.gameplay),
      VezeVovEvodeSceneData(std::move(static_cast<VezeVovEvodeSceneData&>(d))) {
    CreateJudgementCounts();
}

VezeVovEvodeScript::~VezeVovEvodeScript() = default;

void VezeVovEvodeScript::CreateJudgementCounts() {
    for (Judgement j :
         {Judgement::Perfect, Judgement::Hit, Judgement::Almost, Judgement::Bad, Judgement::Miss}) {
        // Built in place because an atomic can be neither copied nor moved. All five entries exist
        // from construction on, so Count only looks them up and adds, and the map itself doesn't
        // change while presses arrive.
        judgements.emplace(std::piecewise_construct, std::forward_as_tuple(j),
                           std::forward_as_tuple(0));
    }
}

// --- Lifecycle

void VezeVovEvodeScript::Awake() {
    scheduler = Object()->GetComponent<Scheduler>();
    executor = Object()->GetComponent<ExecutorScript>();
    if (scheduler == nullptr || executor == nullptr) {
        log::Error("VezeVovEvodeScript on {0} needs a Scheduler and an ExecutorScript beside it",
                   Name());
    }
}

void VezeVovEvodeScript::Start() {
    if (jukebox == nullptr || scheduler == nullptr || executor == nullptr) {
        log::Error(
            "VezeVovEvodeScript on {0} is missing its music clock, scheduler or executor; the "
            "stage does not start",
            Name());
        SetEnabled(false);
        return;
    }
    if (!isTutorial) Begin(0);
}

void VezeVovEvodeScript::Update() {
    if (jukebox == nullptr) return;
    // In a tutorial the attempt also ends at `endBeat` or with the music. From then on this
    // returns early, so neither quitting nor missed answers are handled here until Begin clears
    // `done_`.
    if (isTutorial && (jukebox->CurrentBeat() >= endBeat || jukebox->Done())) done_ = true;
    if (done_) return;
    // Not in the scene's first frame: the press that opened it must not leave it again.
    if (GetApp().TimeSinceLevelLoad() != 0 && LumoStudio::GetActionDown(Action::Quit) &&
        !LeavingScene()) {
        Quit(isTutorial ? SceneKey::VezeVovEvode : SceneKey::StageSelect);
        return;
    }
    HandleMissedResponses(jukebox->CurrentSecond());
    if (jukebox->Done() && !quitting) {
        quitting = true;
        StartRoutine(FadeOut());
    }
}

void VezeVovEvodeScript::LateUpdate() {
    // A bop the controller did not take up in its frame is dropped, not carried to a later
    // state that would take it up off the beat.
    for (AnimatorComponent* bird : {wren, canary}) {
        if (bird != nullptr) bird->GetAnimator().ResetTrigger(vve::kBopTrigger);
    }
}

// --- Attempts

void VezeVovEvodeScript::Begin(int32_t tutorialCount) {
    // Sets up the whole attempt before the music runs. A tutorial calls it again for another
    // attempt, so the flags and mistakes of the last one are cleared first.
    if (jukebox == nullptr || scheduler == nullptr || executor == nullptr) return;
    done_ = false;
    complete_ = false;
    mistakes = 0;
    vve::Chart chart = vve::StageChart();
    SetShown(lyrics, false);
    SetShown(lyrics2, false);

    std::optional<vve::TutorialExercise> exercise;
    if (isTutorial) exercise = vve::TutorialFor(tutorialCount);
    if (exercise) {
        chart = exercise->chart;
        SetRemaining(exercise->remaining);
        endBeat = exercise->endBeat;
        ScheduleTutorial(tutorialCount, *exercise);
    }
    if (!isTutorial) {
        // A remark belongs to the play that earned it.
        JudgementScript::snark.clear();
        if (!chart.tweets.empty()) {
            scheduler->Schedule(chart.tweets.front() - 1, this, [this] {
                SetShown(lyrics, true);
                SetShown(lyrics2, false);
            });
        }
        // Closes both bubbles at each page's end from 32 to 144. The sound starts at 48, as
        // nothing is open at 32: the first bubble belongs to the cue at 32 itself. The tweets at
        // 96 and 112 open a bubble on the very beat of a page's end, so the hide, scheduled before
        // them, has to run first.
        for (float p = 32; p <= 144; p += vve::kPageLength) {
            scheduler->Schedule(p, this, [this] {
                if (wrenBubble != nullptr) wrenBubble->Hide();
                if (canaryBubble != nullptr) canaryBubble->Hide();
            });
            if (p >= 48 && bubbleDisappearSound != nullptr)
                jukebox->Schedule(*bubbleDisappearSound, p);
        }
    }

    const std::vector<float> openers = vve::PageOpeners(chart);
    for (float t : chart.tweets)
        ScheduleTweet(t, openers);
    for (float c : chart.longTweets)
        ScheduleLongTweet(c, openers);

    const std::vector<float> prompts = vve::PromptBeats(chart);
    const std::vector<float> responses = vve::ResponseBeats(chart);
    StartResponses(responses);
    ScheduleBops(prompts, responses);

    if (isTrailer) {
        SetUpTrailer();
    } else if (isTutorial) {
        const bool visualCue = exercise && exercise->visualCue;
        SetActive(ball, visualCue);
        SetActive(ball2, visualCue);
        SetActive(lyrics, visualCue);
        SetActive(lyrics2, visualCue);
    } else {
        SetUpStage();
    }

    jukebox->Play();
    if (isTutorial) {
        SetSpeed(ball, jukebox->bpm / kBallClipBpm);
        SetSpeed(ball2, jukebox->bpm / kBallClipBpm);
    } else if (cameraScript != nullptr) {
        cameraScript->StartRoutine(cameraScript->FadeIn());
    }
}

void VezeVovEvodeScript::StartResponses(const std::vector<float>& responses) {
    // Numbered from the full list, before the cut below, so an answer keeps its index, and with it
    // its picture, when the stage starts late.
    beatToIndex.clear();
    for (size_t i = 0; i < responses.size(); ++i)
        beatToIndex[responses[i]] = static_cast<int32_t>(i);

    const float startBeat = jukebox->startBeat;
    const auto firstKept = std::find_if(responses.begin(), responses.end(),
                                        [startBeat](float r) { return r >= startBeat; });
    const auto dropped = static_cast<int32_t>(firstKept - responses.begin());
    std::vector<float> kept(firstKept, responses.end());
    // The first four stage cues show no bubble, so the wren's pictures lag the answers by four: a
    // start at beat 47 drops eight answers, and the cue at 48 shows picture 4.
    if (wrenBubble != nullptr) wrenBubble->SetNext(std::max(0, dropped - 4));
    {
        // The queue is filled first and only swapped in under the lock; a press that already holds
        // the old one keeps it alive through its shared pointer.
        auto queue = std::make_shared<BeatQueue>(kept);
        std::lock_guard lock(responseQueueLock_);
        responseQueue_ = std::move(queue);
    }

    LumoStudio::SetActionMap(SettingsScript::gameActionMap);
    LumoStudio::SetActionDownCallback([this] { OnButtonDown(); }, Action::Primary, this);
    if (autoplay != nullptr) {
        autoplay->SetQueue(
            kept, [this](double currentSecond) { OnButtonDown(currentSecond); }, nullptr);
    }
    // Only the answers still to come count, so a late start isn't charged for the dropped ones.
    total = static_cast<float>(kept.size());
}

void VezeVovEvodeScript::ScheduleTutorial(int32_t tutorialCount, const vve::TutorialExercise& e) {
    if (tutorialCount == -1) {
        // Counting down from 3, the answers at 6 and 10 leave at least 1. Raising the number at 12
        // keeps the four later answers from bringing it to 0, which would end the chat.
        scheduler->Schedule(
            12, this, [this] { SetRemaining(999); }, true);
        return;
    }
    const bool tweets = !e.chart.tweets.empty();
    const std::vector<float>& cues = tweets ? e.chart.tweets : e.chart.longTweets;
    if (!cues.empty()) {
        scheduler->Schedule(cues.front() - 2, this, [this, tweets] {
            SetShown(lyrics, tweets);
            SetShown(lyrics2, !tweets);
        });
    }
    if (e.mistakeChecks) {
        for (float cue : cues) {
            const float check = tweets ? cue + 3 : vve::LongTweetCheckBeat(cue);
            scheduler->Schedule(check, this, [this] {
                if (mistakes > 3) done_ = true;
            });
        }
    }
    if (e.goalChecks.size() == 2) {
        // Ends the attempt once it can't be won. After the check at 39 only the answers at 42 and
        // 46 are left, too few for more than two; after 43 only the one at 46. The checks for long
        // tweets likewise leave two and one.
        scheduler->Schedule(e.goalChecks[0], this, [this] {
            if (remaining > 2) done_ = true;
        });
        scheduler->Schedule(e.goalChecks[1], this, [this] {
            if (remaining > 1) done_ = true;
        });
    }
}

bool VezeVovEvodeScript::WrenBubbleFor(float cue) const {
    // In the stage the cue at 28 shows nothing and the one at 32 is the first with a bubble; in
    // the free chat's chart the first past 50 is 88.
    return (cue > 50 && isTrailer) || (cue > 30 && !isTutorial);
}

bool VezeVovEvodeScript::CanaryBubbleFor(float target) const {
    return (target > 50 && isTrailer) || (target > 32 && !isTutorial);
}

void VezeVovEvodeScript::NotePrompt(bool partial) {
    if (partial) {
        Put(wren, vve::Wren::TweetPartial);
    } else {
        Put(wren, vve::Wren::Tweet);
    }
    if (radio != nullptr) Put(radio, vve::Radio::Play);
}

void VezeVovEvodeScript::ScheduleWrenBubble(float at, float cue, bool opener,
                                            int32_t trailerPicture) {
    // `cue` decides whether there is a bubble at all, `at` when it moves: the long tweet at 32
    // opens its bubble at 33, with its last note. The sound goes through the jukebox, the picture
    // through the scheduler.
    if (!WrenBubbleFor(cue)) return;
    if (LumoSound* sound = opener ? bubbleAppearWrenSound : bubbleChangeWrenSound)
        jukebox->Schedule(*sound, at);
    scheduler->Schedule(at, this, [this, trailerPicture] {
        if (wrenBubble == nullptr) return;
        if (isTrailer) {
            wrenBubble->ShowNext(trailerPicture);
        } else {
            wrenBubble->ShowNext();
        }
    });
}

void VezeVovEvodeScript::ScheduleTweet(float t, const std::vector<float>& openers) {
    scheduler->Schedule(t - 0.5f, this, [this] {
        Put(GetBall(), vve::Ball::Bounce);
        SetShown(lyrics, true);
        SetShown(lyrics2, false);
    });
    // Forgets earlier bad presses half a beat ahead of the first note; a bad press after that
    // keeps a later clean answer to this tweet from counting in a tutorial.
    scheduler->Schedule(t - 0.5f, this, [this] { badTweet = false; });
    for (float note : {t, t + 1}) {
        scheduler->Schedule(note, this, [this] { NotePrompt(false); });
        if (promptSound != nullptr) jukebox->Schedule(*promptSound, note);
    }
    ScheduleWrenBubble(t, t, Contains(openers, t), t == 88 ? 14 : 15);
}

void VezeVovEvodeScript::ScheduleLongTweet(float c, const std::vector<float>& openers) {
    scheduler->Schedule(c - 0.5f, this, [this] {
        Put(GetBall(), vve::Ball::BounceLong);
        SetShown(lyrics, false);
        SetShown(lyrics2, true);
    });
    scheduler->Schedule(c - 0.5f, this, [this] { badTweet = false; });
    scheduler->Schedule(c, this, [this] { NotePrompt(true); });
    scheduler->Schedule(c + 0.5f, this, [this] { NotePrompt(true); });
    scheduler->Schedule(c + 1, this, [this] { NotePrompt(false); });
    if (promptSound != nullptr) jukebox->Schedule(*promptSound, c);
    if (promptAltSound != nullptr) jukebox->Schedule(*promptAltSound, c + 0.5f);
    if (promptSound != nullptr) jukebox->Schedule(*promptSound, c + 1);
    ScheduleWrenBubble(c + 1, c, Contains(openers, c), 14);
}

void VezeVovEvodeScript::ScheduleBops(const std::vector<float>& prompts,
                                      const std::vector<float>& responses) {
    // Exact comparison: half-beat notes do not silence the whole beats around them.
    for (int32_t n = 0; n <= vve::kLastBopBeat; ++n) {
        const auto beat = static_cast<float>(n);
        const bool answer = Contains(responses, beat);
        // The wren stays still on the beats it sings and on answers, the canary only on answers:
        // on 17 the canary bops alone, on 19 neither does, on 20 both do. On 158 the wren bops
        // although the canary answers.
        const bool wrenBop = (!Contains(prompts, beat) && !answer) || beat == vve::kLastResponse;
        const bool canaryBop = !answer;
        if (!wrenBop && !canaryBop) continue;
        scheduler->Schedule(beat, this, [this, wrenBop, canaryBop] {
            if (wrenBop && wren != nullptr) wren->GetAnimator().SetTrigger(vve::kBopTrigger);
            if (canaryBop && canary != nullptr) canary->GetAnimator().SetTrigger(vve::kBopTrigger);
        });
    }
    // Scheduled after the loop, because it must run after the bop of the same beat, 159, to take
    // it back.
    scheduler->Schedule(vve::kFinalPose, this, [this] {
        if (!hitLast) return;
        // The pose takes this beat's bop, so it is not bopped away at once.
        for (AnimatorComponent* bird : {wren, canary}) {
            if (bird != nullptr) bird->GetAnimator().ResetTrigger(vve::kBopTrigger);
        }
        Put(wren, vve::Wren::Happy);
        Put(canary, vve::Canary::Happy);
    });
}

void VezeVovEvodeScript::SetUpStage() {
    Put(perch, vve::Perch::DimLift);
    // At speed 0 the perch is held at the start of its state until beat 8 lets it run, together
    // with the blind, the shade and the canary.
    SetSpeed(perch, 0);
    Put(canary, vve::Canary::Dim);
    if (blindSound != nullptr) jukebox->Schedule(*blindSound, 8);
    scheduler->Schedule(8, this, [this] {
        Put(blind, vve::Blind::Lift);
        Put(dim, vve::Dim::Remove);
        SetSpeed(perch, 1);
        Put(canary, vve::Canary::DimLift);
    });
    scheduler->Schedule(30, this, [this] { Put(camera, vve::Camera::Pan); });
    scheduler->Schedule(
        31, this,
        [this] {
            SetActive(ball, false);
            SetActive(ball2, false);
        },
        true);
    scheduler->Schedule(
        32, this,
        [this] {
            SetActive(lyrics, false);
            SetActive(lyrics2, false);
        },
        true);
    const float startBeat = jukebox->startBeat;
    // A late start must look as if beat 8 had passed: blind and shade gone, the perch no longer
    // held at speed 0 and the canary at the end of its state.
    if (startBeat > 8) {
        SetActive(blind, false);
        SetActive(dim, false);
        Put(perch, vve::Perch::Idle);
        SetSpeed(perch, 1);
        Put(canary, vve::Canary::DimLift, 1);
    }
    if (startBeat > 30) {
        SetSpeed(camera, 10000);
        Put(camera, vve::Camera::Pan);
    }
}

// The radio stands in for the wren until beat 87, one beat before the cue at 88. Then the wren
// takes its place, the camera and the perch jump to the end of their states, and the balls, lyrics
// and tutorial canvas go.
void VezeVovEvodeScript::SetUpTrailer() {
    SetActive(blind, false);
    SetActive(dim, false);
    Put(canary, vve::Canary::DimLift, 1);
    SetActive(wren, false);
    SetActive(radio, true);
    scheduler->Schedule(
        87, this,
        [this] {
            if (wrenBubble != nullptr) wrenBubble->ShowNext(13);
            if (canaryBubble != nullptr) canaryBubble->ShowNext(13);
            Put(camera, vve::Camera::Pan, 1);
            Put(perch, vve::Perch::Idle, 1);
            for (Component* c :
                 std::initializer_list<Component*>{ball, ball2, lyrics, lyrics2, radio})
                SetActive(c, false);
            SetActive(wren, true);
            SetActive(tutorialCanvas, false);
        },
        true);
}

void VezeVovEvodeScript::EndTutorial() {
    // Takes back notes and callbacks still waiting; those of an attempt that ended early would
    // otherwise go on past its end.
    if (promptSound != nullptr) promptSound->Unschedule();
    if (promptAltSound != nullptr) promptAltSound->Unschedule();
    if (scheduler != nullptr) scheduler->DescheduleAll();
}

void VezeVovEvodeScript::SetRemaining(int32_t value) {
    remaining = value;
    if (tutorialNumber != nullptr) tutorialNumber->SetText(std::to_string(value));
}

AnimatorComponent* VezeVovEvodeScript::GetBall() {
    // The two balls take turns: after the swap `ball2` is the one that was `ball`, so each cue
    // gets the ball the last one didn't use and a bounce under way isn't cut off. Call it once per
    // cue.
    std::swap(ball, ball2);
    return ball2;
}

void VezeVovEvodeScript::Quit(SceneKey scene) {
    LumoSceneManager::LoadScene(GetApp(), scene);
}

// --- Input

void VezeVovEvodeScript::OnButtonDown() {
    OnButtonDown(jukebox->PressSecond());
}

// Judging and counting happen in the press itself, on a queue pointer copied under its lock; Hit
// then leaves the scene alone until its first NextFrame.
void VezeVovEvodeScript::OnButtonDown(double currentSecond) {
    if (done_) return;
    const std::shared_ptr<BeatQueue> queue = ResponseQueue();
    if (queue == nullptr) return;
    const InputResult r = ProcessInput(*queue, currentSecond, false);
    Count(r.judgement);
    executor->Run(Hit(r.target, r.judgement, r.signedDelta));
}

VezeVovEvodeScript::InputResult VezeVovEvodeScript::ProcessInput(BeatQueue& queue,
                                                                 double currentSecond,
                                                                 bool forceDequeue) const {
    InputResult r;
    float delta = kInfinity;
    // The lambda notes the head even when it refuses it, so a press far too early still knows its
    // target and how early it was. `delta` starts infinite, so a press that meets no answer is a
    // Miss.
    queue.DequeueIf([&](float head) {
        r.target = head;
        r.signedDelta = jukebox->GetDelta(head, currentSecond);
        delta = std::fabs(r.signedDelta);
        return (forceDequeue && head != kInfinity) || delta <= kAlmostWindow;
    });
    if (delta <= kPerfectWindow) {
        r.judgement = Judgement::Perfect;
    } else if (delta <= kHitWindow) {
        r.judgement = Judgement::Hit;
    } else if (delta < kAlmostWindow) {
        r.judgement = Judgement::Almost;
    } else {
        r.judgement = Judgement::Miss;
    }
    return r;
}

void VezeVovEvodeScript::HandleMissedResponses(double currentSecond) {
    const std::shared_ptr<BeatQueue> queue = ResponseQueue();
    if (queue == nullptr) return;
    auto overdue = [&](float r) { return jukebox->GetDelta(r, currentSecond) > kAlmostWindow; };
    float missed = 0;
    // Takes out all that are overdue, as one slow frame may pass several. They aren't counted as
    // judgements: FadeOut finds them as `total` less the hits.
    while (queue->DequeueIf(overdue, missed))
        ReactToMissedAnswer(missed);
}

void VezeVovEvodeScript::ReactToMissedAnswer(float response) {
    if (response != kQuietMissA && response != kQuietMissB) Put(wren, vve::Wren::Angry);
}

std::shared_ptr<BeatQueue> VezeVovEvodeScript::ResponseQueue() const {
    std::lock_guard lock(responseQueueLock_);
    return responseQueue_;
}

void VezeVovEvodeScript::Count(Judgement judgement) {
    auto it = judgements.find(judgement);
    if (it != judgements.end()) it->second.fetch_add(1);
}

std::map<Judgement, int32_t> VezeVovEvodeScript::Judgements() const {
    std::map<Judgement, int32_t> counts;
    for (const auto& [judgement, count] : judgements)
        counts[judgement] = count.load();
    return counts;
}

// --- Reactions

StepRoutine VezeVovEvodeScript::Hit(float target, Judgement judgement, float signedDelta) {
    const bool bubble = CanaryBubbleFor(target);
    if (Clean(judgement)) {
        // Up to NextFrame this runs within the press, so it only plays sounds and reads the
        // bubble's atomic flag.
        Play(responseSound);
        if (bubble) {
            const bool open = canaryBubble != nullptr && canaryBubble->IsVisible();
            Play(open ? bubbleChangeCanarySound : bubbleAppearCanarySound);
        }
    } else {
        Play(judgement == Judgement::Almost ? almostSound : missSound);
        if (bubble) {
            Play(bubbleAppearCanarySound);
            Play(bubbleRumbleSound);
        }
    }
    co_await NextFrame{};

    const auto found = beatToIndex.find(target);
    const int32_t index = found != beatToIndex.end() ? found->second : -1;
    if (bubble && canaryBubble != nullptr) {
        // Needs the judgements ordered from worst to best: an Almost still gets its picture,
        // anything below it the screech.
        if (judgement >= Judgement::Almost) {
            ShowCanaryPicture(target, index);
        } else {
            canaryBubble->ShowBad();
        }
    }
    if (Clean(judgement)) {
        if (judgement == Judgement::Perfect) {
            Put(canary, vve::Canary::Tweet);
        } else {
            Put(canary, vve::Canary::Hit);
        }
        ReactToCleanAnswer(target, index);
    } else {
        badTweet = true;
        // A bad press takes back the final pose, even one that follows a clean last answer.
        hitLast = false;
        if (judgement == Judgement::Almost) {
            Put(canary, vve::Canary::Almost);
        } else {
            Put(canary, vve::Canary::Choke);
        }
        if (canaryBubble != nullptr) canaryBubble->Jiggle();
        if (judgement != Judgement::Almost) {
            Put(wren, vve::Wren::Angry);
        } else if (target != kQuietMissA) {
            Put(wren, vve::Wren::Confused);
        }
        // Negative is early: 0.55 seconds early at 110 bpm is -0.55 / 60 * 110, about -1, and so a
        // mistake.
        const float beats = signedDelta / 60 * jukebox->bpm;
        // About one beat early: for a tweet, on the wren's second note.
        if (beats > -4.0f / 3 && beats < -2.0f / 3) ++mistakes;
    }

    if (isTutorial && Clean(judgement) && !badTweet) {
        SetRemaining(remaining - 1);
        if (tutorialNumber != nullptr) {
            if (auto* animator = tutorialNumber->Object()->GetComponent<AnimatorComponent>())
                AnimatorExtensions::SetState(*animator, TutorialNumber::Update);
        }
        if (remaining <= 0) {
            // With `done_` set no further press or miss is handled; `complete_` tells this end
            // from a failed attempt, which sets only `done_`.
            done_ = true;
            complete_ = true;
            if (const std::shared_ptr<BeatQueue> queue = ResponseQueue()) queue->Clear();
            scheduler->Schedule(jukebox->CurrentBeat() + 1, this,
                                [this] { Put(tutorialCanvas, TutorialCanvas::FadeOut); });
        }
    }
}

void VezeVovEvodeScript::ShowCanaryPicture(float, int32_t index) {
    // 16 - 12 is the four cues without a bubble: the stage's answer at 35 has index 4 and gets
    // picture 0, the same as the wren's, and the last, index 35, gets 31. In the free chat's chart
    // the answer at 90 has index 2, and a trailer gives it 14, as it does the wren at 88.
    if (index >= 0) canaryBubble->ShowNext(isTrailer ? index + 12 : index - 16 + 12);
}

void VezeVovEvodeScript::ReactToCleanAnswer(float target, int32_t index) {
    // On 107 the wren is already singing the next cue, and on 158 its pose waits for 159.
    if (target != kQuietMissA && target != vve::kLastResponse) {
        // Index 7 is picture 3 and index 11 is picture 7, a topic's fourth picture and its second
        // answer, so the giggle falls on these.
        if (index % 4 == 3) {
            Put(wren, vve::Wren::Giggle);
        } else {
            Put(wren, vve::Wren::Happy);
        }
    }
    if (target == vve::kLastResponse) hitLast = true;
}

// --- The end of the stage

bool VezeVovEvodeScript::LeavingScene() const {
    return (transitionManager != nullptr && transitionManager->Leaving()) ||
           LumoSceneManager::Loading(GetApp());
}

StepRoutine VezeVovEvodeScript::FadeOut() {
    // The player left first: the stage is abandoned, nothing is scored or handed over.
    if (LeavingScene()) {
        log::Debug("Not ending the stage on {0}: the scene is already being left", Name());
        quitting = true;
        co_return;
    }
    const std::map<Judgement, int32_t> counts = Judgements();
    const Judge::Totals totals = Judge::ProcessJudgements(counts);
    const auto hits = static_cast<float>(totals.hits);
    const auto misses = static_cast<float>(totals.misses);
    // Stray presses cost a point each, but only beyond the responses left unanswered.
    const float totalScoredMisses = std::max(total - hits, misses);
    // Of 36 answers with 30 hits, 4 misses leave 6 scored misses and no penalty; 9 misses leave 9,
    // and so a penalty of 3.
    const float penalties = totalScoredMisses - (total - hits);
    const StageResult result = ScoreStage(hits, penalties, total, totals.noPlainHits);
    log::Info("Hits: {0}/{1}, Misses: {2}, Penalties: {3} -> Score: {4}", hits, total, misses,
              penalties, result.score);
    JudgementScript::verdict = result.verdict;
    if (hits + misses >= total * kChatterShare) JudgementScript::snark = kChatterRemark;
    quitting = true;

    const double noted = GetApp().Time().time;
    const double beat = jukebox->BeatsToSeconds(1.0);
    while (GetApp().Time().time - noted < beat)
        co_await NextFrame{};

    // The results read the hand-over when they start, which is after the load below begins.
    JudgementScript::SetResults(result.verdict, counts, static_cast<int>(totalScoredMisses));
    if (transitionManager == nullptr) {
        log::Error("VezeVovEvodeScript on {0} has no transition manager", Name());
        co_return;
    }
    // The four beats are about 2.2 seconds at 110 bpm.
    co_await transitionManager->Transition(
        ResultsScene(), static_cast<float>(jukebox->BeatsToSeconds(4.0)), 0.5f, -1);
}

}  // namespace lumo
