#pragma once
// States of the settings board's controller (assets/anim/ui/settings/board.json).

#include "platform/anim/anim.h"

#include <cstdint>

namespace lumo {

enum class SettingsBoard : int32_t {
    LUMO_STATE(SettingsBoard, Idle),   // waiting below the screen
    LUMO_STATE(SettingsBoard, Enter),  // rises over the screen it was opened on
    LUMO_STATE(SettingsBoard, Exit),   // drops away
};

}  // namespace lumo
