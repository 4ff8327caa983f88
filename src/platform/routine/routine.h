#pragma once
// Step routines: coroutines owned by components, advanced once per frame.

#include "platform/routine/async_operation.h"
#include "platform/routine/routine_runner.h"
#include "platform/routine/step_routine.h"
