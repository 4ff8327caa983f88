#pragma once
// The stage framework: what other subsystems include.

#include "stage/conductor_script.h"
#include "stage/dialogue.h"
#include "stage/gameplay_script.h"
#include "stage/igameplay_script.h"
#include "stage/itutorial_gameplay_script.h"
#include "stage/overlay_states.h"
#include "stage/tutorial_conductor.h"
#include "stage/tutorial_dialogue.h"
#include "stage/tutorial_driver.h"
#include "stage/tutorial_script.h"
