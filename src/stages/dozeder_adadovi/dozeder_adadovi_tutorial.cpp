/*
 * Runs practice attempts: Begin clears the previous attempt, schedules sounds and failure checks,
 * arms the judge and starts the music. From then on Update starts each lead-in ahead of its
 * target, and a press is judged at once while its visible effects wait in secondSteps for the next
 * Update. Counting happens in the second step of Take, which ends the attempt when nothing
 * remains. The judge, the photo index and the tail beats are shared with the press thread and need
 * pressLock_; done_ gates both Update and the presses.
 */
#include "stages/dozeder_adadovi/dozeder_adadovi_tutorial.h"

#include "engine/engine.h"
#include "platform/anim/anim.h"
#include "platform/app/app.h"
#include "platform/log/log.h"
#include "platform/text/text.h"
#include "scenes/flow/flow.h"
#include "scenes/settings/settings_script.h"
#include "stage/overlay_states.h"
#include "stage/scene_calls.h"
#include "stages/dozeder_adadovi/cat_script.h"
#include "stages/dozeder_adadovi/dozeder_adadovi_states.h"
#include "stages/dozeder_adadovi/photo_script.h"
#include "stages/dozeder_adadovi/sea_routines.h"
#include "stages/dozeder_adadovi/seal_script.h"
#include "timing/timing.h"

#include <limits>
#include <string>
#include <utility>

