#pragma once
// States of the run board's controller (assets/anim/results/board.json).

#include "platform/anim/anim.h"

#include <cstdint>

namespace lumo {

enum class Board : int32_t {
    LUMO_STATE(Board, Idle),   // waiting below the screen
    LUMO_STATE(Board, Enter),  // rises and settles
    LUMO_STATE(Board, Exit),   // drops away
};

}  // namespace lumo
