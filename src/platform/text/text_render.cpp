/*
 * Draws one page of a layout into an RGBA image and remembers the outcome for a single label.
 * TextCache::Render first compares the request with the last one drawn, then has Lay redo the
 * layout if text, style or box changed, and finally calls RenderText. That function has each
 * segment drawn in white by SDL_ttf and blends it, tinted, at its place in the image. The font
 * resolved by Lay is kept and used for both measuring and drawing, so glyph positions match the
 * layout.
 */
#include "platform/text/text_render.h"

#include "platform/text/font_face.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <memory>

namespace lumo {

namespace {

struct SurfaceDeleter {
    void operator()(SDL_Surface* surface) const { SDL_FreeSurface(surface); }
};
using SurfacePtr = std::unique_ptr<SDL_Surface, SurfaceDeleter>;

// Only the ASCII space counts, and empty text is blank as well.
bool IsBlank(std::string_view text) {
    return std::all_of(text.begin(), text.end(), [](char c) { return c == ' '; });
}

uint8_t ToByte(float v) {
    return static_cast<uint8_t>(std::lround(Clamp01(v) * 255.0f));
}

// Blends a white-on-clear glyph surface, tinted with the colour, over the image ("over" with
// straight alpha).
void Blend(TextImage& image, const SDL_Surface& glyphs, int left, int top, Color color) {
    const float r = Clamp01(color.r) * 255.0f;
    const float g = Clamp01(color.g) * 255.0f;
    const float b = Clamp01(color.b) * 255.0f;
    const float a = Clamp01(color.a);
    const auto* pixels = static_cast<const uint8_t*>(glyphs.pixels);
    // The loop bounds clip the glyphs to the image: with top = -3 drawing begins at glyph row 3.
    // Negative offsets occur when aligned text is larger than its box.
    for (int y = std::max(0, -top); y < glyphs.h && top + y < image.height; ++y) {
        const uint8_t* row = pixels + static_cast<size_t>(y) * static_cast<size_t>(glyphs.pitch);
        for (int x = std::max(0, -left); x < glyphs.w && left + x < image.width; ++x) {
            // Only the fourth byte, the coverage, is read from the glyph surface, so it must have
            // four bytes per pixel with alpha last.
            float sa = static_cast<float>(row[x * 4 + 3]) / 255.0f * a;
            // Besides saving work, this keeps oa above zero for the divisions below.
            if (sa <= 0) {
                continue;
            }
            uint8_t* out =
                &image.rgba[(static_cast<size_t>(top + y) * static_cast<size_t>(image.width) +
                             static_cast<size_t>(left + x)) *
                            4];
            float da = static_cast<float>(out[3]) / 255.0f;
            // Dividing by the resulting alpha keeps the colour straight. Over a clear pixel with
            // sa = 0.5, oa is 0.5 and red becomes r * 0.5 / 0.5 = r, not darkened by the empty
            // background.
            float oa = sa + da * (1 - sa);
            float keep = da * (1 - sa);
            out[0] = static_cast<uint8_t>(std::lround((r * sa + out[0] * keep) / oa));
            out[1] = static_cast<uint8_t>(std::lround((g * sa + out[1] * keep) / oa));
            out[2] = static_cast<uint8_t>(std::lround((b * sa + out[2] * keep) / oa));
            out[3] = ToByte(oa);
        }
    }
}

}  // namespace

TextImage RenderText(const TextLayout& layout, int page, FontCache& fonts, const FontFile& font) {
    TextImage image;
    image.width = std::max(0, layout.Width());
    image.height = std::max(0, layout.Height());
    image.rgba.assign(static_cast<size_t>(image.width) * static_cast<size_t>(image.height) * 4, 0);
    for (const TextLine& line : layout.PageLines(page)) {
        for (const TextSegment& segment : line.segments) {
            if (IsBlank(segment.text)) {
                continue;
            }
            // Fetched anew for each segment, since a face is valid only until the next Get and
            // boldness can change within a line.
            FontFace* face = fonts.Get(font, layout.PixelSize(), segment.bold);
            if (!face) {
                // The image keeps its full size and whatever was drawn before this segment.
                return image;
            }
            // Drawn in opaque white so that the surface carries pure coverage; the segment's
            // colour and alpha are applied in Blend.
            SurfacePtr rendered(TTF_RenderUTF8_Blended(face->font, segment.text.c_str(),
                                                       SDL_Color{255, 255, 255, 255}));
            if (!rendered) {
                // A file that opens but whose glyphs cannot be read (cut short, say).
                fonts.ReportBroken(
                    font, std::string("cannot draw \"") + segment.text + "\": " + TTF_GetError());
                continue;
            }
            // RGBA32 means the bytes lie in memory as R, G, B, A on any byte order, which is what
            // Blend indexes.
            SurfacePtr rgba(SDL_ConvertSurfaceFormat(rendered.get(), SDL_PIXELFORMAT_RGBA32, 0));
            if (!rgba) {
                continue;
            }
            Blend(image, *rgba, static_cast<int>(std::lround(line.x + segment.x)),
                  static_cast<int>(std::lround(line.y)), segment.color);
        }
    }
    return image;
}

// Brings layout_ and font_ in line with the request, and must run before either is used. The page
// is not compared, so turning pages keeps the layout.
void TextCache::Lay(const TextRequest& request) {
    bool same = laidOut_ && laidOut_->text == request.text && laidOut_->style == request.style &&
                laidOut_->box == request.box;
    if (same) {
        return;
    }
    laidOut_ = request;
    font_ = fonts_.Resolve(request.style.font);
    std::vector<TextRun> runs = request.style.richText
                                    ? ParseRichText(request.text, request.style.color)
                                    : PlainTextRuns(request.text, request.style.color);
    if (request.style.bold) {
        for (TextRun& run : runs)
            run.bold = true;
    }
    if (font_) {
        FontMetrics metrics(fonts_, *font_);
        layout_ = LayoutText(runs, request.style, request.box, metrics);
    } else {
        // A default layout has one page and no lines, so PageCount still answers 1 without a font.
        layout_ = TextLayout();
    }
    // Makes the next Render draw again, even if its request equals the one drawn last.
    rendered_.reset();
    ++layoutCount_;
}

int TextCache::PageCount(const TextRequest& request) {
    Lay(request);
    return layout_.PageCount();
}

// Returns a reference to result_, whose contents the next redraw replaces.
const RenderedText& TextCache::Render(const TextRequest& request) {
    if (rendered_ && *rendered_ == request) {
        return result_;
    }
    Lay(request);
    if (font_) {
        result_.image = RenderText(layout_, request.page, fonts_, *font_);
    } else {
        result_.image = TextImage();
    }
    result_.pageCount = layout_.PageCount();
    // Goes up on each redraw, even if the pixels come out the same; a repeated request returns
    // earlier and leaves it alone.
    ++result_.version;
    rendered_ = request;
    ++renderCount_;
    return result_;
}

}  // namespace lumo
