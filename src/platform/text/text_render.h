#pragma once
// Text turned into pixels: a laid-out page rendered with the font, and a cache that renders
// again only when what is shown changes.

#include "platform/text/font.h"
#include "platform/text/text_layout.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace lumo {

// Straight (not premultiplied) RGBA, 8 bits per channel, rows top to bottom.
struct TextImage {
    int width = 0;
    int height = 0;
    std::vector<uint8_t> rgba;  // width * height * 4

    const uint8_t* Pixel(int x, int y) const {
        return &rgba[(static_cast<size_t>(y) * static_cast<size_t>(width) +
                      static_cast<size_t>(x)) *
                     4];
    }
};

// Renders one page (counted from 1) of a layout made with FontMetrics over the same font.
// A page that does not exist renders as a clear box.
TextImage RenderText(const TextLayout& layout, int page, FontCache& fonts, const FontFile& font);

// What a label shows.
struct TextRequest {
    std::string text;  // markup when style.richText
    TextStyle style;
    TextBox box;
    int page = 1;
    bool operator==(const TextRequest&) const = default;
};

struct RenderedText {
    TextImage image;
    int pageCount = 1;
    uint64_t version = 0;  // changes whenever the image does (to know when to upload it)
};

// One label's rendered text. Layout is kept while text, style and box stay the same (turning
// pages only renders); nothing is redone while the request is unchanged.
class TextCache {
public:
    explicit TextCache(FontCache& fonts) : fonts_(fonts) {}

    const RenderedText& Render(const TextRequest& request);
    // Pages of a text without rendering it.
    int PageCount(const TextRequest& request);

    int LayoutCount() const { return layoutCount_; }
    int RenderCount() const { return renderCount_; }

private:
    void Lay(const TextRequest& request);

    FontCache& fonts_;
    std::optional<TextRequest> laidOut_;  // page ignored
    std::optional<FontFile> font_;
    TextLayout layout_;
    std::optional<TextRequest> rendered_;
    RenderedText result_;
    int layoutCount_ = 0;
    int renderCount_ = 0;
};

}  // namespace lumo
