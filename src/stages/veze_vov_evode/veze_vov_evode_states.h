/*
 * Typed names for the animator states of the birds, balls, bubbles and room, so callers pass an
 * enum value instead of a string. Since a value comes from the group and state names, reordering
 * or inserting entries is harmless, while renaming one changes what is hashed and loses the match
 * with its controller.
 */
#pragma once
// The animation states of the birdhouse room. Each state's value is the hash of group + state
// ("WrenTweet"), which is also its name in the controllers under assets/anim/veze_vov_evode/.

#include "platform/anim/anim.h"

#include <cstdint>

namespace lumo::veze_vov_evode {

// The group given to LUMO_STATE has to repeat the enum's name: Bounce is hashed as "BallBounce".
enum class Ball : int32_t {
    LUMO_STATE(Ball, Idle),
    LUMO_STATE(Ball, Bounce),
    LUMO_STATE(Ball, BounceLong),
};

enum class Wren : int32_t {
    LUMO_STATE(Wren, Idle),
    LUMO_STATE(Wren, Bop),
    LUMO_STATE(Wren, Tweet),
    LUMO_STATE(Wren, Happy),
    LUMO_STATE(Wren, Giggle),
    LUMO_STATE(Wren, Confused),
    LUMO_STATE(Wren, Angry),
    LUMO_STATE(Wren, TweetPartial),
};

// Null is an ordinary state, hashed from "CanaryNull"; it does not stand for the number 0.
enum class Canary : int32_t {
    LUMO_STATE(Canary, Idle),
    LUMO_STATE(Canary, Bop),
    LUMO_STATE(Canary, Tweet),
    LUMO_STATE(Canary, Choke),
    LUMO_STATE(Canary, Almost),
    LUMO_STATE(Canary, Hit),
    LUMO_STATE(Canary, Happy),
    LUMO_STATE(Canary, DimLift),
    LUMO_STATE(Canary, Dim),
    LUMO_STATE(Canary, Null),
};

enum class Radio : int32_t {
    LUMO_STATE(Radio, Idle),
    LUMO_STATE(Radio, Play),
};

enum class Camera : int32_t {
    LUMO_STATE(Camera, Idle),
    LUMO_STATE(Camera, Pan),
    LUMO_STATE(Camera, PanDown),
};

enum class Blind : int32_t {
    LUMO_STATE(Blind, Idle),
    LUMO_STATE(Blind, Lift),
};

enum class Dim : int32_t {
    LUMO_STATE(Dim, Idle),
    LUMO_STATE(Dim, Remove),
};

// Canary has a DimLift too; the group keeps them apart, as "PerchDimLift" and "CanaryDimLift".
enum class Perch : int32_t {
    LUMO_STATE(Perch, Idle),
    LUMO_STATE(Perch, DimLift),
};

enum class WrenBubble : int32_t {
    LUMO_STATE(WrenBubble, Idle),
    LUMO_STATE(WrenBubble, Appear),
    LUMO_STATE(WrenBubble, Disappear),
    LUMO_STATE(WrenBubble, Reappear),
};

// Not interchangeable with WrenBubble: Screech exists only here, and shared names such as Appear
// are hashed with a different group.
enum class CanaryBubble : int32_t {
    LUMO_STATE(CanaryBubble, Idle),
    LUMO_STATE(CanaryBubble, Appear),
    LUMO_STATE(CanaryBubble, Disappear),
    LUMO_STATE(CanaryBubble, Reappear),
    LUMO_STATE(CanaryBubble, Screech),
};

// The trigger both birds bop on.
inline constexpr const char* kBopTrigger = "Bop";

}  // namespace lumo::veze_vov_evode
