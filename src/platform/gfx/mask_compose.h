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

// Fills `out` (width x height x 4) from `source`. Coverage is the largest mask alpha at a pixel.
void ComposeMasked(const SpriteRaster& source, std::span<const MaskLayer> masks, bool inside,
                   std::vector<uint8_t>& out);

// Texture coordinates in pixels (0..width, 0..height, y down) to sprite-local space units.
Affine2 TexelToLocal(const Sprite& sprite, const SpriteRaster& raster, float spriteUnit, bool flipX,
                     bool flipY);

}  // namespace lumo
