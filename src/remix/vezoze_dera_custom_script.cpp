#include "remix/vezoze_dera_custom_script.h"

#include "engine/engine.h"
#include "platform/app/app.h"
#include "platform/gfx/gfx.h"
#include "platform/log/log.h"
#include "progress/progress.h"
#include "remix/riq_loader.h"
#include "scenes/flow/flow.h"
#include "scenes/settings/settings_script.h"
#include "stages/vezoze_dera/block_script.h"
#include "stages/vezoze_dera/nail_depth.h"
#include "stages/vezoze_dera/nail_pool_script.h"
#include "stages/vezoze_dera/vezoze_dera_states.h"

#include <algorithm>
#include <cmath>
#include <tuple>
#include <utility>

namespace lumo {

namespace vd = vezoze_dera;

namespace {

template <class State>
void Put(AnimatorComponent* animator, State state, float normalizedTime = 0) {
    if (animator != nullptr) AnimatorExtensions::SetState(*animator, state, -1, normalizedTime);
}

void Play(LumoSound* sound) {
    if (sound != nullptr) sound->Play();
}

void SetActive(SceneObject* object, bool active) {
    if (object != nullptr) object->SetActive(active);
}

AnimatorComponent* AnimatorOf(BlockScript* block) {
    return block != nullptr ? block->animator : nullptr;
}

void SetHolderDepth(AnimatorComponent* nail, float z) {
    SceneObject* holder = HolderOf(nail);
    if (holder == nullptr) return;
    if (auto* depth = holder->GetComponent<NailDepth>()) depth->SetZ(z);
}

void SetNailLayer(AnimatorComponent* nail, const char* layer) {
    if (SpriteRenderer* sprite = SpriteOf(nail)) sprite->SetSortingLayer(layer);
}

void SetWorldX(AnimatorComponent* animator, float x) {
    if (animator == nullptr) return;
    SceneObject* o = animator->Object();
    Vec2 p = o->Position();
    p.x = x;
    o->SetPosition(p);
}

// Each presentation name and its twin under "vfx/".
struct Twin {
    const char* stage;
    const char* vfx;
};

bool Is(const std::string& model, Twin names) {
    return model == names.stage || model == names.vfx;
}

constexpr Twin kIntro{"vezozeDera/intro", "vfx/customIntro"};
constexpr Twin kIntroZoom{"vezozeDera/intro zoom", "vfx/customIntroZoom"};
constexpr Twin kHandRelease{"vezozeDera/intro hand release", "vfx/customHandRelease"};
constexpr Twin kBlockLeave{"vezozeDera/intro block leave", "vfx/customBlockLeave"};
constexpr Twin kHandUp{"vezozeDera/intro lift hand", "vfx/customHandUp"};
constexpr Twin kHammerUp{"vezozeDera/intro lift hammer", "vfx/customHammerUp"};
constexpr Twin kIntroFade{"vezozeDera/intro fade numbers", "vfx/customIntroFade"};
constexpr Twin kCameraDefault{"vezozeDera/camera default", "vfx/customCameraDefault"};
constexpr Twin kCameraIntro{"vezozeDera/camera intro", "vfx/customCameraIntro"};
constexpr Twin kCameraWide{"vezozeDera/camera wide", "vfx/customCameraOverview"};
constexpr Twin kCameraHand{"vezozeDera/camera hand", "vfx/customCameraHand"};
constexpr Twin kCameraHammer{"vezozeDera/camera hammer", "vfx/customCameraHammer"};
constexpr Twin kCameraHandAngle{"vezozeDera/camera angle hand", "vfx/customCameraHandAngle"};
constexpr Twin kCameraSlightRight{"vezozeDera/camera angle slight right", "vfx/customCameraAngle4"};
constexpr Twin kCameraWideRight{"vezozeDera/camera angle wide right", "vfx/customCameraAngle2"};
constexpr Twin kCameraUpsideDown{"vezozeDera/camera angle upside down", "vfx/customCameraAngle3"};
constexpr Twin kCameraCat{"vezozeDera/camera angle cat", "vfx/customCameraCat"};
constexpr Twin kZoomHand{"vezozeDera/camera zoom hand", "vfx/customCameraZoomHand"};
constexpr Twin kZoomHammer{"vezozeDera/camera zoom hammer", "vfx/customCameraZoomHammer"};
constexpr Twin kZoomCat{"vezozeDera/camera zoom cat", "vfx/customCameraZoomCat"};
constexpr Twin kOutro{"vezozeDera/outro", "vfx/customOutro"};
constexpr Twin kOutroCat{"vezozeDera/outro cat", "vfx/customOutroCat"};

}  // namespace

VezozeDeraCustomScript::VezozeDeraCustomScript(Data d)
    : GameplayScript(d.gameplay),
      VezozeDeraSceneData(static_cast<const VezozeDeraSceneData&>(d)),
      hand2(d.hand2),
      hammer2(d.hammer2),
      isCustom(d.isCustom) {
    for (Judgement j :
         {Judgement::Perfect, Judgement::Hit, Judgement::Almost, Judgement::Bad, Judgement::Miss}) {
        judgements.emplace(std::piecewise_construct, std::forward_as_tuple(j),
                           std::forward_as_tuple(0));
    }
}

VezozeDeraCustomScript::~VezozeDeraCustomScript() = default;

// --- Lifecycle

void VezozeDeraCustomScript::Awake() {
    scheduler = Object()->GetComponent<Scheduler>();
    executor = Object()->GetComponent<ExecutorScript>();
    if (scheduler == nullptr || executor == nullptr) {
        log::Error(
            "VezozeDeraCustomScript on {0} needs a Scheduler and an ExecutorScript beside it",
            Name());
    }
}

void VezozeDeraCustomScript::OnEnable() {
    if (misser != nullptr) {
        misser->SetCallback([this](double currentSecond) { HandleMissedTargets(currentSecond); });
    }
}

void VezozeDeraCustomScript::OnDisable() {
    if (misser != nullptr) misser->ClearCallback();
}

void VezozeDeraCustomScript::Start() {
    // Nothing shows until the remix reaches beat 0.
    if (isCustom) SetCameraOn(false);
}

void VezozeDeraCustomScript::Update() {
    if (LumoStudio::GetActionDown(Action::Quit)) {
        SettingsScript::Quit(GetApp());
        return;
    }
    if (jukebox == nullptr || !begun_) return;
    if (isTutorial && jukebox->CurrentBeat() >= endBeat) done_ = true;
    if (!done_ && jukebox->Done() && !quitting) FadeOut();
}

AnimatorComponent* VezozeDeraCustomScript::CameraAnimator() const {
    return cameraScript != nullptr ? cameraScript->Object()->GetComponent<AnimatorComponent>()
                                   : nullptr;
}

void VezozeDeraCustomScript::SetCameraOn(bool on) {
    if (cameraScript == nullptr) return;
    if (auto* camera = cameraScript->Object()->GetComponent<lumo::Camera>()) camera->SetEnabled(on);
}

void VezozeDeraCustomScript::Fatal(const std::string& message) {
    log::Error("{0}", message);
    failed_ = true;
    SettingsScript::Quit(GetApp());
}

// --- Begin

void VezozeDeraCustomScript::Begin(int32_t, bool, bool) {
    done_ = false;
    complete_ = false;
    earlyAlmost_ = 0;
    lateAlmost_ = 0;
    if (scheduler == nullptr || executor == nullptr || jukebox == nullptr || judge == nullptr) {
        log::Error(
            "VezozeDeraCustomScript on {0} is missing its music clock, scheduler, executor "
            "or judge; the remix does not start",
            Name());
        return;
    }
    RiqLoader* loader =
        GetScene() != nullptr ? GetScene()->FindComponent<RiqLoader>(true) : nullptr;
    if (loader == nullptr) {
        log::Error("VezozeDeraCustomScript on {0} finds no RiqLoader in its scene", Name());
        return;
    }
    if (!isTrailer) {
        LumoStudio::SetActionMap(SettingsScript::gameActionMap);
        LumoStudio::SetActionDownCallback([this] { OnButtonDown(); }, Action::Primary, this);
        LumoStudio::SetActionUpCallback([this] { OnButtonUp(); }, Action::Primary, this);
    }

    const std::vector<Entity> sorted = remix::SortedEntities(loader->remix.entities);
    switch (remix::StageOf(sorted)) {
        case remix::RemixStage::VezeVovEvode:
            LumoSceneManager::LoadScene(GetApp(), SceneKey::VezeVovEvodeCustom, false);
            return;
        case remix::RemixStage::DozederAdadovi:
            LumoSceneManager::LoadScene(GetApp(), SceneKey::DozederAdadoviCustom, false);
            return;
        case remix::RemixStage::VezozeDera:
            break;
    }

    std::string error;
    plan_ = remix::PlanVezozeDeraRemix(sorted, &error);
    if (!plan_) {
        Fatal(error);
        return;
    }
    for (float b : plan_->repeatedNails)
        log::Error("{0}", b);

    size_t largest = 0;
    for (const BeatGroup& g : plan_->groups)
        largest = std::max(largest, g.beats.size());
    if (nailPool != nullptr && nailPool->Nails().empty())
        nailPool->Init(static_cast<int32_t>(4 * largest));

    std::vector<float> targets;
    for (const BeatGroup& group : plan_->groups)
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
    startInputBeat = plan_->inputStart;
    endInputBeat = plan_->inputEnd;

    // The opening picture.
    JudgementScript::snark.clear();
    const float speed = jukebox->bpm / VezozeDeraScript::kMusicBpmOfBlocks;
    SetBlockSpeed(speed);
    SetCameraSpeed(speed);
    Put(hand, vd::Hand::Put, 1);
    Put(hand2, vd::Hand::Put, 1);
    Put(hammer, vd::Hammer::Release, 1);
    Put(hammer2, vd::Hammer::Release, 1);
    Put(card, vd::Card::Fade, 1);
    BlockScript* handBlock = GetBlock();
    BlockScript* hammerBlock = GetBlock();
    AnimatorComponent* handNail = GetPromptNail(-1);
    AnimatorComponent* hammerNail = GetPromptNail(-2);
    scheduler->Schedule(
        0, this, [this] { SetCameraOn(true); }, true);
    SetActive(cat, false);
    SetActive(cat2, false);
    SetActive(cat3, false);

    SchedulePresentation(plan_->presentation, handBlock, hammerBlock, handNail, hammerNail);
    begun_ = true;
    jukebox->Play();
}

void VezozeDeraCustomScript::ScheduleGroup(const BeatGroup& group, std::vector<float>& targets) {
    if (group.beats.empty()) return;
    const float first = group.beats.front();
    const float last = group.beats.back();
    const float length = group.length;
    if (first < jukebox->startBeat) return;

    scheduler->Schedule(first, this, [this] { hitOkay = true; });
    BlockScript* block2 = GetBlock();
    const float span = last - first;
    scheduler->Schedule(std::max(first - 4, 0.0f), this, [block2, span, first] {
        if (block2 == nullptr) return;
        block2->Spawn(span, true, std::max(4 - first, 0.0f));
        block2->SetLayer("Left");
    });
    BlockScript* block3 = GetBlock();
    scheduler->Schedule(std::max(first - 8 + length, 0.0f), this, [block3, span, first, length] {
        if (block3 == nullptr) return;
        block3->Spawn(span, true, std::max(8 - length - first, 0.0f));
        block3->SetLayer("Right");
    });

    for (float b : group.beats) {
        const float target = b + length;
        const float offset = b - first;
        if (promptSound != nullptr) jukebox->Schedule(*promptSound, b);
        scheduler->Schedule(b, this, [this, block2, target, offset, length] {
            SetHandPos(length);
            Put(hand, vd::Hand::Put);
            Put(hand2, vd::Hand::Put);
            AnimatorComponent* nail = GetPromptNail(target);
            Put(nail, vd::Nail::Move);
            if (block2 != nullptr) block2->AddNail(HolderOf(nail), offset);
            SetNailLayer(nail, "Left");
        });
        scheduler->Schedule(std::max(b, target - 8), this, [this, block3, target, offset] {
            AnimatorComponent* nail = GetNail(target);
            Put(nail, vd::Nail::Move);
            if (block3 != nullptr) block3->AddNail(HolderOf(nail), offset);
            SetNailLayer(nail, "Right");
        });
        targets.push_back(target);
        beatToLength[target] = length;
    }
}

void VezozeDeraCustomScript::SchedulePresentation(const std::vector<Entity>& held,
                                                  BlockScript* handBlock, BlockScript* hammerBlock,
                                                  AnimatorComponent* handNail,
                                                  AnimatorComponent* hammerNail) {
    AnimatorComponent* camera = CameraAnimator();
    const float bpm = jukebox->bpm;
    const double d = jukebox->SecondsToBeats(0.05);
    auto at = [this](double beat, Scheduler::Delegate callback) {
        scheduler->Schedule(beat, this, std::move(callback));
    };
    auto sound = [this](LumoSound* clip, double beat) {
        if (clip != nullptr) jukebox->Schedule(*clip, beat);
    };
    auto cameraTo = [&](double beat, vd::Camera state) {
        at(beat, [camera, state] { Put(camera, state); });
    };
    auto cameraSpeed = [&](double beat, float value) {
        at(beat, [this, value] { SetCameraSpeed(value); });
    };

    for (const Entity& e : held) {
        const double h = e.beat;
        const float length = e.length;
        const std::string& m = e.dataModel;
        at(h, [this] { DeactivateCats(); });
        at(h - d, [this] { UnflipPan(); });
        cameraSpeed(h, bpm / 130);

        if (Is(m, kIntro)) {
            at(h, [this, camera, handBlock, hammerBlock, handNail, hammerNail] {
                Put(hand, vd::Hand::Idle);
                Put(hammer, vd::Hammer::Idle);
                Put(card, vd::Card::Idle);
                Put(camera, vd::Camera::Intro);
                Put(AnimatorOf(handBlock), vd::Block::Intro);
                if (handBlock != nullptr) handBlock->AddNail(HolderOf(handNail), 0);
                Put(handNail, vd::Nail::Move);
                Put(AnimatorOf(hammerBlock), vd::Block::IntroHammer);
                if (hammerBlock != nullptr) hammerBlock->AddNail(HolderOf(hammerNail), 3.5f);
                Put(hammerNail, vd::Nail::Hit);
            });
        } else if (Is(m, kIntroZoom)) {
            sound(whooshZoom, h);
            if (length > 0) cameraSpeed(h, bpm / 130 / length);
            cameraTo(h, vd::Camera::Move);
        } else if (Is(m, kHandRelease)) {
            at(h, [this] { Put(hand, vd::Hand::IntroRelease); });
        } else if (Is(m, kBlockLeave)) {
            sound(whooshBench, h);
            at(h, [handBlock, hammerBlock] {
                Put(AnimatorOf(handBlock), vd::Block::IntroFade);
                Put(AnimatorOf(hammerBlock), vd::Block::IntroHammerFade);
            });
        } else if (Is(m, kHandUp)) {
            sound(whooshObjectLeft, h);
            at(h, [this] { Put(hand, vd::Hand::Put, 0.5f); });
        } else if (Is(m, kHammerUp)) {
            sound(whooshObjectRight, h);
            at(h, [this] { Put(hammer, vd::Hammer::Release); });
        } else if (Is(m, kIntroFade)) {
            scheduler->Schedule(
                h, this, [this] { Put(card, vd::Card::Fade); }, true);
        } else if (Is(m, kCameraDefault)) {
            cameraTo(h, vd::Camera::Idle);
        } else if (Is(m, kCameraIntro)) {
            cameraTo(h, vd::Camera::Intro);
        } else if (Is(m, kCameraWide)) {
            cameraTo(h, vd::Camera::Overview);
        } else if (Is(m, kCameraHand)) {
            cameraTo(h, vd::Camera::Hand);
        } else if (Is(m, kCameraHammer)) {
            cameraTo(h, vd::Camera::Hammer);
        } else if (Is(m, kCameraHandAngle)) {
            cameraTo(h, vd::Camera::HandAngle);
        } else if (Is(m, kCameraSlightRight)) {
            cameraTo(h, vd::Camera::Angle4);
        } else if (Is(m, kCameraWideRight)) {
            cameraTo(h, vd::Camera::Angle2);
        } else if (Is(m, kCameraUpsideDown)) {
            at(h - d, [this] { FlipPan(); });
            cameraTo(h, vd::Camera::Angle3);
        } else if (Is(m, kCameraCat)) {
            cameraTo(h, vd::Camera::Cat);
            at(h, [this] { SetActive(cat, true); });
        } else if (Is(m, kZoomHand)) {
            if (length > 0) cameraSpeed(h, bpm / 130 * 4 / length);
            cameraTo(h, vd::Camera::ZoomHand);
        } else if (Is(m, kZoomHammer)) {
            if (length > 0) cameraSpeed(h, bpm / 130 * 4 / length);
            cameraTo(h, vd::Camera::ZoomHammer);
            at(h, [this] { SetActive(cat3, true); });
            sound(catPurrLoud, h + length * 3 * 0.25);
        } else if (Is(m, kZoomCat)) {
            if (length > 0) cameraSpeed(h, bpm / 130 * 8 / length);
            cameraTo(h, vd::Camera::ZoomCat);
            at(h, [this] { SetActive(cat2, true); });
            sound(catPurrSoft, h + 7);
        } else if (Is(m, kOutro) || Is(m, kOutroCat)) {
            const bool withCat = Is(m, kOutroCat);
            at(h, [this, withCat, handBlock, hammerBlock, handNail, hammerNail] {
                if (withCat) SetActive(cat3, true);
                Outro(handBlock, hammerBlock, handNail, hammerNail);
            });
        }
    }
}

void VezozeDeraCustomScript::Outro(BlockScript* handBlock, BlockScript* hammerBlock,
                                   AnimatorComponent* handNail, AnimatorComponent* hammerNail) {
    AnimatorComponent* camera = CameraAnimator();
    for (BlockScript* block : blocks)
        Put(AnimatorOf(block), vd::Block::Idle);
    Put(camera, vd::Camera::Intro);
    Put(hand, vd::Hand::Idle);
    hammerDown = false;
    Put(hammer, vd::Hammer::Idle);
    if (nailPool != nullptr) {
        for (AnimatorComponent* nail : nailPool->Nails()) {
            Put(nail, vd::Nail::Idle);
            if (SpriteRenderer* sprite = SpriteOf(nail))
                sprite->SetMaskInteraction(SpriteMaskInteraction::None);
        }
    }
    Put(AnimatorOf(handBlock), vd::Block::Intro);
    if (handBlock != nullptr) handBlock->AddNail(HolderOf(handNail), 0);
    Put(handNail, vd::Nail::Move);
    if (hammerBlock != nullptr) hammerBlock->Spawn(3.5f, false, 0);
    Put(AnimatorOf(hammerBlock), vd::Block::IntroHammer);
    if (hammerBlock != nullptr) hammerBlock->AddNail(HolderOf(hammerNail), 3.5f);
    Put(hammerNail, vd::Nail::Hit);
    Put(card, vd::Card::Idle);
    if (hand != nullptr) {
        for (SpriteRenderer* r : hand->Object()->GetComponentsInChildren<SpriteRenderer>(true))
            r->SetMaskInteraction(SpriteMaskInteraction::VisibleInsideMask);
    }
}

void VezozeDeraCustomScript::EndTutorial() {
    if (promptSound != nullptr) promptSound->Unschedule();
    if (scheduler != nullptr) scheduler->DescheduleAll();
}

// --- Input

void VezozeDeraCustomScript::OnButtonDown() {
    OnButtonDown(jukebox->PressSecond());
}

void VezozeDeraCustomScript::OnButtonDown(double currentSecond) {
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

void VezozeDeraCustomScript::OnButtonUp() {
    if (hammerDown.exchange(false)) executor->Run(Release());
}

void VezozeDeraCustomScript::HandleMissedTargets(double currentSecond) {
    const std::shared_ptr<BeatQueue> queue = TargetQueue();
    if (queue == nullptr || judge == nullptr) return;
    judge->HandleMisses(*queue, currentSecond,
                        [this](float target) { executor->Run(Miss(target)); });
}

std::shared_ptr<BeatQueue> VezozeDeraCustomScript::TargetQueue() const {
    std::lock_guard lock(targetQueueLock_);
    return targetQueue_;
}

void VezozeDeraCustomScript::Count(Judgement judgement) {
    auto it = judgements.find(judgement);
    if (it != judgements.end()) it->second.fetch_add(1);
}

std::map<Judgement, int32_t> VezozeDeraCustomScript::Judgements() const {
    std::map<Judgement, int32_t> counts;
    for (const auto& [judgement, count] : judgements)
        counts[judgement] = count.load();
    return counts;
}

// --- Reactions

StepRoutine VezozeDeraCustomScript::Hit(float target, Judgement judgement, bool early) {
    Play(whooshSound);
    hammerDown = true;
    if (judgement == Judgement::Hit || judgement == Judgement::Perfect) {
        Play(responseSound);
    } else if (judgement == Judgement::Almost) {
        Play(almostSound);
    }
    co_await NextFrame{};

    if (auto it = beatToLength.find(target); it != beatToLength.end()) SetHammerPos(it->second);
    auto hammers = [this](vd::Hammer state) {
        Put(hammer, state);
        Put(hammer2, state);
    };
    hammers(vd::Hammer::Hit);
    switch (judgement) {
        case Judgement::Almost: {
            hitOkay = false;
            AnimatorComponent* nail = GetNail(target);
            if (early) {
                ++earlyAlmost_;
                hammers(vd::Hammer::EffectAlmostEarly);
                Put(nail, earlyAlt ? vd::Nail::AlmostEarly : vd::Nail::AlmostEarlyAlt);
                SetHolderDepth(nail, target / 10000 - 0.5f);
                earlyAlt = !earlyAlt;
            } else {
                ++lateAlmost_;
                hammers(vd::Hammer::EffectAlmostLate);
                Put(nail, lateAlt ? vd::Nail::AlmostLate : vd::Nail::AlmostLateAlt);
                SetHolderDepth(nail, target / -10000 - 0.5f);
                lateAlt = !lateAlt;
            }
            break;
        }
        case Judgement::Hit:
        case Judgement::Perfect:
            hammers(judgement == Judgement::Hit ? vd::Hammer::EffectHit
                                                : vd::Hammer::EffectPerfect);
            Put(GetNail(target), vd::Nail::Hit);
            Put(GetPromptNail(target), vd::Nail::Hit);
            break;
        case Judgement::Miss:
        case Judgement::Bad:
            hammers(vd::Hammer::EffectNone);
            break;
    }
}

StepRoutine VezozeDeraCustomScript::Miss(float target) {
    hitOkay = false;
    Play(missSound);
    co_await NextFrame{};
    Put(GetNail(target), vd::Nail::Miss);
}

StepRoutine VezozeDeraCustomScript::Release() {
    co_await NextFrame{};
    Put(hammer, vd::Hammer::Release);
    Put(hammer2, vd::Hammer::Release);
}

// --- Rings and presentation

AnimatorComponent* VezozeDeraCustomScript::TakeNail(std::map<float, AnimatorComponent*>& ring,
                                                    float beat) {
    if (auto it = ring.find(beat); it != ring.end()) return it->second;
    if (nailPool == nullptr || nailPool->Nails().empty()) return nullptr;
    const auto& nails = nailPool->Nails();
    AnimatorComponent* nail = nails[static_cast<size_t>(nailIndex)];
    ring[beat] = nail;
    nailIndex = (nailIndex + 1) % static_cast<int32_t>(nails.size());
    SetHolderDepth(nail, 0);
    return nail;
}

AnimatorComponent* VezozeDeraCustomScript::GetNail(float beat) {
    return TakeNail(beatToNail, beat);
}

AnimatorComponent* VezozeDeraCustomScript::GetPromptNail(float beat) {
    return TakeNail(beatToPromptNail, beat);
}

BlockScript* VezozeDeraCustomScript::GetBlock() {
    if (blocks.empty()) return nullptr;
    BlockScript* block = blocks[static_cast<size_t>(blockIndex)];
    blockIndex = (blockIndex + 1) % static_cast<int32_t>(blocks.size());
    return block;
}

void VezozeDeraCustomScript::FlipPan() {
    if (flippedPan) return;
    flippedPan = true;
    for (LumoSound* sound : {promptSound, responseSound, almostSound, whooshSound, missSound}) {
        if (sound != nullptr) sound->SetPan(-sound->Pan());
    }
}

void VezozeDeraCustomScript::UnflipPan() {
    if (!flippedPan) return;
    flippedPan = false;
    for (LumoSound* sound : {promptSound, responseSound, almostSound, whooshSound, missSound}) {
        if (sound != nullptr) sound->SetPan(-sound->Pan());
    }
}

void VezozeDeraCustomScript::DeactivateCats() {
    SetActive(cat, false);
    SetActive(cat2, false);
    SetActive(cat3, false);
}

void VezozeDeraCustomScript::SetHandPos(float length) {
    SetWorldX(hand2, (4 - length) * 8 * 0.25f - 6.58f);
}

void VezozeDeraCustomScript::SetHammerPos(float length) {
    SetWorldX(hammer2, length * 8 * 0.25f + 0.05f);
}

void VezozeDeraCustomScript::SetBlockSpeed(float speed) {
    for (BlockScript* block : blocks) {
        if (block != nullptr && block->animator != nullptr)
            block->animator->GetAnimator().SetSpeed(speed);
    }
}

void VezozeDeraCustomScript::SetCameraSpeed(float speed) {
    if (AnimatorComponent* camera = CameraAnimator()) camera->GetAnimator().SetSpeed(speed);
}

// --- The end

bool VezozeDeraCustomScript::LeavingScene() {
    return (transitionManager != nullptr && transitionManager->Leaving()) ||
           LumoSceneManager::Loading(GetApp());
}

void VezozeDeraCustomScript::FadeOut() {
    if (LeavingScene()) {
        quitting = true;
        return;
    }
    const std::map<Judgement, int32_t> counts = Judgements();
    const Judge::Totals totals = Judge::ProcessJudgements(counts);
    const float hits = static_cast<float>(totals.hits);
    const float misses = static_cast<float>(totals.misses);
    const float penalties = 0;
    const StageResult result = ScoreStage(hits, penalties, total, totals.noPlainHits);
    log::Info("Hits: {0}/{1}, Misses: {2}, Penalties: {3} -> Score: {4}", hits, total, misses,
              penalties, result.score);
    JudgementScript::verdict = result.verdict;
    if (hits + misses >= VezozeDeraScript::kJackhammerShare * total)
        JudgementScript::snark = VezozeDeraScript::kJackhammerRemark;
    quitting = true;
    if (transitionManager != nullptr) {
        StartRoutine(transitionManager->Transition(
            SceneKey::Invalid, static_cast<float>(jukebox->BeatsToSeconds(4.0)), 0.5f, -1));
    }
    JudgementScript::SetResults(result.verdict, counts, static_cast<int>(total - hits));
}

}  // namespace lumo
