/*
 * Turns the plan of a remix into timed sounds, lead-in routines and judged presses. Begin needs
 * the scheduler and executor that Awake looks up; it builds the plan, queues sounds and routines
 * for its beats, arms the judge and opens the input. After that a press runs through OnButtonDown
 * to Take and a photo, while Update turns bounces nobody pressed for into empty frames and starts
 * the closing fade. Both paths draw on the same row of photo frames, and the plan's beat sets
 * decide which gag or change of photographer goes with a bounce.
 */
#include "remix/dozeder_adadovi_custom_script.h"

#include "engine/engine.h"
#include "platform/anim/anim.h"
#include "platform/app/app.h"
#include "platform/gfx/gfx.h"
#include "platform/log/log.h"
#include "progress/progress.h"
#include "remix/riq_loader.h"
#include "scenes/flow/flow.h"
#include "scenes/settings/settings_script.h"
#include "stage/scene_calls.h"
#include "stages/dozeder_adadovi/cat_script.h"
#include "stages/dozeder_adadovi/dozeder_adadovi_states.h"
#include "stages/dozeder_adadovi/photo_script.h"
#include "stages/dozeder_adadovi/sea_routines.h"
#include "stages/dozeder_adadovi/seal_script.h"
#include "timing/timing.h"

#include <algorithm>
#include <limits>
#include <utility>

