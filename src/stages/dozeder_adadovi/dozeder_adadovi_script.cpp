/*
 * Plays the stage against the music clock. Start arms the targets, puts sounds and scene events on
 * their beats and starts the music; Update then starts each target's lead-in ahead of its beat,
 * turns missed targets into empty frames and begins the closing fade when the music is done. A
 * press is judged under pressLock_ and its reactions run as split routines, one step at once and
 * the second in Update. State left by one reaction, such as useAlternate, doKissGag, ballPopped
 * and tripleOkay, decides what later beats and presses do.
 */
#include "stages/dozeder_adadovi/dozeder_adadovi_script.h"

#include "engine/engine.h"
#include "platform/anim/anim.h"
#include "platform/app/app.h"
#include "platform/log/log.h"
#include "progress/progress.h"
#include "scenes/flow/flow.h"
#include "scenes/settings/settings_script.h"
#include "stage/scene_calls.h"
#include "stages/dozeder_adadovi/cat_script.h"
#include "stages/dozeder_adadovi/dozeder_adadovi_states.h"
#include "stages/dozeder_adadovi/photo_script.h"
#include "stages/dozeder_adadovi/sea_routines.h"
#include "stages/dozeder_adadovi/seal_script.h"
#include "timing/timing.h"

#include <cmath>
#include <utility>

