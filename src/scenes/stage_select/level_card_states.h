#pragma once
// States of a level card's controller (assets/anim/ui/stage_select/level_card.json).

#include "platform/anim/anim.h"

#include <cstdint>

namespace lumo {

enum class LevelCard : int32_t {
    LUMO_STATE(LevelCard, Idle),      // resting on the board
    LUMO_STATE(LevelCard, Select),    // the cursor arrives: lifts and lights up
    LUMO_STATE(LevelCard, Deselect),  // the cursor leaves: settles back
    LUMO_STATE(LevelCard, Judge),     // the sticker slaps on, with a flash
    LUMO_STATE(LevelCard, Hover),     // lifted and lit, still (back from the website)
    LUMO_STATE(LevelCard, Enter),     // flies in onto its place
    LUMO_STATE(LevelCard, Confirm),   // a press: squash and a bright pulse
};

}  // namespace lumo