namespace lumo {

namespace da = dozeder_adadovi;

namespace {

using scene_calls::Put;
using scene_calls::SetSpeed;
using scene_calls::SetX;

template <class State>
void PutOn(TextLabel* label, State state) {
    if (label != nullptr) Put(label->Object()->GetComponent<AnimatorComponent>(), state);
}

}  // namespace

// The exercises are function-local statics, so the returned reference stays valid after the call.
const da::TutorialExercise& da::TutorialFor(int32_t count) {
    // Ten bounces, four beats apart. Each check fails a run that can no longer be won: at beat 39
    // only 42 and 46 are left, so more than 2 to go is hopeless, and at 43 only 46 is left.
    static const TutorialExercise singles{
        {{10, 14, 18, 22, 26, 30, 34, 38, 42, 46}, {}}, 47, {{39, 2}, {43, 1}}};
    // Each beat listed is the first of three, so the triple at 26 ends at 28. At beat 29 only the
    // triples at 34 and 42 are left, and at 37 only the one at 42.
    static const TutorialExercise triples{{{}, {10, 18, 26, 34, 42}}, 47, {{29, 2}, {37, 1}}};
    return count == 1 ? triples : singles;
}

DozederAdadoviTutorial::DozederAdadoviTutorial(Data data)
    : DozederAdadoviSceneData(std::move(data.scene)),
      tutorialCanvas(data.tutorialCanvas),
      tutorialText(data.tutorialText),
      tutorialNumber(data.tutorialNumber),
      isTrailer(data.isTrailer) {}

// --- Lifecycle

void DozederAdadoviTutorial::Awake() {
    scheduler = Object()->GetComponent<Scheduler>();
    // Keeps Update and OnButtonDown idle until Begin opens an attempt.
    done_ = true;
    // Practice photos show the bay without clouds or boats.
    for (PhotoScript* photo : photos) {
        if (photo == nullptr) continue;
        for (SceneObject* o : photo->clouds)
            if (o != nullptr) o->SetActive(false);
        for (SceneObject* o : photo->boats)
            if (o != nullptr) o->SetActive(false);
    }
}

void DozederAdadoviTutorial::Start() {
    if (jukebox == nullptr || scheduler == nullptr || photos.empty()) {
        log::Error(
            "DozederAdadoviTutorial on {0} is missing its music clock, scheduler or photo frames; "
            "no attempt can start",
            Name());
        // Begin tests Enabled() first, so after this it never reaches the missing pointers.
        SetEnabled(false);
        return;
    }
    Put(canoe, da::Canoe::Float);
    // Ties animation speed to the music: 120 bpm gives speed 1, 240 gives 2.
    const float speed = jukebox->bpm / 120;
    SetSpeed(cat != nullptr ? cat->animator : nullptr, speed);
    for (SealScript* s : {seal, seal2})
        if (s != nullptr) SetSpeed(s->animator, speed);
    for (BallScript* b : {ball, ball2})
        if (b != nullptr) SetSpeed(b->animator, speed);
    SetSpeed(bubbles, speed);
    SetRemaining(kGoal);
}

void DozederAdadoviTutorial::SetRemaining(int32_t value) {
    remaining_ = value;
    if (tutorialNumber != nullptr) tutorialNumber->SetText(std::to_string(value));
}

// --- Attempts

void DozederAdadoviTutorial::Begin(int32_t count) {
    if (!Enabled()) return;
    // Whatever the last attempt left running or scheduled belongs to its music, not to this.
    StopAllRoutines();
    scheduler->DescheduleAll();
    if (cat != nullptr) cat->Reset();
    {
        // Dropped without being resumed; a leftover Take could otherwise lower the new attempt's
        // count.
        StepRoutine stale;
        while (secondSteps.TryPop(stale)) {
        }
    }

    done_ = false;
    complete_ = false;
    extraHits_ = 0;
    {
        std::lock_guard lock(pressLock_);
        tails_.clear();
    }
    if (!isTrailer) Put(tutorialCanvas, TutorialCanvas::Idle);

    LumoStudio::SetActionMap(SettingsScript::gameActionMap);
    LumoStudio::SetActionDownCallback([this] { OnButtonDown(); }, Action::Primary, this);

    const da::TutorialExercise& exercise = da::TutorialFor(count);
    SetRemaining(kGoal);
    endBeat = exercise.endBeat;
    triple_ = count == 1;
    if (tutorialText != nullptr)
        tutorialText->SetText(triple_ ? kTripleInstruction : kSingleInstruction);
    for (const da::TutorialExercise::Check& check : exercise.checks) {
        const int32_t most = check.remaining;
        // The limit is captured by value, while remaining_ is read when the beat arrives.
        scheduler->Schedule(check.beat, this, [this, most] {
            if (remaining_ > most) Fail();
        });
    }
    ScheduleCues(exercise.chart);

    const float startBeat = jukebox->startBeat;
    const std::vector<Target> targets =
        da::StartedTargets(exercise.chart, startBeat, singleQueue, multipleQueue);
    total = da::ArmTargets(targets, judge_, pressLock_, autoplay,
                           [this](double currentSecond) { OnButtonDown(currentSecond); });
    // Comes last, so that sounds, checks and targets are all in place before the music moves.
    jukebox->Play();
}

void DozederAdadoviTutorial::ScheduleCues(const da::Chart& chart) {
    for (float b : chart.singles) {
        if (bubbleSound != nullptr) jukebox->Schedule(*bubbleSound, b - da::kLeadInBeats);
        if (bounceSound != nullptr) jukebox->Schedule(*bounceSound, b);
    }
    // A triple at 10 plays its three announcing sounds together at 10 - kLeadInBeats, then bounces
    // at 10, 11 and 12.
    for (float b : chart.triples) {
        for (LumoSound* cue : {tripleBubbleSound, tripleShotSound, doubleBellSound}) {
            if (cue != nullptr) jukebox->Schedule(*cue, b - da::kLeadInBeats);
        }
        if (bounceSound != nullptr) {
            for (int i = 0; i < 3; ++i)
                jukebox->Schedule(*bounceSound, b + static_cast<float>(i));
        }
    }
}

// Leaves complete_ false, which is how a failed attempt differs from a won one once Done() is
// true.
void DozederAdadoviTutorial::Fail() {
    if (!done_) log::Info("Tutorial attempt ended early with {0} still to go", remaining_);
    done_ = true;
}

void DozederAdadoviTutorial::Quit() {
    LumoSceneManager::LoadScene(GetApp(), SceneKey::DozederAdadovi, false);
}

// --- Frame step

void DozederAdadoviTutorial::Update() {
    if (done_) return;
    if (jukebox->CurrentBeat() >= endBeat || jukebox->Done()) {
        done_ = true;
        return;
    }
    if (LumoStudio::GetActionDown(Action::Quit)) {
        Quit();
        return;
    }
    // Runs before the lead-ins are looked at, so a shot that wins the attempt empties their queues
    // in time to stop one due this same frame.
    RunSecondSteps();

    const float beat = jukebox->CurrentBeat();
    // Starts at most one single per frame; the target is popped first so that it cannot start
    // twice.
    if (!singleQueue.empty() && beat >= singleQueue.front() - da::kLeadInBeats) {
        const float t = singleQueue.front();
        singleQueue.pop_front();
        if (cat != nullptr) StartRoutine(cat->Ready(t, false, false));
        StartRoutine(QueueSingle(t));
    }
    if (!multipleQueue.empty() && beat >= multipleQueue.front() - da::kLeadInBeats) {
        const float t = multipleQueue.front();
        multipleQueue.pop_front();
        if (cat != nullptr) StartRoutine(cat->Ready(t, true, false));
        StartRoutine(QueueMultiple(t));
    }
    ShowMisses();
}

void DozederAdadoviTutorial::RunSecondSteps() {
    // All of them, also those queued after a step that ends the attempt.
    StepRoutine routine;
    // Emptied into a list before any step runs, so steps queued meanwhile wait for the next frame.
    std::vector<StepRoutine> due;
    while (secondSteps.TryPop(routine))
        due.push_back(std::move(routine));
    for (StepRoutine& r : due) {
        // A second step has to finish here. One that yields again is logged and destroyed with the
        // list.
        if (r.Resume()) log::Error("Coroutine yielded a second time");
        if (auto error = r.Error()) log::Error("Routine failed: {0}", DescribeError(error));
    }
}

void DozederAdadoviTutorial::ShowMisses() {
    while (std::optional<Target> missed = da::TakeMissed(judge_, pressLock_, *jukebox)) {
        if (PhotoScript* photo = GetPhoto(true))
            RunSplitRoutine(photo->Miss(missed->beat, missed->index));
        // Index 0 marks a single; missing any bounce of a triple spoils the whole triple.
        if (missed->index != 0) tripleOkay = false;
    }
}

// --- Input

void DozederAdadoviTutorial::OnButtonDown() {
    if (jukebox != nullptr) OnButtonDown(jukebox->PressSecond());
}

void DozederAdadoviTutorial::OnButtonDown(double currentSecond) {
    if (done_ || jukebox == nullptr) return;
    da::ShotJudge::Press press;
    bool tail = false;
    {
        std::lock_guard lock(pressLock_);
        // Practice judges every press, also those before the first bounce.
        press = judge_.Judge(
            *jukebox, currentSecond,
            [this](float b) { return cat != nullptr && cat->IsReadyFor(b); },
            -std::numeric_limits<float>::infinity());
        // Read directly because isTail() would lock pressLock_ again, and a std::mutex cannot be
        // locked twice by one thread.
        tail = tails_.count(press.reference) != 0;
    }
    const Judgement j = press.judgement;
    // Relies on the order of Judgement's values. It must precede Take, whose first step copies the
    // flag, and Show, which receives it.
    if (press.index != 0 && j <= Judgement::Almost) tripleOkay = false;
    if (cat != nullptr) RunSplitRoutine(cat->Take(j));
    // A stray press during a triple is only counted: the photographer reacts, but no frame of the
    // ring is used up.
    if (press.index != 0 && (j == Judgement::Bad || j == Judgement::Miss)) {
        ++extraHits_;
        return;
    }
    RunSplitRoutine(Take(press.target, false, press.taken, j, press.delta < 0, press.index));
    if (PhotoScript* photo = GetPhoto(false)) {
        RunSplitRoutine(photo->Show(press.target, j, press.delta > 0, std::nullopt, tail,
                                    press.index, 0, nullptr, 0, tripleOkay));
    }
}

// Runs the routine up to its first yield on the calling thread. The NextFrame request is taken but
// not acted on, since waiting in secondSteps serves as the delay.
void DozederAdadoviTutorial::RunSplitRoutine(StepRoutine routine) {
    if (!routine.Resume()) {
        if (auto error = routine.Error()) log::Error("Routine failed: {0}", DescribeError(error));
        log::Error("Coroutine did not yield");
    } else {
        routine.TakeRequest();
    }
    secondSteps.Push(std::move(routine));
}

DozederAdadoviTutorial::Target DozederAdadoviTutorial::TargetHead() const {
    std::lock_guard lock(pressLock_);
    return judge_.Head();
}

bool DozederAdadoviTutorial::isTail(float target) const {
    std::lock_guard lock(pressLock_);
    return tails_.count(target) != 0;
}

// --- Reactions

StepRoutine DozederAdadoviTutorial::Take(float target, bool /*hit*/, bool taken,
                                         Judgement judgement, bool early, int32_t index) {
    // As the press saw it: a later press may spoil the next triple before this step runs.
    const bool tripleWasOkay = tripleOkay;
    co_await NextFrame{};

    if (SettingsScript::ScreenFlash()) Put(shutter, da::Shutter::Take);
    if (isTrailer && cat != nullptr && cat->TryReturn()) Put(ballCat, da::BallCat::Idle);
    const bool good = judgement == Judgement::Hit || judgement == Judgement::Perfect;
    if (!isTrailer) {
        if (good) {
            PutOn(tutorialNumber, TutorialNumber::Hit);
            PutOn(tutorialText, TutorialText::Hit);
        }
        // A triple counts once, on its third shot, and only if nothing had spoiled it when that
        // press came. In the singles exercise each Hit or Perfect counts.
        const bool counts = triple_ ? tripleWasOkay && index == 3 : good;
        if (counts && !done_) {
            SetRemaining(remaining_ - 1);
            PutOn(tutorialNumber, TutorialNumber::Update);
            if (remaining_ <= 0) {
                // Set before done_, so a reader that sees the attempt done also sees that it was
                // won.
                complete_ = true;
                done_ = true;
                StopLeadIns();
                // Left to the scheduler because Update does nothing more once done_ is set.
                scheduler->Schedule(target + 1, this,
                                    [this] { Put(tutorialCanvas, TutorialCanvas::FadeOut); });
            }
        }
    }
    if (taken) {
        SealScript* hidden = isTail(target) ? seal2 : seal;
        if (hidden != nullptr) hidden->Hide();
    }
    if (ball != nullptr) ball->CorrectAnimation(target, judgement, early);
}

// Must be called without pressLock_ held. The infinite target gives the judge a head that no beat
// reaches, so the rest of the chart cannot turn into misses.
void DozederAdadoviTutorial::StopLeadIns() {
    singleQueue.clear();
    multipleQueue.clear();
    std::lock_guard lock(pressLock_);
    judge_.targetQueue.clear();
    judge_.targetQueue.push_back({std::numeric_limits<float>::infinity(), 0});
}

StepRoutine DozederAdadoviTutorial::QueueMatchPhoto(PhotoScript* photo) {
    co_await NextFrame{};
    da::MatchBackground(*this, photo);
}

PhotoScript* DozederAdadoviTutorial::GetPhoto(bool matchNow) {
    PhotoScript* photo = da::TakeNextPhoto(photos, photoIndex_, pressLock_);
    if (photo == nullptr) return nullptr;
    if (matchNow) {
        da::MatchBackground(*this, photo);
    } else {
        // Queued before the caller can queue the frame's own second step, because background
        // copying belongs to the main thread.
        RunSplitRoutine(QueueMatchPhoto(photo));
    }
    return photo;
}

// --- Lead-ins

StepRoutine DozederAdadoviTutorial::QueueSingle(float t) {
    Put(bubbles, da::Bubbles::Show);
    while (jukebox->CurrentBeat() < t - 1)
        co_await NextFrame{};
    if (seal != nullptr) {
        seal->SetCat(cat != nullptr && cat->useAlternate);
        seal->Jump(false, true);
    }
    // The two balls take turns, so `ball` is the one in play, which Take then corrects.
    std::swap(ball, ball2);
    if (ball != nullptr && seal != nullptr) SetX(ball->Object(), seal->Object()->LocalPosition().x);
    if (ball != nullptr) ball->Bounce(false, false, t);
}

StepRoutine DozederAdadoviTutorial::QueueMultiple(float t) {
    Put(bubbles, da::Bubbles::Show);
    while (jukebox->CurrentBeat() < t - 1)
        co_await NextFrame{};
    {
        std::lock_guard lock(pressLock_);
        // The middle bounce belongs to seal2. For t = 10, seal jumps at 9, seal2 at 10 and seal
        // again at 11, each one beat before its bounce, so 11 is the tail beat.
        tails_.insert(t + 1);
    }
    if (seal != nullptr) {
        seal->SetCat(false);
        seal->Jump(false, true);
    }
    scheduler->Schedule(t, this, [this] {
        if (seal2 != nullptr) seal2->Jump(false, false);
    });
    scheduler->Schedule(t + 1, this, [this] {
        if (seal != nullptr) seal->Jump(false, false);
    });
    std::swap(ball, ball2);
    if (ball != nullptr && seal != nullptr) SetX(ball->Object(), seal->Object()->LocalPosition().x);
    if (ball != nullptr) ball->Bounce(true, false, t);
    // Gives each triple a fresh start one beat before its first bounce; a miss or weak shot after
    // this clears it until the next triple.
    tripleOkay = true;
}

}  // namespace lumo
