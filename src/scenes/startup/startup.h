#pragma once
// The start-up scenes and settings: what other subsystems include.

#include "scenes/startup/alpha_disclaimer_script.h"
#include "scenes/startup/aspect_ratio_enforcer.h"
#include "scenes/startup/global_config.h"
#include "scenes/startup/invalid_script.h"
#include "scenes/startup/sound_error_script.h"
#include "scenes/startup/startup_scenes.h"
#include "scenes/startup/startup_script.h"
#include "scenes/startup/version.h"
