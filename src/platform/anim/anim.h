#pragma once
// Animation: state hashes, controller assets, the animator and the bindings it writes through,
// the scene component that plays a controller on its object, and the app's animation pass.

#include "platform/anim/animation_bindings.h"
#include "platform/anim/animator.h"
#include "platform/anim/animator_component.h"
#include "platform/anim/animator_controller.h"
#include "platform/anim/animator_system.h"
#include "platform/anim/state_hash.h"
