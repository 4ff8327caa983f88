#pragma once
// Masked pictures, made on the CPU so that the software renderer (headless) and the accelerated
// one show exactly the same thing: a sprite's pixels with their alpha multiplied by the masks'
// coverage (inside) or by what the masks leave uncovered (outside). Internal to graphics.

#include "platform/gfx/sprite.h"
#include "platform/math/math.h"

#include <cstdint>
#include <span>
#include <vector>

namespace lumo {

struct MaskLayer {
    const SpriteRaster* raster = nullptr;
    // Pixel coordinates of the masked picture to pixel coordinates of the mask's picture.
    Affine2 toMask;
};

// A rectangle of pixels, [x0, x1) x [y0, y1).
struct PixelRect {
    int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    bool Empty() const { return x0 >= x1 || y0 >= y1; }
    PixelRect Union(const PixelRect& o) const;
};

// Pixels of `source` that any of the masks' pictures can reach.
PixelRect MaskReach(const SpriteRaster& source, std::span<const MaskLayer> masks);

// Whether an opaque mask's picture takes in every pixel of `source`: the composed picture is
// then the source itself (inside) or nothing (outside), and need not be made.
bool CoversAll(const SpriteRaster& source, const MaskLayer& mask);

// Composes into `out` (width x height x 4). Outside the masks' reach the result is the same
// for every placement (clear inside, the source outside), so an `out` composed before for
// the same source and mode is only redone where the old and new reach lie; `fresh` starts
// over. Returns the new reach. Coverage is the largest mask alpha at a pixel; `coverage` is
// scratch space kept by the caller.
PixelRect ComposeMasked(const SpriteRaster& source, std::span<const MaskLayer> masks, bool inside,
                        bool fresh, PixelRect previous, std::vector<uint8_t>& out,
                        std::vector<uint8_t>& coverage);

// Texture coordinates in pixels (0..width, 0..height, y down) to sprite-local space units.
Affine2 TexelToLocal(const Sprite& sprite, const SpriteRaster& raster, float spriteUnit, bool flipX,
                     bool flipY);

}  // namespace lumo
