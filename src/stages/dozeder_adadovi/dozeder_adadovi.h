#pragma once
// The sea stage (Dozeder Adadovi): what other subsystems include.

#include "stages/dozeder_adadovi/cat_script.h"
#include "stages/dozeder_adadovi/dozeder_adadovi_chart.h"
#include "stages/dozeder_adadovi/dozeder_adadovi_conductor.h"
#include "stages/dozeder_adadovi/dozeder_adadovi_registration.h"
#include "stages/dozeder_adadovi/dozeder_adadovi_scene.h"
#include "stages/dozeder_adadovi/dozeder_adadovi_script.h"
#include "stages/dozeder_adadovi/dozeder_adadovi_states.h"
#include "stages/dozeder_adadovi/dozeder_adadovi_tutorial.h"
#include "stages/dozeder_adadovi/photo_script.h"
#include "stages/dozeder_adadovi/seal_script.h"
#include "stages/dozeder_adadovi/shot_judge.h"
#include "stages/dozeder_adadovi/water_scripts.h"
