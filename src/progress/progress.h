#pragma once
// Results and progress: what other subsystems include.

#include "progress/judgement_results.h"
#include "progress/judgement_script.h"
#include "progress/progress_keys.h"
#include "progress/save_data.h"
#include "progress/save_data_manager.h"
#include "progress/save_notice.h"
#include "progress/save_store.h"
#include "progress/verdict.h"
