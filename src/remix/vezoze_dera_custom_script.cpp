/*
 * Plays a remix of nails to hammer by turning its entities into callbacks and sounds on the song's
 * beats. Begin sorts the entities, switches scene if they belong to another stage, and otherwise
 * plans them, schedules the nail groups and then the staging, and starts the jukebox last. A
 * group's prompts put nails in one block and its answers put nails in a second; both nails of a
 * pair are looked up by the answer's beat, which is also how a press finds them and the distance
 * for the second hammer. Update then waits for the song or tutorial to finish.
 */
#include "remix/vezoze_dera_custom_script.h"

#include "engine/engine.h"
#include "platform/app/app.h"
#include "platform/gfx/gfx.h"
#include "platform/log/log.h"
#include "progress/progress.h"
#include "remix/riq_loader.h"
#include "scenes/flow/flow.h"
#include "scenes/settings/settings_script.h"
#include "stage/scene_calls.h"
#include "stages/vezoze_dera/block_script.h"
#include "stages/vezoze_dera/nail_pool_script.h"
#include "stages/vezoze_dera/vezoze_dera_states.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace lumo {

namespace vd = vezoze_dera;

namespace {

using scene_calls::Put;
using scene_calls::SetActive;

AnimatorComponent* AnimatorOf(BlockScript* block) {
    return block != nullptr ? block->animator : nullptr;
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
    : VezozeDeraPressCore("VezozeDeraCustomScript", std::move(static_cast<VezozeDeraSceneData&>(d)),
                          d.gameplay),
      hand2(d.hand2),
      hammer2(d.hammer2),
      isCustom(d.isCustom) {}

VezozeDeraCustomScript::~VezozeDeraCustomScript() = default;

// --- Lifecycle

void VezozeDeraCustomScript::Start() {
    // Nothing shows until the remix reaches beat 0.
    if (isCustom) SetCameraOn(false);
}

void VezozeDeraCustomScript::Update() {
    // Checked before the begun_ test, so the player can still leave when Begin returned early and
    // no song is playing.
    if (LumoStudio::GetActionDown(Action::Quit)) {
        SettingsScript::Quit(GetApp());
        return;
    }
    if (jukebox == nullptr || !begun_) return;
    // A tutorial ends at endBeat by setting done_, which also keeps the FadeOut below from running
    // when the song itself stops.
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

// Returns to its caller like any other call, so the caller has to stop by itself afterwards. The
// message goes in as an argument and not as the format string, because it can quote remix text
// that contains braces.
void VezozeDeraCustomScript::Fatal(const std::string& message) {
    log::Error("{0}", message);
    failed_ = true;
    SettingsScript::Quit(GetApp());
}

// --- Begin

void VezozeDeraCustomScript::Begin(int32_t, bool, bool) {
    ResetAttempt();
    // The scheduler and the jukebox are used without further checks from here on, also in
    // ScheduleGroup and SchedulePresentation, so a missing one has to end the run now.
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
    ListenToPrimary();

    const std::vector<Entity> sorted = remix::SortedEntities(loader->remix.entities);
    // A remix for another stage loads that stage's scene and returns before anything is scheduled
    // here; begun_ is not set on this path.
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
    // The whole remix is planned before the first callback is scheduled, so a plan that fails
    // leaves no half-built schedule behind.
    plan_ = remix::PlanVezozeDeraRemix(sorted, &error);
    if (!plan_) {
        Fatal(error);
        return;
    }
    // Repeated nails are only reported by their beats; the remix still plays.
    for (float b : plan_->repeatedNails)
        log::Error("{0}", b);

    size_t largest = 0;
    for (const BeatGroup& g : plan_->groups)
        largest = std::max(largest, g.beats.size());
    // Each beat of a group uses two nails, one for the prompt and one for the answer, so four
    // times the largest group covers two such groups at once: 5 beats give 20 nails. A pool that
    // already has nails is kept.
    if (nailPool != nullptr && nailPool->Nails().empty())
        nailPool->Init(static_cast<int32_t>(4 * largest));

    std::vector<float> targets;
    for (const BeatGroup& group : plan_->groups)
        ScheduleGroup(group, targets);
    // Targets were added group by group and need not be in order: a nail at 4 with length 4 is due
    // at 8, while a later one at 5 with length 2 is due at 7.
    std::sort(targets.begin(), targets.end());
    SetTargets(targets);
    startInputBeat = plan_->inputStart;
    endInputBeat = plan_->inputEnd;

    // The opening picture.
    JudgementScript::snark.clear();
    // Block and camera animations are scaled to the song's tempo; a song at twice
    // kMusicBpmOfBlocks gives 2.
    const float speed = jukebox->bpm / kMusicBpmOfBlocks;
    SetBlockSpeed(speed);
    SetCameraSpeed(speed);
    Put(hand, vd::Hand::Put, 1);
    Put(hand2, vd::Hand::Put, 1);
    Put(hammer, vd::Hammer::Release, 1);
    Put(hammer2, vd::Hammer::Release, 1);
    Put(card, vd::Card::Fade, 1);
    BlockScript* handBlock = GetBlock();
    BlockScript* hammerBlock = GetBlock();
    // Prompt nails are otherwise looked up by their target beat. The negative keys set these two
    // apart for the intro and outro, which receive the same blocks and nails.
    AnimatorComponent* handNail = GetPromptNail(-1);
    AnimatorComponent* hammerNail = GetPromptNail(-2);
    scheduler->Schedule(
        0, this, [this] { SetCameraOn(true); }, true);
    SetActive(cat, false);
    SetActive(cat2, false);
    SetActive(cat3, false);

    SchedulePresentation(plan_->presentation, handBlock, hammerBlock, handNail, hammerNail);
    // Set once everything is scheduled and just before the music starts, so Update does not take a
    // jukebox that has yet to play for a finished song.
    begun_ = true;
    jukebox->Play();
}

void VezozeDeraCustomScript::ScheduleGroup(const BeatGroup& group, std::vector<float>& targets) {
    if (group.beats.empty()) return;
    const float first = group.beats.front();
    const float last = group.beats.back();
    const float length = group.length;
    // A group that begins before the start beat is dropped whole, targets included: with a start
    // beat of 16, a group at 15 and 17 loses its nail at 17 too.
    if (first < jukebox->startBeat) return;

    scheduler->Schedule(first, this, [this] { hitOkay = true; });
    BlockScript* block2 = GetBlock();
    const float span = last - first;
    // The prompt block appears 4 beats before the group's first nail, but not before beat 0.
    // Spawn's last argument is the part of that lead already lost: a group starting at 1 spawns at
    // 0 with 3.
    scheduler->Schedule(std::max(first - 4, 0.0f), this, [block2, span, first] {
        if (block2 == nullptr) return;
        block2->Spawn(span, true, std::max(4 - first, 0.0f));
        block2->SetLayer("Left");
    });
    BlockScript* block3 = GetBlock();
    // The answer block leads the first answer, at first + length, by 8 beats. With first 10 and
    // length 4 the answer is at 14 and the block spawns at 6; with first 2 the result would be -2,
    // so it spawns at 0 with 2 beats already lost.
    scheduler->Schedule(std::max(first - 8 + length, 0.0f), this, [block3, span, first, length] {
        if (block3 == nullptr) return;
        block3->Spawn(span, true, std::max(8 - length - first, 0.0f));
        block3->SetLayer("Right");
    });

    // Each beat sets up a pair: a prompt nail at b and an answer nail due length beats later. Both
    // get the same offset from the group's first beat, so the two blocks carry the same pattern.
    for (float b : group.beats) {
        const float target = b + length;
        const float offset = b - first;
        if (promptSound != nullptr) jukebox->Schedule(*promptSound, b);
        scheduler->Schedule(b, this, [this, block2, target, offset, length] {
            SetHandPos(length);
            Put(hand, vd::Hand::Put);
            Put(hand2, vd::Hand::Put);
            // Looked up by the answer's beat and not by b, because DriveNails only knows the
            // target when it asks for this nail again.
            AnimatorComponent* nail = GetPromptNail(target);
            Put(nail, vd::Nail::Move);
            if (block2 != nullptr) block2->AddNail(HolderOf(nail), offset);
            SetNailLayer(nail, "Left");
        });
        // Eight beats before the answer, but not before its prompt. With b at 10, length 4 gives
        // max(10, 6) = 10 and length 10 gives max(10, 12) = 12.
        scheduler->Schedule(std::max(b, target - 8), this, [this, block3, target, offset] {
            AnimatorComponent* nail = GetNail(target);
            Put(nail, vd::Nail::Move);
            if (block3 != nullptr) block3->AddNail(HolderOf(nail), offset);
            SetNailLayer(nail, "Right");
        });
        targets.push_back(target);
        // Read back by AimHammers when a press is matched to this target.
        beatToLength[target] = length;
    }
}

void VezozeDeraCustomScript::SchedulePresentation(const std::vector<Entity>& held,
                                                  BlockScript* handBlock, BlockScript* hammerBlock,
                                                  AnimatorComponent* handNail,
                                                  AnimatorComponent* hammerNail) {
    AnimatorComponent* camera = CameraAnimator();
    const float bpm = jukebox->bpm;
    // 0.05 seconds in beats: the lead that pan changes have over the camera change at h, about 0.1
    // beat at 120 bpm.
    const double d = jukebox->SecondsToBeats(0.05);
    auto at = [this](double beat, Scheduler::Delegate callback) {
        scheduler->Schedule(beat, this, std::move(callback));
    };
    auto sound = [this](LumoSound* clip, double beat) {
        if (clip != nullptr) jukebox->Schedule(*clip, beat);
    };
    // cameraTo and cameraSpeed capture by reference and may only be called inside this function.
    // The callbacks they schedule run later, so those hold their own copies.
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
        // Every held entity first clears what an earlier one left: cats, flipped pans and camera
        // speed. The branches below schedule their own changes on the same beats after these, so
        // they depend on callbacks for one beat running in the order they were scheduled.
        at(h, [this] { DeactivateCats(); });
        at(h - d, [this] { UnflipPan(); });
        // The usual camera speed is 1 at 130 bpm and 0.5 at 65.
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
            // A longer entity slows the move: at 130 bpm, length 2 gives a speed of 0.5. A zero
            // length keeps the usual speed and avoids dividing by zero.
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
            // Scheduled after the UnflipPan for the same moment, which would otherwise undo it.
            // The pans stay flipped until the next held entity.
            at(h - d, [this] { FlipPan(); });
            cameraTo(h, vd::Camera::Angle3);
        } else if (Is(m, kCameraCat)) {
            cameraTo(h, vd::Camera::Cat);
            at(h, [this] { SetActive(cat, true); });
        } else if (Is(m, kZoomHand)) {
            // Length 4 plays the zoom at the usual speed and length 8 at half of it; zero leaves
            // the speed alone.
            if (length > 0) cameraSpeed(h, bpm / 130 * 4 / length);
            cameraTo(h, vd::Camera::ZoomHand);
        } else if (Is(m, kZoomHammer)) {
            if (length > 0) cameraSpeed(h, bpm / 130 * 4 / length);
            cameraTo(h, vd::Camera::ZoomHammer);
            at(h, [this] { SetActive(cat3, true); });
            // The purr comes three quarters of the way through the zoom: with length 8, at h + 6.
            sound(catPurrLoud, h + length * 3 * 0.25);
        } else if (Is(m, kZoomCat)) {
            // Here the usual speed belongs to a length of 8, so length 4 doubles it.
            if (length > 0) cameraSpeed(h, bpm / 130 * 8 / length);
            cameraTo(h, vd::Camera::ZoomCat);
            at(h, [this] { SetActive(cat2, true); });
            sound(catPurrSoft, h + 7);
        } else if (Is(m, kOutro) || Is(m, kOutroCat)) {
            // Worked out now and captured by value; the callback then shows cat3 after the
            // DeactivateCats scheduled above for the same beat.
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
    // All blocks and nails are put back to Idle before the closing picture is built. Doing it
    // later would wipe the poses that handBlock, hammerBlock and their nails are given below.
    for (BlockScript* block : blocks)
        Put(AnimatorOf(block), vd::Block::Idle);
    Put(camera, vd::Camera::Intro);
    Put(hand, vd::Hand::Idle);
    // Kept in step with the hammer, which goes to Idle on the next line.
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
    // The span matches the 3.5 offset at which the hammer's nail is added below, so change the two
    // together.
    if (hammerBlock != nullptr) hammerBlock->Spawn(3.5f, false, 0);
    Put(AnimatorOf(hammerBlock), vd::Block::IntroHammer);
    if (hammerBlock != nullptr) hammerBlock->AddNail(HolderOf(hammerNail), 3.5f);
    Put(hammerNail, vd::Nail::Hit);
    Put(card, vd::Card::Idle);
    if (hand != nullptr) {
        // The true includes inactive children, so a part of the hand that is switched on later is
        // masked as well.
        for (SpriteRenderer* r : hand->Object()->GetComponentsInChildren<SpriteRenderer>(true))
            r->SetMaskInteraction(SpriteMaskInteraction::VisibleInsideMask);
    }
}

// --- Presses: the remix's second hammer and its prompt nails

void VezozeDeraCustomScript::PutHammers(vd::Hammer state) {
    // The shared code moves the first hammer; the second then gets the same state, so both act on
    // one press.
    VezozeDeraPressCore::PutHammers(state);
    Put(hammer2, state);
}

// The lookup is an exact match on a float, so target has to be the very value ScheduleGroup stored
// and not a beat computed again some other way.
void VezozeDeraCustomScript::AimHammers(float target) {
    // A press after the last target leaves hammer2 where it is.
    if (auto it = beatToLength.find(target); it != beatToLength.end()) SetHammerPos(it->second);
}

// One press hits both nails of the pair: the base handles its own for this target, then the prompt
// nail follows.
void VezozeDeraCustomScript::DriveNails(float target) {
    VezozeDeraPressCore::DriveNails(target);
    Put(GetPromptNail(target), vd::Nail::Hit);
}

// --- Rings and presentation

AnimatorComponent* VezozeDeraCustomScript::GetPromptNail(float beat) {
    // Prompt nails have a map of their own because GetNail is asked for the same target beats when
    // the answer nails are placed.
    return TakeNail(beatToPromptNail, beat);
}

void VezozeDeraCustomScript::FlipPan() {
    if (flippedPan) return;
    flippedPan = true;
    NegatePans();
}

// NegatePans changes the sign each time, and this runs before every held entity. Without the flag,
// an entity that follows an ordinary camera change would flip the pans instead of restoring them.
void VezozeDeraCustomScript::UnflipPan() {
    if (!flippedPan) return;
    flippedPan = false;
    NegatePans();
}

void VezozeDeraCustomScript::DeactivateCats() {
    SetActive(cat, false);
    SetActive(cat2, false);
    SetActive(cat3, false);
}

// Each beat of length moves the second hand 2 units left: length 4 puts it at -6.58 and length 2
// at -2.58.
void VezozeDeraCustomScript::SetHandPos(float length) {
    SetWorldX(hand2, (4 - length) * 8 * 0.25f - 6.58f);
}

// The mirror of SetHandPos: a longer distance moves the second hammer right, to 4.05 for length 2
// and 8.05 for length 4.
void VezozeDeraCustomScript::SetHammerPos(float length) {
    SetWorldX(hammer2, length * 8 * 0.25f + 0.05f);
}

// The speed belongs to the animator and not to one state, so it lasts until the next call; that is
// why SchedulePresentation sets it again for each entity.
void VezozeDeraCustomScript::SetCameraSpeed(float speed) {
    if (AnimatorComponent* camera = CameraAnimator()) camera->GetAnimator().SetSpeed(speed);
}

// --- The end

void VezozeDeraCustomScript::FadeOut() {
    // The invalid-scene handler takes the player back to the title menu.
    EndRun(SceneKey::Invalid);
}

}  // namespace lumo
