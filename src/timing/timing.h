#pragma once
// The beat timing core: what other subsystems include.

#include "timing/autoplay_script.h"
#include "timing/beat_display.h"
#include "timing/beat_queue.h"
#include "timing/executor_script.h"
#include "timing/judge.h"
#include "timing/judgement.h"
#include "timing/jukebox_script.h"
#include "timing/lumo_behaviour.h"
#include "timing/metronome_script.h"
#include "timing/misser.h"
#include "timing/scheduler.h"
#include "timing/utils.h"
