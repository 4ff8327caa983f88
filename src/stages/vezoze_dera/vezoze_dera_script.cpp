#include "stages/vezoze_dera/vezoze_dera_script.h"

#include "engine/engine.h"
#include "platform/log/log.h"
#include "progress/progress.h"
#include "scenes/flow/flow.h"
#include "scenes/settings/settings_script.h"
#include "stages/vezoze_dera/block_script.h"
#include "stages/vezoze_dera/nail_depth.h"
#include "stages/vezoze_dera/nail_pool_script.h"
#include "stages/vezoze_dera/vezoze_dera_states.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>
#include <tuple>
#include <utility>

namespace lumo {

namespace vd = vezoze_dera;

SceneObject* HolderOf(AnimatorComponent* nail) {
    return nail != nullptr ? nail->Object()->Parent() : nullptr;
}

SpriteRenderer* SpriteOf(AnimatorComponent* nail) {
    return nail != nullptr ? nail->Object()->GetComponentInChildren<SpriteRenderer>(true) : nullptr;
}

namespace {

template <class State>
void Put(AnimatorComponent* animator, State state, float normalizedTime = 0) {
    if (animator != nullptr) AnimatorExtensions::SetState(*animator, state, -1, normalizedTime);
}

void Play(LumoSound* sound) {
    if (sound != nullptr) sound->Play();
}

void SetHolderDepth(AnimatorComponent* nail, float z) {
    SceneObject* holder = HolderOf(nail);
    if (holder == nullptr) return;
    if (auto* depth = holder->GetComponent<NailDepth>()) depth->SetZ(z);
}

void SetNailMask(AnimatorComponent* nail, SpriteMaskInteraction mode) {
    if (SpriteRenderer* sprite = SpriteOf(nail)) sprite->SetMaskInteraction(mode);
}

void SetActive(SceneObject* object, bool active) {
    if (object != nullptr) object->SetActive(active);
}

}  // namespace

VezozeDeraScript::VezozeDeraScript() {
    CreateJudgementCounts();
}

VezozeDeraScript::VezozeDeraScript(Data d)
    : VezozeDeraSceneData(std::move(static_cast<VezozeDeraSceneData&>(d))) {
    CreateJudgementCounts();
    transitionManager = d.gameplay.transitionManager;
    judge = d.gameplay.judge;
    misser = d.gameplay.misser;
}

VezozeDeraScript::~VezozeDeraScript() = default;

void VezozeDeraScript::CreateJudgementCounts() {
    for (Judgement j :
         {Judgement::Perfect, Judgement::Hit, Judgement::Almost, Judgement::Bad, Judgement::Miss}) {
        judgements.emplace(std::piecewise_construct, std::forward_as_tuple(j),
                           std::forward_as_tuple(0));
    }
}

// --- Lifecycle

void VezozeDeraScript::Awake() {
    scheduler = Object()->GetComponent<Scheduler>();
    executor = Object()->GetComponent<ExecutorScript>();
    if (scheduler == nullptr || executor == nullptr) {
        log::Error("VezozeDeraScript on {0} needs a Scheduler and an ExecutorScript beside it",
                   Name());
    }
}

void VezozeDeraScript::OnEnable() {
    if (misser != nullptr) {
        misser->SetCallback([this](double currentSecond) { HandleMissedTargets(currentSecond); });
    }
}

void VezozeDeraScript::OnDisable() {
    if (misser != nullptr) misser->ClearCallback();
}

void VezozeDeraScript::Start() {
    if (jukebox == nullptr || scheduler == nullptr || executor == nullptr || judge == nullptr) {
        log::Error(
            "VezozeDeraScript on {0} is missing its music clock, scheduler, executor or "
            "judge; the stage does not start",
            Name());
        SetEnabled(false);
        return;
    }
    if (isTutorial) {
        BuildTutorialPicture();
    } else {
        Begin(1, false, false);
    }
}

void VezozeDeraScript::Update() {
    if (jukebox == nullptr) return;
    if (isTutorial && (jukebox->CurrentBeat() >= endBeat || jukebox->Done())) done_ = true;
    if (!done_ && jukebox->Done() && !quitting) FadeOut();
}

// --- Attempts

void VezozeDeraScript::Begin(int32_t tutorialCount) {
    Begin(tutorialCount, false, false);
}

void VezozeDeraScript::Begin(int32_t tutorialCount, bool useMetronome, bool isRetry) {
    done_ = false;
    complete_ = false;
    earlyAlmost_ = 0;
    lateAlmost_ = 0;
    if (!isTrailer) {
        LumoStudio::SetActionMap(SettingsScript::gameActionMap);
        LumoStudio::SetActionDownCallback([this] { OnButtonDown(); }, Action::Primary, this);
        LumoStudio::SetActionUpCallback([this] { OnButtonUp(); }, Action::Primary, this);
    }

    const bool tutorialChart = tutorialCount == 0;
    const vd::Chart& chart = tutorialChart ? vd::TutorialChart() : vd::StageChart();
    if (tutorialChart) {
        SetRemaining(kTutorialGoal);
        endBeat = kTutorialEndBeat;
        // Checkpoints: no clean group among the first four, fewer than two among the first
        // five.
        scheduler->Schedule(31, this, [this] {
            if (remaining > 2) done_ = true;
        });
        scheduler->Schedule(39, this, [this] {
            if (remaining > 1) done_ = true;
        });
        if (useMetronome && metronome != nullptr) metronome->Schedule(4, 1);
    }
    if (nailPool != nullptr && nailPool->Nails().empty()) {
        nailPool->Init(static_cast<int32_t>(vd::LargestGroup(chart)) + 1);
    }

    std::vector<float> targets;
    for (const vd::Group& group : chart)
        ScheduleGroup(group, targets);
    std::sort(targets.begin(), targets.end());
    {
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

    if (isTutorial) {
        hitOkay = true;
        startInputBeat = 0;
        endInputBeat = std::numeric_limits<float>::infinity();
        scheduler->Schedule(
            0, this, [this] { SetBlockSpeed(jukebox->bpm / kMusicBpmOfBlocks); }, true);
        if (!isRetry) Put(hammer, vd::Hammer::Release);
    } else {
        // A remark belongs to the play that earned it; one whose results never showed does
        // not reach this play's.
        JudgementScript::snark.clear();
        SetBlockSpeed(jukebox->bpm / kMusicBpmOfBlocks);
        SchedulePresentation();
        SetActive(cat, false);
        SetActive(cat2, false);
        SetActive(cat3, false);
        startInputBeat = kStartInputBeat;
        endInputBeat = kEndInputBeat;
    }
    jukebox->Play();
}

void VezozeDeraScript::ScheduleGroup(const vd::Group& group, std::vector<float>& targets) {
    if (group.empty()) return;
    const float first = group.front();
    const float last = group.back();
    if (first < jukebox->startBeat) return;

    scheduler->Schedule(first, this, [this] { hitOkay = true; });
    BlockScript* block = GetBlock();
    const float length = last - first;
    if (block != nullptr && !(isTutorial && first == 0)) {
        scheduler->Schedule(first - vd::kSpawnLead, this,
                            [block, length] { block->Spawn(length, false, 0); });
    }
    const bool twoBlocks = first >= vd::kLongTravelFrom;
    BlockScript* block2 = nullptr;
    if (twoBlocks) {
        block2 = GetBlock();
        scheduler->Schedule(first, this, [block, block2, length] {
            if (block2 != nullptr) {
                block2->Spawn(length, false, 0);
                block2->SetMaskInteraction(SpriteMaskInteraction::VisibleInsideMask);
            }
            if (block != nullptr)
                block->SetMaskInteraction(SpriteMaskInteraction::VisibleOutsideMask);
        });
    }

    for (float b : group) {
        if (promptSound != nullptr) jukebox->Schedule(*promptSound, b);
        const float offset = b - first;
        const float target = vd::TargetOf(b);
        if (!twoBlocks) {
            scheduler->Schedule(b, this, [this, block, target, offset] {
                Put(hand, vd::Hand::Put);
                AnimatorComponent* nail = GetNail(target);
                Put(nail, vd::Nail::Move);
                if (block != nullptr) block->AddNail(HolderOf(nail), offset);
            });
        } else {
            // A look-alike rides the first block into the gate; the judged nail comes out of it
            // on the second block four beats later.
            const float lookAlike = b + 4;
            scheduler->Schedule(b, this, [this, block, lookAlike, offset] {
                Put(hand, vd::Hand::Put);
                AnimatorComponent* nail = GetNail(lookAlike);
                Put(nail, vd::Nail::Move);
                if (block != nullptr) block->AddNail(HolderOf(nail), offset);
                SetNailMask(nail, SpriteMaskInteraction::VisibleOutsideMask);
            });
            scheduler->Schedule(lookAlike, this, [this, block2, target, offset] {
                AnimatorComponent* nail = GetNail(target);
                Put(nail, vd::Nail::Move);
                if (block2 != nullptr) block2->AddNail(HolderOf(nail), offset);
                SetNailMask(nail, SpriteMaskInteraction::VisibleInsideMask);
            });
        }
        targets.push_back(target);
    }
}

void VezozeDeraScript::EndTutorial() {
    if (promptSound != nullptr) promptSound->Unschedule();
    if (scheduler != nullptr) scheduler->DescheduleAll();
}

void VezozeDeraScript::SetRemaining(int32_t value) {
    remaining = value;
    if (tutorialNumber != nullptr) tutorialNumber->SetText(std::to_string(value));
}

// --- Input

void VezozeDeraScript::OnButtonDown() {
    OnButtonDown(jukebox->PressSecond());
}

void VezozeDeraScript::OnButtonDown(double currentSecond) {
    if (jukebox->GetDelta(startInputBeat, currentSecond) < 0 ||
        jukebox->GetDelta(endInputBeat, currentSecond) > 0 || done_) {
        return;
    }
    const std::shared_ptr<BeatQueue> queue = TargetQueue();
    if (queue == nullptr) return;
    HandleMissedTargets(currentSecond);
    const Judge::Result result = judge->JudgeInput(*queue, currentSecond, false);
    Count(result.judgement);
    executor->Run(Hit(result.target, result.judgement, result.delta < 0));
}

void VezozeDeraScript::OnButtonUp() {
    if (hammerDown.exchange(false)) executor->Run(Release());
}

void VezozeDeraScript::HandleMissedTargets(double currentSecond) {
    const std::shared_ptr<BeatQueue> queue = TargetQueue();
    if (queue == nullptr || judge == nullptr) return;
    judge->HandleMisses(*queue, currentSecond,
                        [this](float target) { executor->Run(Miss(target)); });
}

std::shared_ptr<BeatQueue> VezozeDeraScript::TargetQueue() const {
    std::lock_guard lock(targetQueueLock_);
    return targetQueue_;
}

void VezozeDeraScript::Count(Judgement judgement) {
    auto it = judgements.find(judgement);
    if (it != judgements.end()) it->second.fetch_add(1);
}

std::map<Judgement, int32_t> VezozeDeraScript::Judgements() const {
    std::map<Judgement, int32_t> counts;
    for (const auto& [judgement, count] : judgements)
        counts[judgement] = count.load();
    return counts;
}

// --- Reactions

StepRoutine VezozeDeraScript::Hit(float target, Judgement judgement, bool early) {
    Play(whooshSound);
    hammerDown = true;
    if (judgement == Judgement::Hit || judgement == Judgement::Perfect) {
        Play(responseSound);
    } else if (judgement == Judgement::Almost) {
        Play(almostSound);
    }
    co_await NextFrame{};

    Put(hammer, vd::Hammer::Hit);
    switch (judgement) {
        case Judgement::Almost: {
            hitOkay = false;
            AnimatorComponent* nail = GetNail(target);
            if (early) {
                ++earlyAlmost_;
                Put(hammer, vd::Hammer::EffectAlmostEarly);
                Put(nail, earlyAlt ? vd::Nail::AlmostEarly : vd::Nail::AlmostEarlyAlt);
                SetHolderDepth(nail, target / 10000 - 0.5f);
                earlyAlt = !earlyAlt;
            } else {
                ++lateAlmost_;
                Put(hammer, vd::Hammer::EffectAlmostLate);
                Put(nail, lateAlt ? vd::Nail::AlmostLate : vd::Nail::AlmostLateAlt);
                SetHolderDepth(nail, target / -10000 - 0.5f);
                lateAlt = !lateAlt;
            }
            break;
        }
        case Judgement::Hit:
            Put(hammer, vd::Hammer::EffectHit);
            Put(GetNail(target), vd::Nail::Hit);
            break;
        case Judgement::Perfect:
            Put(hammer, vd::Hammer::EffectPerfect);
            Put(GetNail(target), vd::Nail::Hit);
            break;
        case Judgement::Miss:
        case Judgement::Bad:
            Put(hammer, vd::Hammer::EffectNone);
            break;
    }

    if (isTutorial && !isTrailer) {
        const bool clean = judgement == Judgement::Hit || judgement == Judgement::Perfect;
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

StepRoutine VezozeDeraScript::Miss(float target) {
    hitOkay = false;
    Play(missSound);
    co_await NextFrame{};
    Put(GetNail(target), vd::Nail::Miss);
}

StepRoutine VezozeDeraScript::Release() {
    co_await NextFrame{};
    Put(hammer, vd::Hammer::Release);
}

// --- Rings and presentation

AnimatorComponent* VezozeDeraScript::GetNail(float beat) {
    if (auto it = beatToNail.find(beat); it != beatToNail.end()) return it->second;
    if (nailPool == nullptr || nailPool->Nails().empty()) return nullptr;
    const auto& nails = nailPool->Nails();
    AnimatorComponent* nail = nails[static_cast<size_t>(nailIndex)];
    beatToNail[beat] = nail;
    nailIndex = (nailIndex + 1) % static_cast<int32_t>(nails.size());
    SetHolderDepth(nail, 0);
    return nail;
}

BlockScript* VezozeDeraScript::GetBlock() {
    if (blocks.empty()) return nullptr;
    BlockScript* block = blocks[static_cast<size_t>(blockIndex)];
    blockIndex = (blockIndex + 1) % static_cast<int32_t>(blocks.size());
    return block;
}

void VezozeDeraScript::FlipPan() {
    for (LumoSound* sound : {promptSound, responseSound, almostSound, whooshSound, missSound}) {
        if (sound != nullptr) sound->SetPan(-sound->Pan());
    }
}

void VezozeDeraScript::SetBlockSpeed(float speed) {
    for (BlockScript* block : blocks) {
        if (block != nullptr && block->animator != nullptr)
            block->animator->GetAnimator().SetSpeed(speed);
    }
}

void VezozeDeraScript::SetHandMask(SpriteMaskInteraction mode) {
    if (hand == nullptr) return;
    for (SpriteRenderer* r : hand->Object()->GetComponentsInChildren<SpriteRenderer>(true))
        r->SetMaskInteraction(mode);
}

void VezozeDeraScript::BuildTutorialPicture() {
    const float bpm = jukebox->bpm;
    if (nailPool != nullptr && nailPool->Nails().empty()) nailPool->Init(4);
    if (blocks.size() >= 2 && blocks[0] != nullptr && blocks[1] != nullptr) {
        blocks[0]->Spawn(2, false, 0);
        if (AnimatorComponent* a = blocks[0]->animator) {
            AnimatorExtensions::SetState(*a, vd::Block::Move, -1, (3600 / bpm * 4) / 443);
            a->GetAnimator().SetSpeed(0);
        }
        blocks[1]->Spawn(2, false, 0);
        if (AnimatorComponent* a = blocks[1]->animator) {
            AnimatorExtensions::SetState(*a, vd::Block::Move, -1, (3600 / bpm * 10) / 443 + 0.006f);
            a->GetAnimator().SetSpeed(0);
        }
        AnimatorComponent* nail = GetNail(-3);
        blocks[1]->AddNail(HolderOf(nail), 2);
        Put(nail, vd::Nail::Hit);
    }
    Put(hand, vd::Hand::Put, 1);
}

// --- The end of the stage

bool VezozeDeraScript::LeavingScene() {
    return (transitionManager != nullptr && transitionManager->Leaving()) ||
           LumoSceneManager::Loading(GetApp());
}

void VezozeDeraScript::FadeOut() {
    // The player left first (Quit): the run is abandoned, nothing is scored or handed over.
    if (LeavingScene()) {
        log::Debug("Not ending the stage on {0}: the scene is already being left", Name());
        quitting = true;
        return;
    }
    const std::map<Judgement, int32_t> counts = Judgements();
    const Judge::Totals totals = Judge::ProcessJudgements(counts);
    const float hits = static_cast<float>(totals.hits);
    const float misses = static_cast<float>(totals.misses);
    // Stray presses cost nothing in this stage.
    const float penalties = 0;
    const StageResult result = ScoreStage(hits, penalties, total, totals.noPlainHits);
    log::Info("Hits: {0}/{1}, Misses: {2}, Penalties: {3} -> Score: {4}", hits, total, misses,
              penalties, result.score);
    JudgementScript::verdict = result.verdict;
    if (hits + misses >= kJackhammerShare * total) JudgementScript::snark = kJackhammerRemark;
    quitting = true;
    if (transitionManager != nullptr) {
        StartRoutine(transitionManager->Transition(SceneKey::VezozeDeraJudgement,
                                                   static_cast<float>(jukebox->BeatsToSeconds(4.0)),
                                                   0.5f, -1));
    } else {
        log::Error("VezozeDeraScript on {0} has no transition manager", Name());
    }
    JudgementScript::SetResults(result.verdict, counts, static_cast<int>(total - hits));
}

}  // namespace lumo
