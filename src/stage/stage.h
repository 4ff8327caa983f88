#pragma once
// The stage framework: what other subsystems include.

#include "stage/conductor_script.h"
#include "stage/gameplay_script.h"
#include "stage/igameplay_script.h"
#include "stage/itutorial_gameplay_script.h"
