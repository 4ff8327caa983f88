/*
 * Gives each animated thing of the workshop its own enum of animator states, so a script names a
 * state by type instead of by string. The values are hashes, so they have no useful order: moving
 * a line changes nothing, but renaming a state changes its value and must be matched in the
 * controllers.
 */
#pragma once
// The animation states of the workshop's six animated things. Each state's value is the hash
// of group + state ("NailHit"), which is also its name in the controllers under
// assets/anim/vezoze_dera/.

#include "platform/anim/anim.h"

#include <cstdint>

namespace lumo::vezoze_dera {

enum class Block : int32_t {
    LUMO_STATE(Block, Idle),
    LUMO_STATE(Block, Move),
    LUMO_STATE(Block, Intro),
    LUMO_STATE(Block, IntroHammer),
    LUMO_STATE(Block, IntroFade),
    LUMO_STATE(Block, IntroHammerFade),
    LUMO_STATE(Block, Move2),
    LUMO_STATE(Block, Fade),
    // An ordinary state named "BlockNull", not a zero or a missing value.
    LUMO_STATE(Block, Null),
};

enum class Camera : int32_t {
    LUMO_STATE(Camera, Idle),
    LUMO_STATE(Camera, Intro),
    LUMO_STATE(Camera, Move),
    LUMO_STATE(Camera, Hand),
    LUMO_STATE(Camera, Hammer),
    LUMO_STATE(Camera, Cat),
    LUMO_STATE(Camera, ZoomHand),
    LUMO_STATE(Camera, ZoomHammer),
    LUMO_STATE(Camera, ZoomCat),
    LUMO_STATE(Camera, Angle2),
    LUMO_STATE(Camera, Angle3),
    LUMO_STATE(Camera, HandAngle),
    LUMO_STATE(Camera, Angle4),
    LUMO_STATE(Camera, Overview),
};

enum class Card : int32_t {
    LUMO_STATE(Card, Idle),
    LUMO_STATE(Card, Fade),
};

enum class Hammer : int32_t {
    LUMO_STATE(Hammer, Idle),
    LUMO_STATE(Hammer, Release),
    LUMO_STATE(Hammer, Hit),
    LUMO_STATE(Hammer, EffectNone),
    LUMO_STATE(Hammer, EffectAlmostLate),
    LUMO_STATE(Hammer, EffectAlmostEarly),
    LUMO_STATE(Hammer, EffectHit),
    LUMO_STATE(Hammer, EffectPerfect),
};

// The stage script enters Put on every scheduled beat of a group, together with the prompt sound.
enum class Hand : int32_t {
    LUMO_STATE(Hand, Idle),
    LUMO_STATE(Hand, Put),
    LUMO_STATE(Hand, IntroRelease),
};

// Move is entered as a nail is added to its block; the tutorial's still picture also uses Hit as a
// pose.
enum class Nail : int32_t {
    LUMO_STATE(Nail, Idle),
    LUMO_STATE(Nail, Move),
    LUMO_STATE(Nail, Hit),
    LUMO_STATE(Nail, AlmostEarly),
    LUMO_STATE(Nail, AlmostLate),
    LUMO_STATE(Nail, AlmostEarlyAlt),
    LUMO_STATE(Nail, AlmostLateAlt),
    LUMO_STATE(Nail, Miss),
};

}  // namespace lumo::vezoze_dera
