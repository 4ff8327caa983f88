#pragma once
// A parsed SVG drawing (internal to the graphics module: wraps librsvg).

#include "platform/gfx/pixel_buffer.h"
#include "platform/math/math.h"

#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace lumo {

class SvgDocument {
public:
    ~SvgDocument();
    SvgDocument(const SvgDocument&) = delete;
    SvgDocument& operator=(const SvgDocument&) = delete;

    // Nullptr with a reason for text that is not an SVG drawing with a viewBox.
    // Documents given one `drawLock` draw one at a time (see Render).
    static std::unique_ptr<SvgDocument> Parse(std::string_view bytes, std::string* error,
                                              std::shared_ptr<std::mutex> drawLock = nullptr);

    // The viewBox size, in user units.
    Vec2 ViewBoxSize() const { return viewBox_; }
    // The root's data-pivot="x y", in user units from the top-left corner.
    std::optional<Vec2> Pivot() const { return pivot_; }

    // Draws the whole viewBox at `unitsToPixels` pixels per user unit (x and y may differ) from
    // the top-left corner of a width x height picture (straight RGBA). Any thread may call it:
    // a librsvg handle must not draw on two threads at once, and ThreadSanitizer also finds
    // librsvg and cairo touching shared memory when two documents draw at once, so drawing
    // takes the document's draw lock (shared by a sprite library's documents); turning the
    // pixels into RGBA runs outside it.
    bool Render(Vec2 unitsToPixels, int width, int height, PixelBuffer& rgba,
                std::string* error) const;

    // The same drawing's alpha alone, one byte a pixel (what a mask reads).
    bool RenderAlpha(Vec2 unitsToPixels, int width, int height, PixelBuffer& alpha,
                     std::string* error) const;

private:
    SvgDocument() = default;
    bool Draw(void* surface, Vec2 unitsToPixels, std::string* error) const;
    void* handle_ = nullptr;  // RsvgHandle
    std::shared_ptr<std::mutex> drawLock_;
    Vec2 viewBox_;
    std::optional<Vec2> pivot_;
};

// The data-pivot attribute of the root <svg> element, if any (exposed for tests).
std::optional<Vec2> ReadSvgPivot(std::string_view svg);

}  // namespace lumo
