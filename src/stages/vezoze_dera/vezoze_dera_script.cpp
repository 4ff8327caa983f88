/*
 * Turns a chart of nail groups into timed scheduler actions and a list of target beats for the
 * press core. Start checks the references, then either begins the stage chart or poses the
 * tutorial's still picture and waits for a call to Begin. Begin resets the attempt, picks the
 * chart, lets ScheduleGroup queue sounds, blocks and nails while it collects the targets, and
 * starts the music clock last. Update watches that clock to end the run.
 */
#include "stages/vezoze_dera/vezoze_dera_script.h"

#include "engine/engine.h"
#include "platform/log/log.h"
#include "progress/progress.h"
#include "scenes/flow/flow.h"
#include "stage/scene_calls.h"
#include "stages/vezoze_dera/block_script.h"
#include "stages/vezoze_dera/nail_pool_script.h"
#include "stages/vezoze_dera/vezoze_dera_states.h"

#include <algorithm>
#include <limits>
#include <utility>

namespace lumo {

namespace vd = vezoze_dera;

namespace {

using scene_calls::Put;
using scene_calls::SetActive;

void SetNailMask(AnimatorComponent* nail, SpriteMaskInteraction mode) {
    if (SpriteRenderer* sprite = SpriteOf(nail)) sprite->SetMaskInteraction(mode);
}

}  // namespace

VezozeDeraScript::VezozeDeraScript() : VezozeDeraPressCore("VezozeDeraScript", {}, {}) {}

// Only the VezozeDeraSceneData part of d is moved from, so d.gameplay is still intact when it is
// passed on.
VezozeDeraScript::VezozeDeraScript(Data d)
    : VezozeDeraPressCore("VezozeDeraScript", std::move(static_cast<VezozeDeraSceneData&>(d)),
                          d.gameplay) {}

VezozeDeraScript::~VezozeDeraScript() = default;

// --- Lifecycle

void VezozeDeraScript::Start() {
    // Only these four stop the stage. nailPool, promptSound and metronome may be null: each is
    // tested before use and its part is then skipped.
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
    // This test has to come before the next one: it sets done_ when the tutorial's music ends,
    // which keeps the tutorial from reaching FadeOut.
    if (isTutorial && (jukebox->CurrentBeat() >= endBeat || jukebox->Done())) done_ = true;
    if (!done_ && jukebox->Done() && !quitting) FadeOut();
}

// --- Attempts

void VezozeDeraScript::Begin(int32_t tutorialCount) {
    Begin(tutorialCount, false, false);
}

void VezozeDeraScript::Begin(int32_t tutorialCount, bool useMetronome, bool isRetry) {
    ResetAttempt();
    ListenToPrimary();

    const bool tutorialChart = tutorialCount == 0;
    // The chart follows tutorialCount, while the input window and presentation further down follow
    // isTutorial. The goal, the end beat and the checkpoints belong to the tutorial chart alone.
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
    // Nails already in the pool are kept for a new attempt; only an empty pool is sized here. A
    // largest group of 3 beats gives 4 nails.
    if (nailPool != nullptr && nailPool->Nails().empty()) {
        nailPool->Init(static_cast<int32_t>(vd::LargestGroup(chart)) + 1);
    }

    std::vector<float> targets;
    for (const vd::Group& group : chart)
        ScheduleGroup(group, targets);
    // Groups append their targets in chart order; sorting hands SetTargets ascending beats even
    // where groups overlap.
    std::sort(targets.begin(), targets.end());
    SetTargets(targets);

    if (isTutorial) {
        hitOkay = true;
        // The tutorial's input window is open-ended from beat 0, while the stage's runs from 14 to
        // 231.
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
    // The clock starts only once the actions, targets and input window of the attempt are in
    // place.
    jukebox->Play();
}

// Blocks are chosen while the chart is laid out and captured by the actions; nails are fetched
// only when their beat arrives. A group at 10, 11, 12 spawns a block of length 2 and adds nails at
// offsets 0, 1 and 2; a single beat gives length 0.
void VezozeDeraScript::ScheduleGroup(const vd::Group& group, std::vector<float>& targets) {
    if (group.empty()) return;
    const float first = group.front();
    const float last = group.back();
    // A group that begins before the starting beat is dropped whole, so it leaves no targets
    // either. Starting at 20, a group at 19, 20, 21 is skipped even though two of its beats are
    // still ahead.
    if (first < jukebox->startBeat) return;

    // Each group starts with the flag set, whatever the group before it left there.
    scheduler->Schedule(first, this, [this] { hitOkay = true; });
    BlockScript* block = GetBlock();
    const float length = last - first;
    if (block != nullptr && !(isTutorial && first == 0)) {
        scheduler->Schedule(first - vd::kSpawnLead, this,
                            [block, length] { block->Spawn(length, false, 0); });
    }
    // Late groups use two blocks that meet at a mask. On the first beat the second block spawns,
    // visible only inside the mask, and the first is limited to what lies outside it.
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
            // A prompt at beat 210 puts the look-alike on the first block at 210 and the judged
            // nail on the second at 214, at the same offset, so both blocks carry matching rows.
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
        // Only the judged beat is recorded; the look-alike's beat never becomes a target.
        targets.push_back(target);
    }
}

// --- Rings and presentation

void VezozeDeraScript::FlipPan() {
    NegatePans();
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
            // At 120 bpm this poses the first block at 120/443, about 0.271, and the second below
            // at 300/443 + 0.006, about 0.683. Speed 0 then holds them there.
            AnimatorExtensions::SetState(*a, vd::Block::Move, -1, (3600 / bpm * 4) / 443);
            a->GetAnimator().SetSpeed(0);
        }
        blocks[1]->Spawn(2, false, 0);
        if (AnimatorComponent* a = blocks[1]->animator) {
            AnimatorExtensions::SetState(*a, vd::Block::Move, -1, (3600 / bpm * 10) / 443 + 0.006f);
            a->GetAnimator().SetSpeed(0);
        }
        // This nail belongs to the picture alone: its beat, -3, is not added to any target list.
        AnimatorComponent* nail = GetNail(-3);
        blocks[1]->AddNail(HolderOf(nail), 2);
        Put(nail, vd::Nail::Hit);
    }
    Put(hand, vd::Hand::Put, 1);
}

// --- The end of the stage

void VezozeDeraScript::FadeOut() {
    EndRun(SceneKey::VezozeDeraJudgement);
}

}  // namespace lumo
