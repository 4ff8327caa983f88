/*
 * Names the animation states that code may ask an animator for, one scoped enum for each kind of
 * animated thing. The group is part of the hashed name, so Cat::Idle ("CatIdle") and Ring::Idle
 * ("RingIdle") are different values. Enumerators can be reordered freely, but renaming one changes
 * its value and cuts it off from the controller state of the old name. Scene animators are plain
 * AnimatorComponent pointers, so the caller has to pair each one with the right enum.
 */
#pragma once
// The animation states of the sea stage's animated things. Each state's value is the hash of
// group + state ("PhotoShow"), which is also its name in the controllers under
// assets/anim/dozeder_adadovi/.

#include "platform/anim/anim.h"

#include <cstdint>

namespace lumo::dozeder_adadovi {

enum class Canoe : int32_t {
    LUMO_STATE(Canoe, Idle),
    LUMO_STATE(Canoe, Float),
    LUMO_STATE(Canoe, Leave),
    LUMO_STATE(Canoe, Return),
};

enum class Ring : int32_t {
    LUMO_STATE(Ring, Idle),
    LUMO_STATE(Ring, Sail),
    LUMO_STATE(Ring, Float),
    LUMO_STATE(Ring, Surprise),
    LUMO_STATE(Ring, Empty),
};

// The tutorial puts Idle only in its trailer form, once the photographer's TryReturn() has
// succeeded.
enum class BallCat : int32_t {
    LUMO_STATE(BallCat, Idle),
    LUMO_STATE(BallCat, Bounce),
};

// Both tutorial lead-ins put Show as their first act, kLeadInBeats before the target beat.
enum class Bubbles : int32_t {
    LUMO_STATE(Bubbles, Idle),
    LUMO_STATE(Bubbles, Show),
};

// The tutorial puts Take only while the screen flash setting is on, so no logic may wait for this
// animation to have played.
enum class Shutter : int32_t {
    LUMO_STATE(Shutter, Idle),
    LUMO_STATE(Shutter, Take),
};

enum class SealEnd : int32_t {
    LUMO_STATE(SealEnd, Idle),
    LUMO_STATE(SealEnd, Show),
};

enum class Cloud : int32_t {
    LUMO_STATE(Cloud, Drift),
};

// The photographer.
enum class Cat : int32_t {
    LUMO_STATE(Cat, Idle),
    LUMO_STATE(Cat, Ready),
    LUMO_STATE(Cat, Ready3),
    LUMO_STATE(Cat, Duck),
    LUMO_STATE(Cat, Return),
    LUMO_STATE(Cat, Neutral),
    LUMO_STATE(Cat, Alert),
    LUMO_STATE(Cat, Null),
    LUMO_STATE(Cat, Take),
    LUMO_STATE(Cat, TakeMiss),
};

enum class Bangs : int32_t {
    LUMO_STATE(Bangs, Idle),
    LUMO_STATE(Bangs, Show),
    LUMO_STATE(Bangs, Show3),
};

enum class Seagull : int32_t {
    LUMO_STATE(Seagull, Idle),
    LUMO_STATE(Seagull, Peck),
};

enum class SeagullDistant : int32_t {
    LUMO_STATE(SeagullDistant, Fly),
    LUMO_STATE(SeagullDistant, Fade),
};

// The picture inside a photo frame.
enum class Content : int32_t {
    LUMO_STATE(Content, Null),
    LUMO_STATE(Content, Early),
    LUMO_STATE(Content, Late),
    LUMO_STATE(Content, Bad),
    LUMO_STATE(Content, Miss),
    LUMO_STATE(Content, Hit),
    LUMO_STATE(Content, Perfect),
    LUMO_STATE(Content, Feet),
    LUMO_STATE(Content, Popped),
    LUMO_STATE(Content, Sandwich),
    LUMO_STATE(Content, Tail),
    // Shares its name with the Cat enum of this namespace, as BallCat below does with its own.
    // Both enums are scoped, so Content::Cat hides nothing outside.
    LUMO_STATE(Content, Cat),
    LUMO_STATE(Content, Hearts),
    LUMO_STATE(Content, BallCat),
    LUMO_STATE(Content, BoatLate),
    LUMO_STATE(Content, BoatPerfect),
    LUMO_STATE(Content, BoatEarly),
    LUMO_STATE(Content, BoatPrevious),
    LUMO_STATE(Content, BoatTooLate),
    LUMO_STATE(Content, BoatTooEarly),
    LUMO_STATE(Content, BoatVeryLateMiss),
    LUMO_STATE(Content, BoatVeryLateHit),
};

// The photo frame itself.
enum class Photo : int32_t {
    LUMO_STATE(Photo, Idle),
    LUMO_STATE(Photo, Show),
    LUMO_STATE(Photo, Show1),
    LUMO_STATE(Photo, Show2),
    LUMO_STATE(Photo, Show3),
    LUMO_STATE(Photo, ShowFeet),
    LUMO_STATE(Photo, Leave),
    LUMO_STATE(Photo, Null),
    LUMO_STATE(Photo, LeaveBad),
    LUMO_STATE(Photo, JudgeBad),
    LUMO_STATE(Photo, Missing),
    LUMO_STATE(Photo, Rotate3),
    LUMO_STATE(Photo, Rotate2),
    LUMO_STATE(Photo, Rotate1),
};

enum class Seal : int32_t {
    LUMO_STATE(Seal, Hidden),
    LUMO_STATE(Seal, Idle),
    LUMO_STATE(Seal, Jump),
    LUMO_STATE(Seal, JumpFinal),
};

enum class Ball : int32_t {
    LUMO_STATE(Ball, Idle),
    LUMO_STATE(Ball, Bounce),
    LUMO_STATE(Ball, BounceMultiple),
    LUMO_STATE(Ball, BounceMultipleFinal),
};

enum class Splash : int32_t {
    LUMO_STATE(Splash, Idle),
    LUMO_STATE(Splash, Show),
    LUMO_STATE(Splash, Drop),
    LUMO_STATE(Splash, Appear),
};

}  // namespace lumo::dozeder_adadovi
