/*
 * Turns button presses into judged hits and the hits into sound, animation and a score. A press
 * inside the input window first flushes overdue targets, is then judged against the queue,
 * counted, and handed to the executor as a routine that moves the hammer and nail a frame later.
 * Autoplay enters the same path with its own second, and targets nobody pressed arrive through the
 * misser's callback. SetTargets has to run before presses have any effect, since without a queue
 * they are dropped. EndRun reads the counts once, scores them and starts the transition.
 */
#include "stages/vezoze_dera/vezoze_dera_press_core.h"

#include "engine/engine.h"
#include "platform/log/log.h"
#include "progress/progress.h"
#include "scenes/flow/flow.h"
#include "scenes/settings/settings_script.h"
#include "stage/scene_calls.h"
#include "stages/vezoze_dera/block_script.h"
#include "stages/vezoze_dera/nail_depth.h"
#include "stages/vezoze_dera/nail_pool_script.h"

#include <cmath>
#include <string>
#include <tuple>
#include <utility>

namespace lumo {

namespace vd = vezoze_dera;

// The animator sits on the middle object of a nail: its parent is the holder and its child carries
// the sprite. SpriteOf below relies on the same layout.
SceneObject* HolderOf(AnimatorComponent* nail) {
    return nail != nullptr ? nail->Object()->Parent() : nullptr;
}

SpriteRenderer* SpriteOf(AnimatorComponent* nail) {
    return nail != nullptr ? nail->Object()->GetComponentInChildren<SpriteRenderer>(true) : nullptr;
}

namespace {

using scene_calls::Play;
using scene_calls::Put;

void SetHolderDepth(AnimatorComponent* nail, float z) {
    SceneObject* holder = HolderOf(nail);
    if (holder == nullptr) return;
    if (auto* depth = holder->GetComponent<NailDepth>()) depth->SetZ(z);
}

}  // namespace

VezozeDeraPressCore::VezozeDeraPressCore(const char* scriptName, VezozeDeraSceneData scene,
                                         const GameplayScript::Data& gameplay)
    : GameplayScript(gameplay), VezozeDeraSceneData(std::move(scene)), scriptName_(scriptName) {
    for (Judgement j :
         {Judgement::Perfect, Judgement::Hit, Judgement::Almost, Judgement::Bad, Judgement::Miss}) {
        // Atomics can be neither copied nor moved, so each counter is built in place inside the
        // map. With all five keys present from the start, Count never inserts, and the map's
        // structure stays fixed while several threads use it.
        judgements.emplace(std::piecewise_construct, std::forward_as_tuple(j),
                           std::forward_as_tuple(0));
    }
}

VezozeDeraPressCore::~VezozeDeraPressCore() = default;

// --- Lifecycle

void VezozeDeraPressCore::Awake() {
    // The scene builder puts both components on the stage object before it adds the script, so
    // they can be found here.
    scheduler = Object()->GetComponent<Scheduler>();
    executor = Object()->GetComponent<ExecutorScript>();
    if (scheduler == nullptr || executor == nullptr) {
        log::Error("{0} on {1} needs a Scheduler and an ExecutorScript beside it", scriptName_,
                   Name());
    }
}

void VezozeDeraPressCore::OnEnable() {
    if (misser != nullptr) {
        misser->SetCallback([this](double currentSecond) { HandleMissedTargets(currentSecond); });
    }
}

void VezozeDeraPressCore::OnDisable() {
    // The callback holds a raw pointer to this script, so it is withdrawn whenever the script is
    // disabled and set again by OnEnable.
    if (misser != nullptr) misser->ClearCallback();
}

// --- Attempts

void VezozeDeraPressCore::ResetAttempt() {
    // The judgement counts, the remaining number and hitOkay are left as they are; an attempt that
    // needs them fresh has to set them itself.
    done_ = false;
    complete_ = false;
    earlyAlmost_ = 0;
    lateAlmost_ = 0;
}

void VezozeDeraPressCore::ListenToPrimary() {
    if (isTrailer) return;
    LumoStudio::SetActionMap(SettingsScript::gameActionMap);
    LumoStudio::SetActionDownCallback([this] { OnButtonDown(); }, Action::Primary, this);
    LumoStudio::SetActionUpCallback([this] { OnButtonUp(); }, Action::Primary, this);
}

void VezozeDeraPressCore::SetTargets(const std::vector<float>& targets) {
    {
        // The queue is built before the lock is taken, so a press waits only for a pointer swap. A
        // press still holding the old queue finishes on it, and the shared pointer frees it after
        // the last holder lets go.
        auto queue = std::make_shared<BeatQueue>(targets);
        std::lock_guard lock(targetQueueLock_);
        targetQueue_ = std::move(queue);
    }
    if (autoplay != nullptr) {
        autoplay->SetQueue(
            targets, [this](double currentSecond) { OnButtonDown(currentSecond); },
            [this] { OnButtonUp(); });
    }
    total = static_cast<float>(targets.size());
}

void VezozeDeraPressCore::EndTutorial() {
    if (promptSound != nullptr) promptSound->Unschedule();
    if (scheduler != nullptr) scheduler->DescheduleAll();
}

void VezozeDeraPressCore::SetRemaining(int32_t value) {
    remaining = value;
    if (tutorialNumber != nullptr) tutorialNumber->SetText(std::to_string(value));
}

// --- Input

void VezozeDeraPressCore::OnButtonDown() {
    OnButtonDown(jukebox->PressSecond());
}

void VezozeDeraPressCore::OnButtonDown(double currentSecond) {
    // Both ends of the window are included: a press exactly on startInputBeat or endInputBeat has
    // a delta of 0 and passes. A press turned away here is neither counted nor shown.
    if (jukebox->GetDelta(startInputBeat, currentSecond) < 0 ||
        jukebox->GetDelta(endInputBeat, currentSecond) > 0 || done_) {
        return;
    }
    const std::shared_ptr<BeatQueue> queue = TargetQueue();
    if (queue == nullptr) return;
    // Overdue targets are cleared first, because the miss timer may not have reached them yet. The
    // press is then judged against what is left in the queue.
    HandleMissedTargets(currentSecond);
    const Judge::Result result = judge->JudgeInput(*queue, currentSecond, false);
    Count(result.judgement);
    executor->Run(Hit(result.target, result.judgement, result.delta < 0));
}

void VezozeDeraPressCore::OnButtonUp() {
    // Reading and clearing in one step gives each accepted press at most one Release. Letting go
    // after an ignored press finds the flag false and does nothing.
    if (hammerDown.exchange(false)) executor->Run(Release());
}

void VezozeDeraPressCore::HandleMissedTargets(double currentSecond) {
    const std::shared_ptr<BeatQueue> queue = TargetQueue();
    if (queue == nullptr || judge == nullptr) return;
    judge->HandleMisses(*queue, currentSecond,
                        [this](float target) { executor->Run(Miss(target)); });
}

std::shared_ptr<BeatQueue> VezozeDeraPressCore::TargetQueue() const {
    // The caller gets its own reference, so the queue stays alive even if SetTargets replaces it
    // straight afterwards.
    std::lock_guard lock(targetQueueLock_);
    return targetQueue_;
}

void VezozeDeraPressCore::Count(Judgement judgement) {
    auto it = judgements.find(judgement);
    if (it != judgements.end()) it->second.fetch_add(1);
}

std::map<Judgement, int32_t> VezozeDeraPressCore::Judgements() const {
    std::map<Judgement, int32_t> counts;
    // Each counter is read atomically, but the five are not read as one instant; a press during
    // the loop may or may not be included.
    for (const auto& [judgement, count] : judgements)
        counts[judgement] = count.load();
    return counts;
}

// --- Reactions

StepRoutine VezozeDeraPressCore::Hit(float target, Judgement judgement, bool early) {
    // Sounds start here, without waiting for a frame. hammerDown is also set before the wait, so
    // that even a very short tap finds it true in OnButtonUp.
    Play(whooshSound);
    hammerDown = true;
    if (judgement == Judgement::Hit || judgement == Judgement::Perfect) {
        Play(responseSound);
    } else if (judgement == Judgement::Almost) {
        Play(almostSound);
    }
    co_await NextFrame{};

    AimHammers(target);
    PutHammers(vd::Hammer::Hit);
    switch (judgement) {
        case Judgement::Almost: {
            hitOkay = false;
            AnimatorComponent* nail = GetNail(target);
            if (early) {
                ++earlyAlmost_;
                PutHammers(vd::Hammer::EffectAlmostEarly);
                Put(nail, earlyAlt ? vd::Nail::AlmostEarly : vd::Nail::AlmostEarlyAlt);
                // The target gives each bent nail its own depth around -0.5, and the two kinds lie
                // on opposite sides. Target 120 gives -0.488 when early and -0.512 when late.
                SetHolderDepth(nail, target / 10000 - 0.5f);
                earlyAlt = !earlyAlt;
            } else {
                ++lateAlmost_;
                PutHammers(vd::Hammer::EffectAlmostLate);
                Put(nail, lateAlt ? vd::Nail::AlmostLate : vd::Nail::AlmostLateAlt);
                SetHolderDepth(nail, target / -10000 - 0.5f);
                lateAlt = !lateAlt;
            }
            break;
        }
        case Judgement::Hit:
            PutHammers(vd::Hammer::EffectHit);
            DriveNails(target);
            break;
        case Judgement::Perfect:
            PutHammers(vd::Hammer::EffectPerfect);
            DriveNails(target);
            break;
        case Judgement::Miss:
        case Judgement::Bad:
            // Only the hammer reacts: no nail changes state, and hitOkay keeps its value.
            PutHammers(vd::Hammer::EffectNone);
            break;
    }

    if (isTutorial && !isTrailer) {
        const bool clean = judgement == Judgement::Hit || judgement == Judgement::Perfect;
        // Only a target two beats into a group of four can lower the number: target 6 leaves 2 and
        // counts, target 4 leaves 0 and does not. A miss or an almost since hitOkay was last set
        // also blocks it.
        if (hitOkay && clean && std::fmod(target, 4.0f) == 2) {
            SetRemaining(remaining - 1);
            if (tutorialNumber != nullptr) {
                if (auto* animator = tutorialNumber->Object()->GetComponent<AnimatorComponent>())
                    AnimatorExtensions::SetState(*animator, TutorialNumber::Update);
            }
        }
        if (remaining == 0) {
            done_ = true;
            complete_ = true;
        }
    }
}

StepRoutine VezozeDeraPressCore::Miss(float target) {
    // Cleared before the wait, so a Hit that reaches its tutorial check afterwards already sees
    // the miss.
    hitOkay = false;
    Play(missSound);
    co_await NextFrame{};
    Put(GetNail(target), vd::Nail::Miss);
}

StepRoutine VezozeDeraPressCore::Release() {
    // Waits as Hit does, because the animators belong to the main thread and this may start on the
    // input thread.
    co_await NextFrame{};
    PutHammers(vd::Hammer::Release);
}

void VezozeDeraPressCore::PutHammers(vd::Hammer state) {
    Put(hammer, state);
}

void VezozeDeraPressCore::AimHammers(float) {}

void VezozeDeraPressCore::DriveNails(float target) {
    Put(GetNail(target), vd::Nail::Hit);
}

// --- Rings

AnimatorComponent* VezozeDeraPressCore::TakeNail(std::map<float, AnimatorComponent*>& ring,
                                                 float beat) {
    // Beats are matched as exact floats, so a caller has to pass the same value each time. Entries
    // are not removed here: once the index wraps, an old beat and a new one can name the same
    // nail, so the pool must outnumber the nails in use at once.
    if (auto it = ring.find(beat); it != ring.end()) return it->second;
    if (nailPool == nullptr || nailPool->Nails().empty()) return nullptr;
    const auto& nails = nailPool->Nails();
    AnimatorComponent* nail = nails[static_cast<size_t>(nailIndex)];
    ring[beat] = nail;
    nailIndex = (nailIndex + 1) % static_cast<int32_t>(nails.size());
    // A reused nail may still carry the depth of an earlier almost, such as -0.488, so it starts
    // again from 0.
    SetHolderDepth(nail, 0);
    return nail;
}

AnimatorComponent* VezozeDeraPressCore::GetNail(float beat) {
    return TakeNail(beatToNail, beat);
}

BlockScript* VezozeDeraPressCore::GetBlock() {
    if (blocks.empty()) return nullptr;
    // Unlike nails, blocks are not remembered by beat: each call moves the ring on, and with six
    // blocks index 5 is followed by 0.
    BlockScript* block = blocks[static_cast<size_t>(blockIndex)];
    blockIndex = (blockIndex + 1) % static_cast<int32_t>(blocks.size());
    return block;
}

void VezozeDeraPressCore::SetBlockSpeed(float speed) {
    for (BlockScript* block : blocks) {
        if (block != nullptr && block->animator != nullptr)
            block->animator->GetAnimator().SetSpeed(speed);
    }
}

void VezozeDeraPressCore::NegatePans() {
    // Calling this twice restores the first sides, and a sound panned to 0 stays centred. The
    // other sounds of the scene keep their pan.
    for (LumoSound* sound : {promptSound, responseSound, almostSound, whooshSound, missSound}) {
        if (sound != nullptr) sound->SetPan(-sound->Pan());
    }
}

// --- The end of the run

bool VezozeDeraPressCore::LeavingScene() {
    return (transitionManager != nullptr && transitionManager->Leaving()) ||
           LumoSceneManager::Loading(GetApp());
}

void VezozeDeraPressCore::EndRun(SceneKey next) {
    // The player left first (Quit): the run is abandoned, nothing is scored or handed over.
    if (LeavingScene()) {
        log::Debug("Not ending the run on {0}: the scene is already being left", Name());
        quitting = true;
        return;
    }
    const std::map<Judgement, int32_t> counts = Judgements();
    const Judge::Totals totals = Judge::ProcessJudgements(counts);
    const float hits = static_cast<float>(totals.hits);
    const float misses = static_cast<float>(totals.misses);
    // Stray presses cost nothing in the workshop.
    const float penalties = 0;
    const StageResult result = ScoreStage(hits, penalties, total, totals.noPlainHits);
    log::Info("Hits: {0}/{1}, Misses: {2}, Penalties: {3} -> Score: {4}", hits, total, misses,
              penalties, result.score);
    JudgementScript::verdict = result.verdict;
    // With 100 targets the remark needs at least 150 judged presses, hits and misses together.
    // Below that the remark is left untouched.
    if (hits + misses >= kJackhammerShare * total) JudgementScript::snark = kJackhammerRemark;
    quitting = true;
    if (transitionManager != nullptr) {
        // The first duration is four beats of music, about 1.85 s at 130 bpm.
        StartRoutine(transitionManager->Transition(
            next, static_cast<float>(jukebox->BeatsToSeconds(4.0)), 0.5f, -1));
    } else {
        log::Error("{0} on {1} has no transition manager", scriptName_, Name());
    }
    // The last value is the number of targets not hit: 100 targets with 93 hits give 7. It is
    // handed over even when there is no transition manager.
    JudgementScript::SetResults(result.verdict, counts, static_cast<int>(total - hits));
}

}  // namespace lumo
