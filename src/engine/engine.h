#pragma once
// The audio and input engine: what other subsystems include.

#include "engine/bus.h"
#include "engine/decibels.h"
#include "engine/ils_lib.h"
#include "engine/ls_settings.h"
#include "engine/lumo_sound.h"
#include "engine/lumo_sound_loader.h"
#include "engine/lumo_studio.h"
