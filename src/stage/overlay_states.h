#pragma once
// States of the shared tutorial overlay and dialogue box. Their controllers (assets/anim/ui/)
// name the states group + state: "TutorialNumberUpdate" is TutorialNumber::Update.

#include "platform/anim/anim.h"

#include <cstdint>

namespace lumo {

// The whole overlay (instruction line and counter).
enum class TutorialCanvas : int32_t {
    LUMO_STATE(TutorialCanvas, Idle),     // shown
    LUMO_STATE(TutorialCanvas, FadeOut),  // fades away once the goal is reached
};

// A title card's stage name.
enum class TitleText : int32_t {
    LUMO_STATE(TitleText, Idle),  // not shown yet
    LUMO_STATE(TitleText, Show),  // springs in and stays
};

// The goal counter.
enum class TutorialNumber : int32_t {
    LUMO_STATE(TutorialNumber, Idle),
    LUMO_STATE(TutorialNumber, Hit),     // a press worth showing: a small flash
    LUMO_STATE(TutorialNumber, Update),  // one success counted: the number pops
};

// The instruction line.
enum class TutorialText : int32_t {
    LUMO_STATE(TutorialText, Idle),
    LUMO_STATE(TutorialText, Hit),
};

// The dialogue box's "next" prompt (Dialogue::triangle). Hide runs while a page is revealed
// and moves on to Idle (the bouncing prompt) by itself.
enum class DialoguePrompt : int32_t {
    LUMO_STATE(DialoguePrompt, Idle),
    LUMO_STATE(DialoguePrompt, Hide),
};

}  // namespace lumo