namespace lumo {

namespace da = dozeder_adadovi;

namespace {

using scene_calls::Play;
using scene_calls::Put;
using scene_calls::SetVolume;
using scene_calls::SetX;

}  // namespace

DozederAdadoviScript::DozederAdadoviScript(DozederAdadoviSceneData data)
    : DozederAdadoviSceneData(std::move(data)) {}

// --- Lifecycle

void DozederAdadoviScript::Awake() {
    // Just the first three clouds get a speed from kCloudSpeeds; further ones keep the speed they
    // have.
    for (size_t i = 0; i < clouds.size() && i < 3; ++i) {
        if (clouds[i] == nullptr) continue;
        if (auto* a = clouds[i]->GetComponent<AnimatorComponent>())
            a->GetAnimator().SetSpeed(kCloudSpeeds[i]);
    }
    // Stays null when this object carries no scheduler; Start checks for that before using it.
    scheduler = Object()->GetComponent<Scheduler>();
}

void DozederAdadoviScript::Start() {
    if (jukebox == nullptr || scheduler == nullptr || photos.empty()) {
        log::Error(
            "DozederAdadoviScript on {0} is missing its music clock, scheduler or photo frames; "
            "the stage does not start",
            Name());
        // started_ also stays false on this path, so a press that still arrives is dropped in
        // OnButtonDown.
        SetEnabled(false);
        return;
    }
    // Taken before the canoe's scheduled moves begin, so photos can later compare its current
    // place with this starting x.
    boatX = canoe != nullptr ? canoe->Object()->Position().x : 0;

    LumoStudio::SetActionMap(SettingsScript::gameActionMap);
    LumoStudio::SetActionDownCallback([this] { OnButtonDown(); }, Action::Primary, this);

    const da::Chart& chart = da::StageChart();
    // The cues go in before jukebox->Play below, so those close to the start are already scheduled
    // when the music begins.
    ScheduleCues();

    const float startBeat = jukebox->startBeat;
    const std::vector<Target> targets =
        da::StartedTargets(chart, startBeat, singleQueue, multipleQueue);
    // The callback carries its own press time, so presses made through it take the same judging
    // path as the player's. The total returned here is handed to the closing fade.
    total = da::ArmTargets(targets, judge_, pressLock_, autoplay,
                           [this](double currentSecond) { OnButtonDown(currentSecond); });

    StartRoutine(MoveDeck());
    ScheduleSceneEvents();
    // A start inside this span comes after the canoe has set off, so the cat is sent away at once
    // instead of waiting for the event at beat 94. QueueSingle lets it return at kCatBackBeat.
    if (startBeat > 80 && startBeat < da::kCatBackBeat && cat != nullptr) cat->Leave(true);

    Play(oceanSound);
    jukebox->Play();
    if (cameraScript != nullptr) cameraScript->StartRoutine(cameraScript->FadeBetween(0.1f, 0, 1));
    // The sea sound fades in just when no start beat was set; a start part-way through leaves its
    // volume alone.
    if (startBeat == JukeboxScript::kNotSet) StartRoutine(FadeOcean(3, false));
    started_ = true;
}

// Gives the jukebox each target's sounds: the lead-in cue kLeadInBeats early and the bounce on the
// beat. Sounds that are null are skipped. The plain bounce leaves out kKissBeat, because
// duplicateBounceSound covers it and two bounces would sound together.
void DozederAdadoviScript::ScheduleCues() {
    const da::Chart& chart = da::StageChart();
    for (float b : chart.singles) {
        if (bubbleSound != nullptr) jukebox->Schedule(*bubbleSound, b - da::kLeadInBeats);
        if (bounceSound != nullptr && b != da::kKissBeat) jukebox->Schedule(*bounceSound, b);
    }
    // Both play at the kiss; the kiss gag swaps their volumes, so exactly one is heard.
    SetVolume(kissSound, 0);
    SetVolume(duplicateBounceSound, 1);
    if (kissSound != nullptr) jukebox->Schedule(*kissSound, da::kKissBeat);
    if (duplicateBounceSound != nullptr) jukebox->Schedule(*duplicateBounceSound, da::kKissBeat);
    for (float b : chart.triples) {
        for (LumoSound* cue : {tripleBubbleSound, tripleShotSound, doubleBellSound}) {
            if (cue != nullptr) jukebox->Schedule(*cue, b - da::kLeadInBeats);
        }
        if (bounceSound != nullptr) {
            // A triple named by beat b bounces on three successive beats: b = 40 gives 40, 41 and
            // 42.
            for (int i = 0; i < 3; ++i)
                jukebox->Schedule(*bounceSound, b + i);
        }
    }
}

// Puts the moves that don't depend on a press on fixed beats. The cat's conditions are tested when
// the beat arrives, not here, since presses change useAlternate in between.
void DozederAdadoviScript::ScheduleSceneEvents() {
    scheduler->Schedule(
        0, this, [this] { Put(canoe, da::Canoe::Float); }, true);
    scheduler->Schedule(80, this, [this] { Put(canoe, da::Canoe::Leave); });
    scheduler->Schedule(94, this, [this] {
        if (cat != nullptr) cat->Leave(true);
    });
    scheduler->Schedule(96, this, [this] { Put(canoe, da::Canoe::Return); });
    scheduler->Schedule(112, this, [this] { Put(ring, da::Ring::Sail); });
    scheduler->Schedule(159, this, [this] {
        if (cat != nullptr && cat->useAlternate) Put(cat->animator, da::Cat::Duck);
    });
    // Ends the alternate cat if no photo has done so by now; the duck one beat earlier prepares
    // this return. When Take has already cleared useAlternate, both events do nothing.
    scheduler->Schedule(160, this, [this] {
        if (cat != nullptr && cat->useAlternate) {
            cat->useAlternate = false;
            Put(cat->animator, da::Cat::Return);
        }
    });
}

void DozederAdadoviScript::Update() {
    if (!started_) return;
    if (LumoStudio::GetActionDown(Action::Quit))
        LumoSceneManager::LoadScene(GetApp(), SceneKey::StageSelect, false);

    // Second steps of what presses and the frame before set off.
    StepRoutine routine;
    // The queue is emptied before anything is resumed, so steps pushed while these run, or later
    // in this Update, wait for the next one. That gives the one-frame gap the routines ask for.
    std::vector<StepRoutine> due;
    while (secondSteps.TryPop(routine))
        due.push_back(std::move(routine));
    for (StepRoutine& r : due) {
        if (r.Resume()) log::Error("Coroutine yielded a second time");
        if (auto error = r.Error()) log::Error("Routine failed: {0}", DescribeError(error));
    }

    const float beat = jukebox->CurrentBeat();
    // Popping the front makes each lead-in start once. At most one single starts per frame; a
    // second one already due follows in the next.
    if (!singleQueue.empty() && beat >= singleQueue.front() - da::kLeadInBeats) {
        const float t = singleQueue.front();
        singleQueue.pop_front();
        if (cat != nullptr) StartRoutine(cat->Ready(t, false, false));
        StartRoutine(QueueSingle(t));
    }
    if (!multipleQueue.empty() && beat >= multipleQueue.front() - da::kLeadInBeats) {
        const float t = multipleQueue.front();
        multipleQueue.pop_front();
        if (cat != nullptr) StartRoutine(cat->Ready(t, true, t == da::kLastTripleBeat));
        StartRoutine(QueueMultiple(t));
    }

    // Bounces that passed unphotographed show an empty frame.
    while (std::optional<Target> missed = da::TakeMissed(judge_, pressLock_, *jukebox)) {
        // A miss is found inside Update, so the photo's background is matched at once rather than
        // queued as for a press.
        if (PhotoScript* photo = GetPhoto(true))
            RunSplitRoutine(photo->Miss(missed->beat, missed->index));
        // A nonzero index marks a target within a triple, and one miss there spoils the whole
        // triple.
        if (missed->index != 0) tripleOkay = false;
    }

    // fadeOutStarted_ keeps the fade from being started again on each later frame in which the
    // music is still done.
    if (jukebox->Done() && !quitting && !fadeOutStarted_) {
        fadeOutStarted_ = true;
        StartRoutine(FadeOut());
    }
}

// --- Input

void DozederAdadoviScript::OnButtonDown() {
    if (jukebox != nullptr) OnButtonDown(jukebox->PressSecond());
}

// Judges a press at the given second, then starts the reactions of cat, camera and photo. The gag
// is chosen first, from the scene as it was before this press changed it.
void DozederAdadoviScript::OnButtonDown(double currentSecond) {
    if (!started_) return;
    da::ShotJudge::Press press;
    {
        // The lock covers the judging alone. It is released before GetPhoto, which passes the same
        // lock on to da::TakeNextPhoto.
        std::lock_guard lock(pressLock_);
        press = judge_.Judge(*jukebox, currentSecond,
                             [this](float b) { return cat != nullptr && cat->IsReadyFor(b); });
    }
    if (press.ignored) return;

    da::ShotJudge::Scene scene;
    // This snapshot must come before the reactions: the sandwich sets sandwichHit below, and the
    // first step of Take can set ballPopped. Read later, the press would see its own effects.
    scene.sealIsCat = seal != nullptr && seal->IsCat();
    scene.catReady = cat != nullptr && cat->IsReady();
    scene.catHidden = cat != nullptr && cat->hidden;
    scene.catUseAlternate = cat != nullptr && cat->useAlternate;
    scene.ballPopped = ballPopped;
    scene.sandwichHit = sandwichHit;
    const std::optional<Gag> gag = da::ShotJudge::ChooseGag(press, scene);
    const bool tail = isTail(press.reference);
    const int32_t obscureMode = da::ShotJudge::ObscureMode(press, scene);
    const Judgement j = press.judgement;

    if (gag == Gag::Sandwich) {
        Play(snatchSound);
        sandwichHit = true;
        RunSplitRoutine(DelayedBoat());
    }
    // Must precede photo->Show, which receives tripleOkay, so the photo of the spoiling press
    // already counts as part of a spoiled triple.
    if (j <= Judgement::Almost && press.index != 0) tripleOkay = false;
    if (cat != nullptr) RunSplitRoutine(cat->Take(j));
    // A bad press during a triple makes no photo.
    if ((j == Judgement::Bad || j == Judgement::Miss) && press.index != 0) return;
    // A negative delta is early here and a positive one is late in the photo's call below; a delta
    // of exactly zero is neither.
    RunSplitRoutine(Take(press.target, press.Hit(), press.taken, j, press.delta < 0));
    if (PhotoScript* photo = GetPhoto(false)) {
        RunSplitRoutine(photo->Show(press.target, j, press.delta > 0, gag, tail, press.index,
                                    obscureMode, canoe != nullptr ? canoe->Object() : nullptr,
                                    boatX, tripleOkay));
    }
}

// Runs the routine up to its first yield on the caller's thread and leaves the rest to Update. The
// yielded request is taken and dropped, because the wait for the next Update stands in for it.
// Routines given to this must yield exactly once.
void DozederAdadoviScript::RunSplitRoutine(StepRoutine routine) {
    if (!routine.Resume()) {
        if (auto error = routine.Error()) log::Error("Routine failed: {0}", DescribeError(error));
        log::Error("Coroutine did not yield");
    } else {
        routine.TakeRequest();
    }
    secondSteps.Push(std::move(routine));
}

// Returns a copy made under the lock, so the caller can read the counts while presses go on being
// judged.
std::map<Judgement, int32_t> DozederAdadoviScript::Judgements() const {
    std::lock_guard lock(pressLock_);
    return judge_.judgements;
}

DozederAdadoviScript::Target DozederAdadoviScript::TargetHead() const {
    std::lock_guard lock(pressLock_);
    return judge_.Head();
}

DozederAdadoviScript::Target DozederAdadoviScript::AlmostHead() const {
    std::lock_guard lock(pressLock_);
    return judge_.AlmostHead();
}

// --- Reactions

StepRoutine DozederAdadoviScript::Take(float target, bool hit, bool taken, Judgement judgement,
                                       bool early) {
    // Sound and flag belong to the first step, so the pop is heard with the press and the next
    // press already finds ballPopped set. The visible changes follow after the yield.
    const bool popped = hit && target == da::kPopBeat;
    if (popped) {
        Play(popSound);
        ballPopped = true;
    }
    co_await NextFrame{};

    if (SettingsScript::ScreenFlash()) Put(shutter, da::Shutter::Take);
    // The reach is kept in beats and converted to seconds for IsWithin; at 120 beats per minute,
    // one beat would be 0.5 seconds.
    const float reach = static_cast<float>(jukebox->BeatsToSeconds(da::kSwitchReachBeats));
    // The first branch that matches wins, so a press makes at most one of these changes. A press
    // aimed at kKissBeat must be taken to try the return, while one aimed at another beat need not
    // be. TryReturn is asked last, after the cheaper conditions hold.
    if ((taken || target != da::kKissBeat) && cat != nullptr && cat->TryReturn()) {
        if (target != da::kKissBeat) Play(teleportSound);
        Put(ring, da::Ring::Empty);
        Put(ballCat, da::BallCat::Idle);
    } else if (cat != nullptr && cat->IsReady() && !cat->useAlternate &&
               jukebox->IsWithin(da::kSeaLionBeat, reach) &&
               (taken || target != da::kSeaLionBeat)) {
        Play(seaLionSwitchSound);
        // Remembered beyond this press: it makes the seal jump as the cat at kCatJumpBeat and
        // enables the scheduled duck and return at beats 159 and 160.
        cat->useAlternate = true;
        if (seal != nullptr) seal->Hide();
    } else if (cat != nullptr && cat->useAlternate &&
               ((taken && target == da::kCatJumpBeat) ||
                jukebox->CurrentBeat() > da::kCatJumpBeat)) {
        // Reached by a taken photo at kCatJumpBeat, or by a later press while the alternate cat is
        // still out.
        Play(catSwitchSound);
        cat->useAlternate = false;
        if (seal != nullptr) seal->Hide();
    } else if (cat != nullptr && cat->IsReady() && !cat->hidden && !cat->useAlternate &&
               jukebox->IsWithin(da::kKissArmBeat, reach)) {
        cat->Leave(false);
        // Both sounds are already scheduled for kKissBeat, so swapping volumes changes which is
        // heard without touching the schedule. doKissGag must be set before QueueSingle reads it,
        // one beat ahead of the kiss.
        SetVolume(kissSound, 1);
        SetVolume(duplicateBounceSound, 0);
        doKissGag = true;
    } else if (popped) {
        if (sealEnd != nullptr) {
            sealEnd->SetActive(true);
            Put(sealEnd->GetComponent<AnimatorComponent>(), da::SealEnd::Show);
        }
        if (seal != nullptr) seal->Hide();
        // Both balls go, since either may still be in flight. Their scheduled calls are dropped
        // too, or a later one could act on a hidden ball.
        for (BallScript* b : {ball, ball2}) {
            if (b == nullptr) continue;
            b->Hide();
            scheduler->DescheduleAll(b);
        }
        if (splash != nullptr) splash->Show(false);
    }
    if (taken) {
        SealScript* hidden = isTail(target) ? seal2 : seal;
        if (hidden != nullptr) hidden->Hide();
    }
    // Skipped at the kiss, where ballCat may bounce in the ball's place, and after a pop, which
    // has hidden the balls.
    if (target != da::kKissBeat && !popped && ball != nullptr)
        ball->CorrectAnimation(target, judgement, early);
}

StepRoutine DozederAdadoviScript::DelayedBoat() {
    co_await NextFrame{};
    Put(ring, da::Ring::Surprise);
}

StepRoutine DozederAdadoviScript::QueueMatchPhoto(PhotoScript* photo) {
    // The background is copied when Update resumes this, so the photo shows the scene of that
    // frame rather than of the press itself.
    co_await NextFrame{};
    MatchPhoto(photo);
}

// --- Lead-ins

StepRoutine DozederAdadoviScript::QueueSingle(float t) {
    // Bubbles show at once and the jump waits until one beat before the target: for t = 40, the
    // seal and ball start at beat 39.
    Put(bubbles, da::Bubbles::Show);
    while (jukebox->CurrentBeat() < t - 1)
        co_await NextFrame{};
    if ((t == da::kCatBackBeat || t == da::kKissBeat) && cat != nullptr) cat->SetShouldReturn(true);
    SealScript* jumper = t == da::kSeal2SingleBeat ? seal2 : seal;
    if (jumper != nullptr) {
        // The costume is set for each jump, even to false, so a cat left from an earlier jump
        // doesn't carry over.
        jumper->SetCat(cat != nullptr && cat->useAlternate && t == da::kCatJumpBeat);
        jumper->Jump(false, true);
    }
    // The two balls take turns, so the previous bounce can finish on ball2 while a new one starts.
    // From here on ball means the newest one, which Take corrects.
    std::swap(ball, ball2);
    // The ball's single bounce lands on the spot of the seal that jumps.
    if (ball != nullptr && jumper != nullptr)
        SetX(ball->Object(), jumper->Object()->LocalPosition().x);
    if (t == da::kKissBeat && doKissGag) {
        Put(ballCat, da::BallCat::Bounce);
    } else if (ball != nullptr) {
        ball->Bounce(false, false, t);
    }
}

// Leads in a triple with two seals taking turns, each jump one beat before its bounce. For t = 40,
// seal jumps at 39, seal2 at 40 and seal again at 41, for the bounces at 40, 41 and 42.
StepRoutine DozederAdadoviScript::QueueMultiple(float t) {
    Put(bubbles, da::Bubbles::Show);
    while (jukebox->CurrentBeat() < t - 1)
        co_await NextFrame{};
    if (seal != nullptr) {
        seal->SetCat(false);
        seal->Jump(false, true);
    }
    const bool final = t == da::kLastTripleBeat;
    scheduler->Schedule(t, this, [this] {
        if (seal2 != nullptr) seal2->Jump(false, false);
    });
    // final is captured by value because this routine has ended by the time the scheduler makes
    // the call.
    scheduler->Schedule(t + 1, this, [this, final] {
        if (seal != nullptr) seal->Jump(final, false);
    });
    std::swap(ball, ball2);
    if (ball != nullptr && seal != nullptr) SetX(ball->Object(), seal->Object()->LocalPosition().x);
    if (ball != nullptr) ball->Bounce(true, final, t);
    // Each triple starts out unspoiled; a poor press or a miss on one of its targets clears this
    // again.
    tripleOkay = true;
}

StepRoutine DozederAdadoviScript::MoveDeck() {
    return da::MoveDeck(*jukebox, water, deck, da::kInputStartBeat, da::kDeckUpBeat);
}

// --- Photos

PhotoScript* DozederAdadoviScript::GetPhoto(bool matchNow) {
    // Gives null when no photo is to be had, and callers then skip the photo while the other
    // reactions still run.
    PhotoScript* photo = da::TakeNextPhoto(photos, photoIndex_, pressLock_);
    if (photo == nullptr) return nullptr;
    if (matchNow) {
        MatchPhoto(photo);
    } else {
        RunSplitRoutine(QueueMatchPhoto(photo));
    }
    return photo;
}

void DozederAdadoviScript::MatchPhoto(PhotoScript* photo) {
    da::MatchBackground(*this, photo);
}

// Copies the scene's present look into a photo: splash sprites, cloud and boat positions, sparkle
// colours. Lists are paired by index up to the shorter one, and null entries on either side are
// skipped. Positions are local, so they hold under the photo's own parent.
void da::MatchBackground(const DozederAdadoviSceneData& scene, PhotoScript* photo) {
    if (photo == nullptr) return;
    if (scene.splashFront != nullptr && photo->splashFront != nullptr)
        photo->splashFront->SetSprite(scene.splashFront->GetSprite());
    if (scene.splashBack != nullptr && photo->splashBack != nullptr)
        photo->splashBack->SetSprite(scene.splashBack->GetSprite());
    if (scene.splashMask != nullptr && photo->splashMask != nullptr)
        photo->splashMask->SetSprite(scene.splashMask->GetSprite());
    for (size_t i = 0; i < scene.clouds.size() && i < photo->clouds.size(); ++i) {
        if (scene.clouds[i] != nullptr && photo->clouds[i] != nullptr)
            photo->clouds[i]->SetLocalPosition(scene.clouds[i]->LocalPosition());
    }
    for (size_t i = 0; i < scene.boats.size() && i < photo->boats.size(); ++i) {
        if (scene.boats[i] != nullptr && photo->boats[i] != nullptr)
            photo->boats[i]->SetLocalPosition(scene.boats[i]->LocalPosition());
    }
    for (size_t i = 0; i < scene.sparkles.size() && i < photo->sparkles.size(); ++i) {
        if (scene.sparkles[i] != nullptr && photo->sparkles[i] != nullptr)
            photo->sparkles[i]->SetColor(scene.sparkles[i]->GetColor());
    }
}

// --- The end

StepRoutine DozederAdadoviScript::FadeOut() {
    // The counts are passed as a call rather than a finished map, so they are read when
    // da::FadeOut asks for them, not when the fade is set up.
    return da::FadeOut(
        *this, *this,
        {[this] { return Judgements(); }, total, SceneKey::DozederAdadoviJudgement, &quitting});
}

StepRoutine DozederAdadoviScript::FadeOcean(float duration, bool fadeOut) {
    return da::FadeOcean(GetApp(), oceanSound, duration, fadeOut);
}

void DozederAdadoviScript::Quit(SceneKey scene) {
    LumoSceneManager::LoadScene(GetApp(), scene, false);
}

}  // namespace lumo
