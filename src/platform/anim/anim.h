#pragma once
// Animation: state hashes, controller assets, the animator and the bindings it writes through.

#include "platform/anim/animation_bindings.h"
#include "platform/anim/animator.h"
#include "platform/anim/animator_controller.h"
#include "platform/anim/state_hash.h"
