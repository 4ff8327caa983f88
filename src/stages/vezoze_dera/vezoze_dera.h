#pragma once
// The workshop stage (Vezoze Dera): what other subsystems include.

#include "stages/vezoze_dera/block_script.h"
#include "stages/vezoze_dera/nail_depth.h"
#include "stages/vezoze_dera/nail_pool_script.h"
#include "stages/vezoze_dera/vezoze_dera_chart.h"
#include "stages/vezoze_dera/vezoze_dera_registration.h"
#include "stages/vezoze_dera/vezoze_dera_scene.h"
#include "stages/vezoze_dera/vezoze_dera_script.h"
#include "stages/vezoze_dera/vezoze_dera_states.h"
