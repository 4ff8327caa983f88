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
#include <thread>
#include <utility>
#include <vector>

namespace lumo {

class SvgDocument {
public:
    ~SvgDocument();
    SvgDocument(const SvgDocument&) = delete;
    SvgDocument& operator=(const SvgDocument&) = delete;

    // Nullptr with a reason for text that is not an SVG drawing with a viewBox.
    static std::unique_ptr<SvgDocument> Parse(std::string_view bytes, std::string* error);

    // The viewBox size, in user units.
    Vec2 ViewBoxSize() const { return viewBox_; }
    // The root's data-pivot="x y", in user units from the top-left corner.
    std::optional<Vec2> Pivot() const { return pivot_; }

    // Draws the whole viewBox at `unitsToPixels` pixels per user unit (x and y may differ) from
    // the top-left corner of a width x height picture (straight RGBA). Any thread may call it,
    // several at once: a librsvg handle must only ever be used by one thread, so each thread
    // draws with a handle of its own, parsed from the same text on its first drawing, and
    // every drawing has its own cairo surface and context. Nothing is shared but the text.
    bool Render(Vec2 unitsToPixels, int width, int height, PixelBuffer& rgba,
                std::string* error) const;

    // The same drawing's alpha alone, one byte a pixel (what a mask reads).
    bool RenderAlpha(Vec2 unitsToPixels, int width, int height, PixelBuffer& alpha,
                     std::string* error) const;

    // Handles parsed so far, one per thread that drew (tests).
    size_t HandleCount() const;

private:
    SvgDocument() = default;
    bool Draw(void* surface, Vec2 unitsToPixels, std::string* error) const;
    // This thread's handle, parsed now if it has none (null if the text no longer parses).
    void* ThreadHandle(std::string* error) const;

    std::string text_;
    mutable std::mutex handlesMutex_;
    mutable std::vector<std::pair<std::thread::id, void*>> handles_;  // RsvgHandle per thread
    Vec2 viewBox_;
    std::optional<Vec2> pivot_;
};

// The data-pivot attribute of the root <svg> element, if any (exposed for tests).
std::optional<Vec2> ReadSvgPivot(std::string_view svg);

}  // namespace lumo
