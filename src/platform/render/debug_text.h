#pragma once
// Immediate-mode text for developer overlays: call Draw every frame the text should show.
// Each distinct text is rendered once and kept while it keeps being drawn.

#include "platform/math/math.h"
#include "platform/render/renderer.h"
#include "platform/text/text.h"

#include <memory>
#include <string_view>
#include <vector>

namespace lumo {

class DebugText {
public:
    explicit DebugText(Renderer& renderer);
    ~DebugText();
    DebugText(const DebugText&) = delete;
    DebugText& operator=(const DebugText&) = delete;

    // Draws `text` (rich text) aligned in `box` (window pixels) at `size` pixels.
    void Draw(std::string_view text, const Rect& box, int size, Color color,
              HorizontalAlign horizontal = HorizontalAlign::Left,
              VerticalAlign vertical = VerticalAlign::Top);
    // Forgets texts that were not drawn since the last call.
    void EndFrame();

private:
    struct Entry;
    Renderer& renderer_;
    FontCache fonts_;
    std::vector<std::unique_ptr<Entry>> entries_;
};

}  // namespace lumo
