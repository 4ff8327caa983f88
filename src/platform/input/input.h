#pragma once
// The input layer: key codes, per-frame device state and scripted input.

#include "platform/input/input_script.h"
#include "platform/input/input_state.h"
#include "platform/input/key_code.h"
