#pragma once
// Lays runs out in a box: word wrapping (at spaces, and between CJK characters), explicit line
// breaks, alignment, and pages of as many lines as the box holds.

#include "platform/math/math.h"
#include "platform/text/rich_text.h"

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace lumo {

// How wide text is; the real one measures with the font, tests use fixed widths.
class TextMetrics {
public:
    virtual ~TextMetrics() = default;
    // Advance width in pixels of one line of UTF-8 text in one style.
    virtual float Width(std::string_view utf8, bool bold, int pixelSize) = 0;
    // Distance between the tops of two lines, in pixels.
    virtual float LineHeight(int pixelSize) = 0;
};

enum class HorizontalAlign : int32_t { Left = 0, Center = 1, Right = 2 };
enum class VerticalAlign : int32_t { Top = 0, Middle = 1, Bottom = 2 };

struct TextStyle {
    std::string font = "msyhl";  // a family or resource name, see FindFontFile
    int size = 32;               // pixels
    Color color;                 // of text outside colour tags
    HorizontalAlign horizontal = HorizontalAlign::Left;
    VerticalAlign vertical = VerticalAlign::Top;
    bool wrap = true;
    bool richText = true;  // false: tags are shown as written
    bool bold = false;     // the whole text bold (as if inside <b>)
    float lineSpacing = 1;
    bool operator==(const TextStyle&) const = default;
};

// Pixels. Width 0: lines are never wrapped and the box is as wide as the longest line.
// Height 0: one page, as tall as the text.
struct TextBox {
    int width = 0;
    int height = 0;
    bool operator==(const TextBox&) const = default;
};

struct TextSegment {
    std::string text;  // UTF-8 in one style
    bool bold = false;
    Color color;
    float x = 0;  // from the line's left edge
    float width = 0;
};

struct TextLine {
    std::vector<TextSegment> segments;
    float x = 0;  // left edge in the box, after alignment (may be negative when too wide)
    float y = 0;  // top in the box, after alignment, within the line's page
    float width = 0;
};

class TextLayout {
public:
    // At least 1, also for empty text.
    int PageCount() const { return static_cast<int>(pageStarts_.size()); }
    // Lines of a page counted from 1; empty for a page that does not exist.
    std::span<const TextLine> PageLines(int page) const;
    // The page's text without styles, lines joined by "\n".
    std::string PageText(int page) const;

    // The box pages are drawn in (the given box, or the text's extent where it gave 0).
    int Width() const { return width_; }
    int Height() const { return height_; }
    float LineHeight() const { return lineHeight_; }
    int LineCount() const { return static_cast<int>(lines_.size()); }
    int PixelSize() const { return pixelSize_; }

private:
    friend TextLayout LayoutText(std::span<const TextRun>, const TextStyle&, TextBox, TextMetrics&);
    std::vector<TextLine> lines_;
    std::vector<size_t> pageStarts_{0};
    int width_ = 0;
    int height_ = 0;
    float lineHeight_ = 0;
    int pixelSize_ = 0;
};

TextLayout LayoutText(std::span<const TextRun> runs, const TextStyle& style, TextBox box,
                      TextMetrics& metrics);

}  // namespace lumo
