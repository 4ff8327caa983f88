#pragma once
// SaveNotice: tells the player, over the first screen, that progress will not be saved this
// session and why (an unreadable save file could not be moved aside, so writing could destroy
// it). It is built in the persistent scene, so a quick scene change does not cut it short, and
// goes away by itself.

#include "platform/scene/scene.h"

#include <string_view>

namespace lumo {

class TextLabel;

class SaveNotice : public Component {
public:
    static constexpr std::string_view kText =
        "Progress will not be saved this session: the save file could not be read or moved "
        "aside.";
    // Frame-clock seconds from the notice's first frame until it goes.
    static constexpr float kSeconds = 10;

    // The notice on a canvas of its own in `scene`: a ribbon with the text along the bottom
    // of the screen.
    static SaveNotice* Build(Scene& scene);

    TextLabel* Label() const { return label_; }

    void Start() override;
    void Update() override;

private:
    TextLabel* label_ = nullptr;
    double shownAt_ = 0;
};

}  // namespace lumo
