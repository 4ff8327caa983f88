#pragma once
// The birdhouse stage (Veze vov Evode): what other subsystems include.

#include "stages/veze_vov_evode/speech_bubble_script.h"
#include "stages/veze_vov_evode/veze_vov_evode_chart.h"
#include "stages/veze_vov_evode/veze_vov_evode_registration.h"
#include "stages/veze_vov_evode/veze_vov_evode_scene.h"
#include "stages/veze_vov_evode/veze_vov_evode_script.h"
#include "stages/veze_vov_evode/veze_vov_evode_states.h"
