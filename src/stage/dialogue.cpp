#include "stage/dialogue.h"

#include "engine/engine.h"
#include "platform/anim/anim.h"
#include "platform/gfx/gfx.h"
#include "platform/log/log.h"
#include "stage/overlay_states.h"

namespace lumo {

void Dialogue::Start() {
    // A Play before the scene's first frame keeps the box open.
    if (!opened_) Object()->SetActive(false);
}

void Dialogue::Play(std::string_view newText) {
    log::Info("Dialogue: {0}", newText);
    opened_ = true;
    if (menuSound) menuSound->Play();
    if (text) {
        text->SetText(newText);
        text->SetPage(1);
    }
    // The box is shown before the prompt is put into Hide: a state set on an inactive object
    // is dropped, and every opening must start with the reveal.
    Object()->SetActive(true);
    if (triangle) AnimatorExtensions::SetState(*triangle, DialoguePrompt::Hide);
}

bool Dialogue::Advance() {
    if (triangle) {
        const AnimatorStateInfo state = triangle->GetAnimator().GetCurrentStateInfo(0);
        if (state.shortNameHash != static_cast<int32_t>(DialoguePrompt::Idle)) {
            // A press during the reveal only brings the prompt up.
            AnimatorExtensions::SetState(*triangle, DialoguePrompt::Idle);
            return false;
        }
        AnimatorExtensions::SetState(*triangle, DialoguePrompt::Hide);
    }
    if (menuSound) menuSound->Play();
    if (!text) {
        Object()->SetActive(false);
        return true;
    }
    const int next = text->Page() + 1;
    text->SetPage(next);
    if (next <= text->PageCount()) return false;
    Object()->SetActive(false);
    return true;
}

}  // namespace lumo
