#pragma once
// Scene keys, loading and transitions: what other subsystems include.

#include "scenes/flow/camera_script.h"
#include "scenes/flow/fader.h"
#include "scenes/flow/lumo_scene_manager.h"
#include "scenes/flow/quitter.h"
#include "scenes/flow/scene_key.h"
#include "scenes/flow/transition_manager.h"
#include "scenes/flow/volume_fader.h"
