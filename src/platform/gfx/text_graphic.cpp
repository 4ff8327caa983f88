/*
 * Text becomes pixels through a TextCache, then one textured quad. The setters here only store
 * values; Draw and PageCount each pass them through Fill into a TextRequest, and the answer comes
 * from a cache keyed by that request. Drawing and page counting hold separate requests and caches,
 * because they lay the text out at different scales. Draw uploads a new texture when the cache
 * reports a new version, and places the quad from box, pivot and alignment.
 */
#include "platform/gfx/text_graphic.h"

#include "platform/app/app.h"
#include "platform/gfx/graphics.h"
#include "platform/log/log.h"
#include "platform/render/renderer.h"
#include "platform/scene/scene.h"

#include <algorithm>
#include <cmath>

namespace lumo {

namespace {

// Two triangles sharing the diagonal from corner 0 to corner 2, so Draw must list its corners in
// order around the quad.
constexpr int kQuadIndices[6] = {0, 1, 2, 0, 2, 3};

}  // namespace

std::shared_ptr<const Font> Font::Load(std::string_view resourceName) {
    auto file = FindFont(resourceName);
    if (!file) {
        log::Error("Font resource {0} not found", resourceName);
        return nullptr;
    }
    auto font = std::make_shared<Font>();
    font->name_ = std::string(resourceName);
    font->file_ = *file;
    return font;
}

// --- TextGraphic

TextGraphic::TextGraphic() = default;
TextGraphic::~TextGraphic() = default;

void TextGraphic::SetText(std::string_view text) {
    if (text != text_) text_.assign(text);
}

void TextGraphic::SetAlignment(HorizontalAlign horizontal, VerticalAlign vertical) {
    style_.horizontal = horizontal;
    style_.vertical = vertical;
}

// The cache is made by the first Draw that has visible text, so the count is 0 until then.
int TextGraphic::RenderCount() const {
    return renderCache_ ? renderCache_->RenderCount() : 0;
}

// Reads the parent's stored box, not its effective one, so stretching reaches one level up. With
// stretching on, the graphic must be attached to an object.
Vec2 TextGraphic::EffectiveBox() const {
    if (stretchToParent_ && Object()->Parent()) {
        if (auto* parent = Object()->Parent()->GetComponent<TextGraphic>()) return parent->boxSize_;
    }
    return boxSize_;
}

Vec2 TextGraphic::EffectivePivot() const {
    if (stretchToParent_ && Object()->Parent()) {
        if (auto* parent = Object()->Parent()->GetComponent<TextGraphic>()) return parent->pivot_;
    }
    return pivot_;
}

// Fills a request at `scale` pixels per reference pixel, reusing its strings' storage.
void TextGraphic::Fill(TextRequest& request, float scale, Vec2 box, float referencePerUnit) const {
    if (request.text != text_) request.text = text_;
    std::string_view font = FontName();
    TextStyle& style = request.style;
    if (style.font != font) style.font.assign(font);
    // Size 36 at scale 1.5 gives 54 pixels; tiny scales stop at 1, never 0.
    style.size = std::max(1, static_cast<int>(std::lround(fontSize_ * scale)));
    // Alpha stays 1 in the request and is applied as the quad's tint, so a fade does not rasterise
    // the text again.
    style.color = {color_.r, color_.g, color_.b, 1};
    style.horizontal = style_.horizontal;
    style.vertical = style_.vertical;
    style.wrap = style_.wrap;
    style.richText = style_.richText;
    style.bold = style_.bold;
    style.lineSpacing = style_.lineSpacing;
    // A world box 3 units wide at 100 reference pixels per unit and scale 1.5 is 450 pixels wide.
    request.box.width =
        std::max(0, static_cast<int>(std::lround(box.x * referencePerUnit * scale)));
    // Unpaged text asks for height 0, its natural height; Draw then aligns the image to the box
    // itself.
    request.box.height =
        overflow_ == TextOverflow::Page
            ? std::max(0, static_cast<int>(std::lround(box.y * referencePerUnit * scale)))
            : 0;
    request.page = overflow_ == TextOverflow::Page ? page_ : 1;
}

int TextGraphic::PageCount() {
    // The canvas test and the parent lookup below need an object, so a detached text counts as one
    // page.
    if (overflow_ != TextOverflow::Page || !Object()) return 1;
    if (!pageCache_) pageCache_ = std::make_unique<TextCache>(GetApp().GetGraphics().Fonts());
    // A canvas text's box is in reference pixels already; a world text's in units of 100.
    const float referencePerUnit = GetApp().GetGraphics().IsOnCanvas(Object()) ? 1.0f : 100.0f;
    Fill(pageRequest_, 1.0f, EffectiveBox(), referencePerUnit);
    return pageCache_->PageCount(pageRequest_);
}

void TextGraphic::Draw(DrawContext& ctx) {
    if (text_.empty() || color_.a <= 0) return;
    if (!renderCache_) renderCache_ = std::make_unique<TextCache>(ctx.graphics->Fonts());
    const float referencePerUnit = 100.0f / ctx.spriteUnit;
    const float scale = ctx.rasterScale / 100.0f;  // pixels per reference pixel, stepped
    const Vec2 box = EffectiveBox();
    Fill(request_, scale, box, referencePerUnit);
    const RenderedText& rendered = renderCache_->Render(request_);
    if (rendered.image.width == 0 || rendered.image.height == 0) return;
    // A missing texture also counts as stale, so a failed upload is tried again on the next Draw.
    if (!texture_ || textureVersion_ != rendered.version) {
        texture_ = Texture::FromPixels(*ctx.renderer, rendered.image.rgba.data(),
                                       rendered.image.width, rendered.image.height);
        textureVersion_ = rendered.version;
    }
    if (!texture_) return;
    const float pixelsPerUnit = scale * referencePerUnit;
    const float w = static_cast<float>(rendered.image.width);
    const float h = static_cast<float>(rendered.image.height);
    // A zero extent takes the image's own size, so the pivot still has something to act on.
    const float boxW = box.x > 0 ? box.x : w / pixelsPerUnit;
    const float boxH = box.y > 0 ? box.y : h / pixelsPerUnit;
    const Vec2 pivot = EffectivePivot();
    // Pivot (0.5, 0.5) in a 4 by 2 box gives left -2 and top 1.
    const float left = -pivot.x * boxW;
    float top = (1 - pivot.y) * boxH;
    // Text taller than its box (not paged) keeps its vertical alignment to the box.
    const float imageH = h / pixelsPerUnit;
    if (box.y > 0 && overflow_ != TextOverflow::Page) {
        // With a box 2 high and an image 3 high, top rises by 0.5 and the text spills equally
        // above and below.
        if (style_.vertical == VerticalAlign::Middle) top -= (boxH - imageH) * 0.5f;
        if (style_.vertical == VerticalAlign::Bottom) top -= boxH - imageH;
    }
    // Image rows run downward while local y runs upward, hence the negative y scale; texel (0, 0)
    // lands on (left, top).
    const Affine2 texelToLocal{1 / pixelsPerUnit, 0, 0, -1 / pixelsPerUnit, left, top};
    const Affine2 toPixels = ctx.toPixels * Object()->WorldMatrix() * texelToLocal;
    const lumo::Color tint{1, 1, 1, color_.a};
    const Vec2 corners[4] = {{0, 0}, {w, 0}, {w, h}, {0, h}};
    const Vec2 uvs[4] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
    for (int i = 0; i < 4; ++i) {
        ctx.quad[static_cast<size_t>(i)] = {toPixels.Apply(corners[i]), tint, uvs[i]};
    }
    ctx.renderer->DrawGeometry(texture_.get(), std::span<const Vertex>(ctx.quad),
                               std::span<const int>(kQuadIndices));
}

// --- Labels

TextLabel::TextLabel() {
    SetRichText(true);
}

TextLabel::TextLabel(std::string_view text) : TextLabel() {
    SetText(text);
}

PlainText::PlainText() {
    SetRichText(false);
}

// The view points into the held font's name; Fill copies it into the request before returning.
std::string_view PlainText::FontName() const {
    return font_ ? std::string_view(font_->Name()) : std::string_view();
}

void PlainText::Draw(DrawContext& context) {
    if (font_) TextGraphic::Draw(context);
}

}  // namespace lumo
