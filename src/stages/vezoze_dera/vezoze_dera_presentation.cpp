// The stage proper's presentation: the opening picture, the camera angles, the cats, the mask
// changes for the last section, the two stereo flips and the outro that rebuilds the opening
// picture. Events of equal beat run in the order they are scheduled here.
#include "engine/engine.h"
#include "scenes/flow/flow.h"
#include "stage/scene_calls.h"
#include "stages/vezoze_dera/block_script.h"
#include "stages/vezoze_dera/nail_pool_script.h"
#include "stages/vezoze_dera/vezoze_dera_script.h"
#include "stages/vezoze_dera/vezoze_dera_states.h"

namespace lumo {

namespace vd = vezoze_dera;

namespace {

using scene_calls::Put;
using scene_calls::SetActive;

// The result may be null: GetBlock returns null when the scene has no blocks, and this passes that
// on instead of reading through it.
AnimatorComponent* AnimatorOf(BlockScript* block) {
    return block != nullptr ? block->animator : nullptr;
}

}  // namespace

// Each block is put in its state before a nail is added to it, at 0 for the hand's and 3.5 for the
// hammer's. Outro repeats these states and offsets, so a change to the picture has to be made in
// both.
void VezozeDeraScript::ShowOpeningPicture(BlockScript* handBlock, BlockScript* hammerBlock,
                                          AnimatorComponent* handNail,
                                          AnimatorComponent* hammerNail) {
    if (cameraScript != nullptr) {
        Put(cameraScript->Object()->GetComponent<AnimatorComponent>(), vd::Camera::Intro);
    }
    Put(AnimatorOf(handBlock), vd::Block::Intro);
    if (handBlock != nullptr) handBlock->AddNail(HolderOf(handNail), 0);
    Put(handNail, vd::Nail::Move);
    Put(AnimatorOf(hammerBlock), vd::Block::IntroHammer);
    if (hammerBlock != nullptr) hammerBlock->AddNail(HolderOf(hammerNail), 3.5f);
    Put(hammerNail, vd::Nail::Hit);
}

void VezozeDeraScript::SchedulePresentation() {
    // The two blocks and two nails are taken from the rings once, here, and captured by the
    // callbacks below, so the closing picture uses the same pieces as the opening one. The keys -1
    // and -2 only have to differ from each other and from the beats of the song's nails.
    BlockScript* handBlock = GetBlock();
    BlockScript* hammerBlock = GetBlock();
    AnimatorComponent* handNail = GetNail(-1);
    AnimatorComponent* hammerNail = GetNail(-2);
    // With a start beat set the opening picture is skipped, but the blocks and nails above are
    // taken all the same, because the events at beat 10 and the outro still need them.
    if (jukebox->startBeat == JukeboxScript::kNotSet) {
        ShowOpeningPicture(handBlock, hammerBlock, handNail, hammerNail);
    }

    AnimatorComponent* camera = cameraScript != nullptr
                                    ? cameraScript->Object()->GetComponent<AnimatorComponent>()
                                    : nullptr;
    auto at = [this](double beat, Scheduler::Delegate callback, bool force = false) {
        scheduler->Schedule(beat, this, std::move(callback), force);
    };
    auto sound = [this](LumoSound* clip, double beat) {
        if (clip != nullptr) jukebox->Schedule(*clip, beat);
    };
    // The helper itself captures by reference and is only used during this call. The callback it
    // schedules runs much later, so that one has to copy the camera pointer and the state.
    auto angle = [&](double beat, vd::Camera state) {
        at(beat, [camera, state] { Put(camera, state); });
    };
    auto show = [&](double beat, SceneObject* object, bool active, bool force = false) {
        at(
            beat, [object, active] { SetActive(object, active); }, force);
    };

    sound(whooshZoom, 7);
    angle(7, vd::Camera::Move);
    at(9, [this] { Put(hand, vd::Hand::IntroRelease); });
    sound(whooshBench, 10);
    at(10, [handBlock] { Put(AnimatorOf(handBlock), vd::Block::IntroFade); });
    at(10, [hammerBlock] { Put(AnimatorOf(hammerBlock), vd::Block::IntroHammerFade); });
    sound(whooshObjectLeft, 11.5);
    at(11.5, [this] { Put(hand, vd::Hand::Put, 0.5f); });
    sound(whooshObjectRight, 12.5);
    at(12.5, [this] { Put(hammer, vd::Hammer::Release); });
    at(
        15, [this] { Put(card, vd::Card::Fade); }, true);

    angle(64, vd::Camera::Overview);
    // The views alternate about every four beats: hand at 80, hammer at 84, hand at 88. The hammer
    // cuts at 99.5 and 123.5 come half a beat ahead of that grid.
    for (double beat : {80.0, 88.0, 96.0, 104.0, 112.0, 120.0})
        angle(beat, vd::Camera::Hand);
    for (double beat : {84.0, 92.0, 99.5, 108.0, 116.0, 123.5})
        angle(beat, vd::Camera::Hammer);
    angle(128, vd::Camera::ZoomCat);
    show(128, cat2, true);
    sound(catPurrSoft, 135);
    show(136, cat2, false);
    angle(136, vd::Camera::Intro);
    angle(144, vd::Camera::Angle4);
    angle(152, vd::Camera::Angle2);

    // The flips land 0.05 s ahead of the section's first and last beats, so that a sound
    // that starts on those beats already plays from its new side.
    const double d = jukebox->SecondsToBeats(0.05);
    // At 130 bpm, 0.05 s is about 0.108 beats, so the flips fall near beats 159.89 and 167.89.
    at(160 - d, [this] { FlipPan(); });
    angle(160, vd::Camera::Angle3);
    at(168 - d, [this] { FlipPan(); });
    angle(168, vd::Camera::Hand);
    angle(172, vd::Camera::Hammer);
    angle(176, vd::Camera::HandAngle);
    angle(180, vd::Camera::Cat);
    show(180, cat, true);
    angle(184, vd::Camera::Hand);
    show(184, cat, false);
    angle(188, vd::Camera::Hammer);
    angle(192, vd::Camera::ZoomHand);
    angle(196, vd::Camera::ZoomHammer);
    show(196, cat3, true);
    sound(catPurrLoud, 199);

    show(200, cat3, false);
    angle(200, vd::Camera::Idle);
    // The mask object goes off and the hand stops asking for a mask on the same beat. Both return
    // together at kEndInputBeat, so the two settings stay matched.
    show(200, leftMask, false, true);
    at(
        200, [this] { SetHandMask(SpriteMaskInteraction::None); }, true);

    at(kEndInputBeat, [this, camera, handBlock, hammerBlock, handNail, hammerNail] {
        Put(camera, vd::Camera::Intro);
        Outro(handBlock, hammerBlock, handNail, hammerNail);
    });
    show(kEndInputBeat, leftMask, true, true);
    at(
        kEndInputBeat, [this] { SetHandMask(SpriteMaskInteraction::VisibleInsideMask); }, true);

    // These run at once, not on a beat: the cats stay hidden until their own events at 128, 180
    // and 196.
    SetActive(cat, false);
    SetActive(cat2, false);
    SetActive(cat3, false);
}

void VezozeDeraScript::Outro(BlockScript* handBlock, BlockScript* hammerBlock,
                             AnimatorComponent* handNail, AnimatorComponent* hammerNail) {
    // The whole pool is set to Idle before the two picture nails get their states. Those two come
    // from the same pool, so the reverse order would wipe them out again.
    Put(hand, vd::Hand::Idle);
    // With the flag cleared, a button let go after this point starts no Release, which would move
    // the hammer out of Idle.
    hammerDown = false;
    Put(hammer, vd::Hammer::Idle);
    if (nailPool != nullptr) {
        for (AnimatorComponent* nail : nailPool->Nails()) {
            Put(nail, vd::Nail::Idle);
            if (SpriteRenderer* sprite = SpriteOf(nail))
                sprite->SetMaskInteraction(SpriteMaskInteraction::None);
        }
    }
    if (cameraScript != nullptr) {
        Put(cameraScript->Object()->GetComponent<AnimatorComponent>(), vd::Camera::Intro);
    }
    if (handBlock != nullptr)
        handBlock->SetMaskInteraction(SpriteMaskInteraction::VisibleInsideMask);
    Put(AnimatorOf(handBlock), vd::Block::Intro);
    if (handBlock != nullptr) handBlock->AddNail(HolderOf(handNail), 0);
    Put(handNail, vd::Nail::Move);
    // Spawn lets go of every nail a block carries, so the hammer's nail goes on after it.
    if (hammerBlock != nullptr) hammerBlock->Spawn(3.5f, false, 0);
    Put(AnimatorOf(hammerBlock), vd::Block::IntroHammer);
    if (hammerBlock != nullptr) hammerBlock->AddNail(HolderOf(hammerNail), 3.5f);
    Put(hammerNail, vd::Nail::Hit);
    Put(card, vd::Card::Idle);
}

}  // namespace lumo
