#pragma once
// Dialogue: the tutorial's speech box. It shows one page of a text at a time; each press either
// brings up the "next" prompt (while a page is still being revealed) or turns the page, and the
// press after the last page closes the box. The box is hidden from its scene's start until the
// first Play.

#include "platform/scene/scene.h"

#include <string_view>

namespace lumo {

class AnimatorComponent;
class LumoSound;
class TextLabel;

class Dialogue : public Component {
public:
    struct Data {
        TextLabel* text = nullptr;              // paged: one page shown at a time, counted from 1
        LumoSound* menuSound = nullptr;         // played on every page
        AnimatorComponent* triangle = nullptr;  // the "next" prompt (DialoguePrompt states)
    };

    Dialogue() = default;
    explicit Dialogue(const Data& data)
        : text(data.text), menuSound(data.menuSound), triangle(data.triangle) {}

    // Opens the box on the first page of `newText`.
    void Play(std::string_view newText);
    // One press: true when it closed the box.
    bool Advance();

    TextLabel* text = nullptr;
    LumoSound* menuSound = nullptr;
    AnimatorComponent* triangle = nullptr;

    void Start() override;

private:
    bool opened_ = false;
};

}  // namespace lumo
