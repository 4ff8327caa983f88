#pragma once
// Text in the world or on a canvas. Font sizes are reference pixels (pixels at 1080p, where a
// world unit is 100 pixels); boxes are in the units of the text's space (world units, or
// reference pixels on a canvas). The text is rendered at the size it is shown at and only again
// when what it shows changes (text, style, box, page or the screen's scale step).
//
// TextLabel shows the rich-text subset (<b>, <color=#RRGGBB[AA]>, <br>, line breaks) in the
// game's font; PlainText shows text as written in a font loaded at run time by resource name.

#include "platform/gfx/graphic.h"
#include "platform/text/text.h"

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

namespace lumo {

class Texture;

// A font resource: "msyhl" is the game's CJK and Latin face.
class Font {
public:
    // Nullptr, with an error, when no installed font answers the name.
    static std::shared_ptr<const Font> Load(std::string_view resourceName);
    const std::string& Name() const { return name_; }
    const FontFile& File() const { return file_; }

private:
    std::string name_;
    FontFile file_;
};
using FontHandle = std::shared_ptr<const Font>;

enum class FontStyle : int32_t { Normal = 0, Bold = 1 };

enum class TextOverflow : int32_t {
    Overflow = 0,  // lines past the box's height are still shown
    Page = 1,      // the box shows one page at a time (Page(), SetPage)
};

class TextGraphic : public Graphic {
public:
    const std::string& Text() const { return text_; }
    void SetText(std::string_view text);

    float FontSize() const { return fontSize_; }
    void SetFontSize(float referencePixels) { fontSize_ = referencePixels; }
    FontStyle GetFontStyle() const { return style_.bold ? FontStyle::Bold : FontStyle::Normal; }
    void SetFontStyle(FontStyle style) { style_.bold = style == FontStyle::Bold; }
    // Text outside colour tags; alpha fades all of it.
    lumo::Color GetColor() const { return color_; }
    void SetColor(lumo::Color color) { color_ = color; }
    HorizontalAlign HorizontalAlignment() const { return style_.horizontal; }
    VerticalAlign VerticalAlignment() const { return style_.vertical; }
    void SetAlignment(HorizontalAlign horizontal, VerticalAlign vertical);
    bool Wrap() const { return style_.wrap; }
    void SetWrap(bool wrap) { style_.wrap = wrap; }
    float LineSpacing() const { return style_.lineSpacing; }
    void SetLineSpacing(float spacing) { style_.lineSpacing = spacing; }

    // The box text is laid out in. Width 0: no wrapping, as wide as the text; height 0: as
    // tall as the text.
    Vec2 BoxSize() const { return boxSize_; }
    void SetBoxSize(Vec2 size) { boxSize_ = size; }
    // Where the object's position is in the box: (0, 0) bottom left, (0.5, 0.5) centre.
    Vec2 Pivot() const { return pivot_; }
    void SetPivot(Vec2 pivot) { pivot_ = pivot; }
    // Takes box and pivot from the text graphic of the parent object (an overlay over a label).
    bool StretchToParent() const { return stretchToParent_; }
    void SetStretchToParent(bool on) { stretchToParent_ = on; }

    TextOverflow Overflow() const { return overflow_; }
    void SetOverflow(TextOverflow mode) { overflow_ = mode; }
    // Pages of the text in the box (1 unless paged), laid out at the reference size.
    int PageCount();
    // The page shown, counted from 1; a page past the last shows nothing.
    int Page() const { return page_; }
    void SetPage(int page) { page_ = page; }

    void Draw(DrawContext& context) override;

    // Times the text was turned into pixels (tests).
    int RenderCount() const;

protected:
    TextGraphic();
    ~TextGraphic() override;
    // The font family or resource the text is set in.
    virtual std::string_view FontName() const = 0;
    void SetRichText(bool on) { style_.richText = on; }

private:
    Vec2 EffectiveBox() const;
    Vec2 EffectivePivot() const;
    void Fill(TextRequest& request, float scale, Vec2 box, float referencePerUnit) const;

    std::string text_;
    float fontSize_ = 36;
    lumo::Color color_ = lumo::Color::White();
    TextStyle style_;
    Vec2 boxSize_{0, 0};
    Vec2 pivot_{0.5f, 0.5f};
    bool stretchToParent_ = false;
    TextOverflow overflow_ = TextOverflow::Overflow;
    int page_ = 1;

    std::unique_ptr<TextCache> renderCache_;
    std::unique_ptr<TextCache> pageCache_;
    TextRequest request_;
    TextRequest pageRequest_;
    std::unique_ptr<Texture> texture_;
    uint64_t textureVersion_ = 0;
};

class TextLabel : public TextGraphic {
public:
    TextLabel();
    explicit TextLabel(std::string_view text);

protected:
    std::string_view FontName() const override { return "msyhl"; }
};

class PlainText : public TextGraphic {
public:
    PlainText();

    const FontHandle& GetFont() const { return font_; }
    // Null: nothing is drawn.
    void SetFont(FontHandle font) { font_ = std::move(font); }

    void Draw(DrawContext& context) override;

protected:
    std::string_view FontName() const override;

private:
    FontHandle font_;
};

}  // namespace lumo