namespace lumo {

namespace da = dozeder_adadovi;
using Photographer = da::Photographer;

namespace {

using scene_calls::Play;
using scene_calls::Put;
using scene_calls::SetSpeed;
using scene_calls::SetVolume;
using scene_calls::SetX;

}  // namespace

// The scene references go to the base as a slice of the Data, while the remix's own sounds are
// copied one by one, so a sound added to Data needs a line here as well.
DozederAdadoviCustomScript::DozederAdadoviCustomScript(Data d)
    : DozederAdadoviSceneData(static_cast<const DozederAdadoviSceneData&>(d)),
      bubble1Sound(d.bubble1Sound),
      bubble2Sound(d.bubble2Sound),
      bubble3SplashSound(d.bubble3SplashSound),
      bubbleWhooshLayerSound(d.bubbleWhooshLayerSound),
      catTurnSound(d.catTurnSound),
      sealSurfaceSound(d.sealSurfaceSound),
      bellSound(d.bellSound),
      isCustom(d.isCustom) {}

// --- Lifecycle

void DozederAdadoviCustomScript::Awake() {
    // At most three clouds get a speed, however long the list is. An empty slot is skipped without
    // moving the later clouds to another speed.
    for (size_t i = 0; i < clouds.size() && i < 3; ++i) {
        if (clouds[i] == nullptr) continue;
        if (auto* a = clouds[i]->GetComponent<AnimatorComponent>())
            a->GetAnimator().SetSpeed(DozederAdadoviScript::kCloudSpeeds[i]);
    }
    scheduler = Object()->GetComponent<Scheduler>();
    executor = Object()->GetComponent<ExecutorScript>();
}

void DozederAdadoviCustomScript::Start() {
    // Nothing shows until the remix begins.
    if (isCustom) SetCameraOn(false);
}

void DozederAdadoviCustomScript::SetCameraOn(bool on) {
    if (cameraScript == nullptr) return;
    if (auto* camera = cameraScript->Object()->GetComponent<lumo::Camera>()) camera->SetEnabled(on);
}

// Converts a length of time, not a position in the song: at 120 beats a minute the splash lead of
// 0.125 seconds is 0.25 beats and the whoosh lead of 0.44 seconds is 0.88.
double DozederAdadoviCustomScript::SecondsToBeats(double seconds) const {
    return seconds * jukebox->bpm / 60;
}

void DozederAdadoviCustomScript::SetAnimationSpeeds(float speed) {
    for (BallScript* b : {ball, ball2}) {
        if (b != nullptr) SetSpeed(b->animator, speed);
    }
    for (SealScript* s : {seal, seal2}) {
        if (s != nullptr) SetSpeed(s->animator, speed);
    }
    SetSpeed(ballCat, speed);
    if (cat != nullptr) {
        SetSpeed(cat->animator, speed);
        SetSpeed(cat->bangs, speed);
    }
    SetSpeed(canoe, speed);
    SetSpeed(ring, speed);
}

// --- Begin

void DozederAdadoviCustomScript::Begin() {
    if (jukebox == nullptr || scheduler == nullptr || executor == nullptr || photos.empty()) {
        log::Error(
            "DozederAdadoviCustomScript on {0} is missing its music clock, scheduler, executor "
            "or photo frames; the remix does not start",
            Name());
        return;
    }
    // The stage's animations are timed for 120 beats a minute.
    SetAnimationSpeeds(jukebox->bpm / 120);
    // Taken before the canoe's Float animation is scheduled; each photo of a press receives this x
    // beside the canoe itself.
    boatX = canoe != nullptr ? canoe->Object()->Position().x : 0;
    LumoStudio::SetActionMap(SettingsScript::gameActionMap);
    // Presses can arrive from here on, while the plan is not there yet. OnButtonDown drops them
    // until begun_ is set, also when Begin gives up below.
    LumoStudio::SetActionDownCallback([this] { OnButtonDown(); }, Action::Primary, this);

    if (isCustom) {
        RiqLoader* loader =
            GetScene() != nullptr ? GetScene()->FindComponent<RiqLoader>(true) : nullptr;
        if (loader == nullptr) {
            log::Error("DozederAdadoviCustomScript on {0} finds no RiqLoader in its scene", Name());
            return;
        }
        std::string error;
        plan_ = remix::PlanDozederAdadoviRemix(loader->remix.entities, &error);
        if (!plan_) {
            // Nothing of it can be played: back to the title screen.
            log::Error("Remix {0} cannot be played: {1}", RiqLoader::path, error);
            LumoSceneManager::LoadScene(GetApp(), SceneKey::Invalid, false);
            return;
        }
        SetCameraOn(true);
    } else {
        // An empty plan, so that code running after begun_ is set can dereference plan_ without a
        // check.
        plan_.emplace();
    }

    // Both play at a kiss beat; the switch to the tripod swaps their volumes for good.
    SetVolume(kissSound, 0);
    SetVolume(duplicateBounceSound, 1);
    for (float b : plan_->singles)
        ScheduleSingle(b);
    for (float b : plan_->triples)
        ScheduleTriple(b);

    std::vector<Target> targets = plan_->Targets();
    const float startBeat = jukebox->startBeat;
    // Relies on the targets being sorted by beat. With a start beat of 16 and targets at 14, 16
    // and 18, the one at 14 is dropped and so cannot count as missed.
    const auto kept = std::find_if(targets.begin(), targets.end(),
                                   [startBeat](const Target& t) { return t.beat >= startBeat; });
    targets.erase(targets.begin(), kept);
    // The total is kept for FadeOut, which gets it together with the judgements. The callback
    // takes the same path as a real press, with the second supplied by the caller.
    total = da::ArmTargets(targets, judge_, pressLock_, autoplay,
                           [this](double currentSecond) { OnButtonDown(currentSecond); });
    scheduler->Schedule(
        0, this, [this] { Put(canoe, da::Canoe::Float); }, true);
    ScheduleEvents();

    Play(oceanSound);
    jukebox->Play();
    if (cameraScript != nullptr) cameraScript->StartRoutine(cameraScript->FadeBetween(0.1f, 0, 1));
    if (startBeat == JukeboxScript::kNotSet) StartRoutine(FadeOcean(3, false));
    // Stays the last step: the press thread loads this atomic before it touches plan_, so an
    // earlier store would let a press read a plan or meet a judge that is still being set up.
    begun_ = true;
}

void DozederAdadoviCustomScript::ScheduleSingle(float b) {
    // The cues count back from the target. For a target at beat 10 and 120 beats a minute, the
    // bubbles sound at 8 and 8.5 and the splash at 8.75, a quarter beat ahead of beat 9.
    if (bubble1Sound != nullptr) jukebox->Schedule(*bubble1Sound, b - 2);
    if (bubble2Sound != nullptr) jukebox->Schedule(*bubble2Sound, b - 1.5);
    if (bubble3SplashSound != nullptr)
        jukebox->Schedule(*bubble3SplashSound, b - 1 - SecondsToBeats(kSplashLeadSeconds));
    scheduler->Schedule(b - da::kLeadInBeats, this, [this, b] {
        if (cat != nullptr) StartRoutine(cat->Ready(b, false, false));
        StartRoutine(QueueSingle(b));
    });
    if (plan_->kissBeats.contains(b)) {
        // Whether the tripod has taken over by this beat depends on presses still to come, so the
        // choice between the two sounds cannot be made while scheduling.
        if (kissSound != nullptr) jukebox->Schedule(*kissSound, b);
        if (duplicateBounceSound != nullptr) jukebox->Schedule(*duplicateBounceSound, b);
    } else if (bounceSound != nullptr) {
        jukebox->Schedule(*bounceSound, b);
    }
}

void DozederAdadoviCustomScript::ScheduleTriple(float b) {
    for (double at : {b - 2.0, b - 1.5}) {
        // The exact comparison holds because `at` comes from the same double expression. A triple
        // at beat 10 gets its bubble, cat turn and bell at 8 and again at 8.5.
        LumoSound* bubble = at == b - 2.0 ? bubble1Sound : bubble2Sound;
        for (LumoSound* cue : {bubble, catTurnSound, bellSound}) {
            if (cue != nullptr) jukebox->Schedule(*cue, at);
        }
    }
    if (bubbleWhooshLayerSound != nullptr)
        jukebox->Schedule(*bubbleWhooshLayerSound, b - 1 - SecondsToBeats(kWhooshLeadSeconds));
    if (bubble3SplashSound != nullptr)
        jukebox->Schedule(*bubble3SplashSound, b - 1 - SecondsToBeats(kSplashLeadSeconds));
    if (sealSurfaceSound != nullptr) jukebox->Schedule(*sealSurfaceSound, b - 1);
    // A pop is filed under the triple's third bounce: a triple that starts at 10 pops when
    // popBeats holds 12.
    const bool willPop = plan_->popBeats.contains(b + 2);
    scheduler->Schedule(b - da::kLeadInBeats, this, [this, b, willPop] {
        if (cat != nullptr) StartRoutine(cat->Ready(b, true, willPop));
        StartRoutine(QueueMultiple(b));
    });
    if (bounceSound != nullptr) {
        for (int i = 0; i < 3; ++i)
            jukebox->Schedule(*bounceSound, b + i);
    }
}

void DozederAdadoviCustomScript::ScheduleEvents() {
    for (const Entity& e : plan_->events) {
        const float beat = e.beat;
        if (e.dataModel == remix::kPanDown) {
            // Started at once, unlike the events below, because the routine is given the start and
            // end beats itself: a pan at 20 with length 4 gets 20 and 24.
            StartRoutine(MoveDeck(beat, beat + e.length));
        } else if (e.dataModel == remix::kBoatLeave) {
            scheduler->Schedule(beat, this, [this] { Put(canoe, da::Canoe::Leave); });
        } else if (e.dataModel == remix::kBoatReturn) {
            scheduler->Schedule(beat, this, [this] { Put(canoe, da::Canoe::Return); });
        } else if (e.dataModel == remix::kSetCharacter) {
            // The values \"cat\", \"seal\" and \"tripod\" are handled elsewhere: the plan files
            // them in its beat sets and QueueSingle picks them up at the matching bounce.
            if (e.StringParameter("text1") == "seagull") {
                scheduler->Schedule(beat, this, [this] {
                    if (cat != nullptr) cat->Switch(Photographer::Seagull);
                });
            }
        } else if (e.dataModel == remix::kFloatieEnter) {
            // Starts the sail alone. The snatch belongs to the beat where the entity ends, which
            // the plan keeps in snatchBeats for OnButtonDown.
            scheduler->Schedule(beat, this, [this] { Put(ring, da::Ring::Sail); });
        }
    }
}

// --- Frame step

void DozederAdadoviCustomScript::Update() {
    // Read ahead of the guard below, so quitting also works before the remix has begun.
    if (LumoStudio::GetActionDown(Action::Quit)) {
        SettingsScript::Quit(GetApp());
        return;
    }
    if (jukebox == nullptr || jukebox->music.Get() == nullptr || !begun_) return;

    // Bounces that passed unphotographed show an empty frame.
    while (std::optional<Target> missed = da::TakeMissed(judge_, pressLock_, *jukebox)) {
        if (PhotoScript* photo = GetPhoto(true))
            executor->Run(photo->Miss(missed->beat, missed->index));
        // An index other than 0 marks a bounce of a triple. One miss spoils the triple until
        // QueueMultiple sets the flag for the next one.
        if (missed->index != 0) tripleOkay = false;
    }

    if (jukebox->Done() && !quitting && !fadeOutStarted_) {
        // The jukebox can stay done for many frames; this flag keeps the later ones from starting
        // a second fade.
        fadeOutStarted_ = true;
        StartRoutine(FadeOut());
    }
}

// --- Input

void DozederAdadoviCustomScript::OnButtonDown() {
    if (jukebox != nullptr) OnButtonDown(jukebox->PressSecond());
}

void DozederAdadoviCustomScript::OnButtonDown(double currentSecond) {
    if (!begun_) return;
    if (!isInputAllowed(jukebox->SecondsToBeats(currentSecond))) return;
    da::ShotJudge::Press press;
    {
        // The lock must end with this block: GetPhoto further down passes the same non-recursive
        // mutex to TakeNextPhoto.
        std::lock_guard lock(pressLock_);
        // The input switches decide which presses count; there is no opening gate.
        press = judge_.Judge(
            *jukebox, currentSecond,
            [this](float b) { return cat != nullptr && cat->IsReadyFor(b); },
            -std::numeric_limits<float>::infinity());
    }

    // The flags are copied once, so that the choice of gag and OverruleGag work from the same
    // values even if the main thread changes a flag meanwhile.
    da::ShotJudge::Scene scene;
    scene.sealIsCat = seal != nullptr && seal->IsCat();
    scene.catReady = cat != nullptr && cat->IsReady();
    scene.catHidden = cat != nullptr && cat->hidden;
    scene.catUseAlternate = cat != nullptr && cat->useAlternate;
    scene.ballPopped = ballPopped;
    scene.sandwichHit = sandwichHit;
    const bool snatch = plan_->snatchBeats.contains(press.target);
    std::optional<Gag> gag;
    // The order is a ranking. The cat gag wins over the rest, the sandwich needs a taken bounce on
    // a snatch beat, and a kiss needs the cat hidden or replaced but no taken bounce. OverruleGag
    // then has the last word.
    if (scene.sealIsCat) {
        gag = Gag::Cat;
    } else if (press.taken && snatch) {
        gag = Gag::Sandwich;
    } else if (plan_->kissBeats.contains(press.target) &&
               (scene.catHidden || scene.catUseAlternate)) {
        gag = Gag::Kiss;
    }
    gag = da::ShotJudge::OverruleGag(press, scene, gag);
    const bool tail = isTail(press.reference);
    const int32_t obscureMode = snatch ? 2 : 0;
    const Judgement j = press.judgement;

    if (gag == Gag::Sandwich) {
        Play(snatchSound);
        // Set after the scene was copied, so this press was still judged with the old value and
        // later presses see the new one.
        sandwichHit = true;
        executor->Run(DelayedBoat());
    }
    // Depends on the order of the Judgement values: everything up to and including Almost spoils
    // the triple. It has to happen before Show receives tripleOkay below.
    if (j <= Judgement::Almost && press.index != 0) tripleOkay = false;
    // Placed ahead of the early return, so the cat also reacts to a press that makes no photo.
    if (cat != nullptr) executor->Run(cat->Take(j));
    // A bad press during a triple makes no photo.
    if ((j == Judgement::Bad || j == Judgement::Miss) && press.index != 0) return;
    executor->Run(Take(press.target, press.Hit(), press.taken, j, press.delta < 0));
    if (PhotoScript* photo = GetPhoto(false)) {
        executor->Run(photo->Show(press.target, j, press.delta > 0, gag, tail, press.index,
                                  obscureMode, canoe != nullptr ? canoe->Object() : nullptr, boatX,
                                  tripleOkay));
    }
}

std::map<Judgement, int32_t> DozederAdadoviCustomScript::Judgements() const {
    // The map is copied while the lock is held, so the caller can read its copy while further
    // presses are judged.
    std::lock_guard lock(pressLock_);
    return judge_.judgements;
}

DozederAdadoviCustomScript::Target DozederAdadoviCustomScript::TargetHead() const {
    std::lock_guard lock(pressLock_);
    return judge_.Head();
}

// --- Reactions

StepRoutine DozederAdadoviCustomScript::Take(float target, bool hit, bool taken, Judgement, bool) {
    // A pop needs a hit as well as a pop beat. Its sound and flag come before the wait for the
    // next frame, the visible changes after it.
    const bool popped = hit && plan_->popBeats.contains(target);
    if (popped) {
        Play(popSound);
        ballPopped = true;
    }
    co_await NextFrame{};

    if (SettingsScript::ScreenFlash()) Put(shutter, da::Shutter::Take);
    std::optional<Photographer> previous;
    Photographer now = Photographer::Cat;
    if (cat != nullptr) {
        previous = cat->TrySwitch(taken);
        now = cat->CurrentPhotographer();
    }
    // An empty `previous` equals no photographer, so without a cat none of the switch branches is
    // taken and the pop branch can still be reached.
    auto switched = [&](Photographer from, Photographer to) {
        return previous == from && now == to;
    };
    if (switched(Photographer::Seagull, Photographer::Cat)) {
        Play(teleportSound);
        Put(ring, da::Ring::Empty);
    } else if (switched(Photographer::Cat, Photographer::Tripod)) {
        SetVolume(kissSound, 1);
        SetVolume(duplicateBounceSound, 0);
    } else if (switched(Photographer::Cat, Photographer::Seal)) {
        Play(seaLionSwitchSound);
        if (seal != nullptr) seal->Hide();
    } else if (switched(Photographer::Seal, Photographer::Cat)) {
        Play(catSwitchSound);
        cat->useAlternate = false;
        if (seal != nullptr) seal->Hide();
    } else if (switched(Photographer::Tripod, Photographer::Cat)) {
        Put(ballCat, da::BallCat::Idle);
    } else if (popped) {
        // Reached when the shot brought none of the changes of photographer handled above.
        if (sealEnd != nullptr) {
            sealEnd->SetActive(true);
            Put(sealEnd->GetComponent<AnimatorComponent>(), da::SealEnd::Show);
        }
        if (seal != nullptr) seal->Hide();
        for (BallScript* b : {ball, ball2}) {
            if (b == nullptr) continue;
            b->Hide();
            // Hiding is not enough: calls still scheduled under this ball would act on it after
            // the pop.
            scheduler->DescheduleAll(b);
        }
        if (splash != nullptr) splash->Show(false);
    }
    if (taken) {
        // Uses the same tail rule as the jump in QueueSingle, so the seal that goes is the one
        // that made this bounce.
        SealScript* hidden = isTail(target) ? seal2 : seal;
        if (hidden != nullptr) hidden->Hide();
    }
}

StepRoutine DozederAdadoviCustomScript::DelayedBoat() {
    co_await NextFrame{};
    Put(ring, da::Ring::Surprise);
}

StepRoutine DozederAdadoviCustomScript::QueueMatchPhoto(PhotoScript* photo) {
    co_await NextFrame{};
    MatchPhoto(photo);
}

// --- Lead-ins

StepRoutine DozederAdadoviCustomScript::QueueSingle(float t) {
    Put(bubbles, da::Bubbles::Show);
    // Waits on the song's beat, not on elapsed time, so the jump follows the music: for a target
    // at 10 the loop ends on the first frame at or past beat 9.
    while (jukebox->CurrentBeat() < t - 1)
        co_await NextFrame{};
    if (cat != nullptr) {
        // A change counts when its entity sits on the target beat of a single, not on the beat of
        // the bop entity: \"tripod\" at beat 10 goes with the bop at beat 8.
        if (plan_->returnBeats.contains(t)) cat->SetNextPhotographer(Photographer::Cat);
        if (plan_->sealBeats.contains(t)) cat->SetNextPhotographer(Photographer::Seal);
        if (plan_->leaveBeats.contains(t)) cat->SetNextPhotographer(Photographer::Tripod);
        // Only a shot of the bounce itself brings the cat back or lends the sea lion the camera.
        const Photographer next = cat->NextPhotographer();
        if ((next == Photographer::Cat && cat->useAlternate) ||
            (next == Photographer::Seal && !cat->useAlternate))
            cat->SetRequireTaken(true);
    }
    const bool useAlternate = cat != nullptr && cat->useAlternate;
    const bool away = cat != nullptr && (cat->hidden || cat->useAlternate);
    SealScript* jumper = isTail(t) ? seal2 : seal;
    if (jumper != nullptr) {
        jumper->SetCat(useAlternate);
        jumper->Jump(false, true);
    }
    // The two balls take turns; from here on `ball` is the one that makes this bounce.
    std::swap(ball, ball2);
    // The ball's single bounce lands on the spot of the seal that jumps.
    if (ball != nullptr && jumper != nullptr)
        SetX(ball->Object(), jumper->Object()->LocalPosition().x);
    if (away && plan_->kissBeats.contains(t)) {
        // `away` can be true only with a cat present, so the pointer needs no check here. The ball
        // cat bounces in place of the ball.
        cat->SetRequireTaken(true);
        Put(ballCat, da::BallCat::Bounce);
    } else if (ball != nullptr) {
        ball->Bounce(false, false, t);
    }
    if (cat != nullptr && cat->RequireTaken()) {
        // The requirement holds up to the target beat and is then lifted, so that it does not
        // carry over to a later bounce.
        while (jukebox->CurrentBeat() < t)
            co_await NextFrame{};
        cat->SetRequireTaken(false);
    }
}

StepRoutine DozederAdadoviCustomScript::QueueMultiple(float t) {
    Put(bubbles, da::Bubbles::Show);
    while (jukebox->CurrentBeat() < t - 1)
        co_await NextFrame{};
    if (seal != nullptr) {
        seal->SetCat(false);
        seal->Jump(false, true);
    }
    const bool willPop = plan_->popBeats.contains(t + 2);
    // A seal jumps one beat ahead of its bounce. For a triple at 10 the first seal leaps at 9, the
    // second at 10 and the first again at 11, which is why the middle bounce is the tail.
    scheduler->Schedule(t, this, [this] {
        if (seal2 != nullptr) seal2->Jump(false, false);
    });
    scheduler->Schedule(t + 1, this, [this, willPop] {
        if (seal != nullptr) seal->Jump(willPop, false);
    });
    std::swap(ball, ball2);
    if (ball != nullptr && seal != nullptr) SetX(ball->Object(), seal->Object()->LocalPosition().x);
    if (ball != nullptr) ball->Bounce(true, willPop, t);
    // Each triple starts unspoiled, about a beat before its first target; a poor press or a missed
    // bounce clears the flag.
    tripleOkay = true;
}

StepRoutine DozederAdadoviCustomScript::MoveDeck(float startBeat, float endBeat) {
    return da::MoveDeck(*jukebox, water, deck, startBeat, endBeat);
}

// --- Photos

PhotoScript* DozederAdadoviCustomScript::GetPhoto(bool matchNow) {
    PhotoScript* photo = da::TakeNextPhoto(photos, photoIndex_, pressLock_);
    if (photo == nullptr) return nullptr;
    // Update asks for an immediate match because it already runs on the main thread. A press does
    // not, so its frame is matched by a routine on the executor one frame later.
    if (matchNow) {
        MatchPhoto(photo);
    } else {
        executor->Run(QueueMatchPhoto(photo));
    }
    return photo;
}

void DozederAdadoviCustomScript::MatchPhoto(PhotoScript* photo) {
    da::MatchBackground(*this, photo);
}

// --- The end

StepRoutine DozederAdadoviCustomScript::FadeOut() {
    // The judgements go in as a callable, so they are fetched under the lock when asked for and
    // not fixed here. The pointer gives the routine access to the flag that Update checks.
    return da::FadeOut(*this, *this,
                       {[this] { return Judgements(); }, total, SceneKey::Invalid, &quitting});
}

StepRoutine DozederAdadoviCustomScript::FadeOcean(float duration, bool fadeOut) {
    return da::FadeOcean(GetApp(), oceanSound, duration, fadeOut);
}

void DozederAdadoviCustomScript::Quit(SceneKey scene) {
    LumoSceneManager::LoadScene(GetApp(), scene, false);
}

}  // namespace lumo
