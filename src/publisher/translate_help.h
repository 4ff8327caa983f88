#pragma once
// TranslateHelp: shows a label's text in the translation font. It hides the rich-text label it
// sits on and draws the same text through a plain text child in the "msyhl" font, following
// whatever the game later writes into the label.

#include "platform/gfx/text_graphic.h"
#include "platform/routine/routine.h"
#include "platform/scene/scene.h"

#include <string>

namespace lumo {

class TranslateHelp : public Component {
public:
    static constexpr const char* kFontResource = "msyhl";
    static constexpr const char* kOverlayName = "MyText";
    static constexpr double kDelaySeconds = 0.1;

    TranslateHelp() = default;
    // `middleLeft`: the overlay is aligned middle-left instead of middle-centre.
    explicit TranslateHelp(bool middleLeft) : b(middleLeft) {}

    TextLabel* a = nullptr;
    FontHandle font;
    bool b = false;
    std::string transtxt;
    int size = 0;
    PlainText* m_txt = nullptr;

    void Start() override;
    // After every update, so a text written this frame shows this frame.
    void LateUpdate() override;

private:
    StepRoutine AddTextLater();
    void AddText();
};

}  // namespace lumo
