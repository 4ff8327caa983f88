#include "platform/gfx/mask_compose.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace lumo {

Affine2 TexelToLocal(const Sprite& sprite, const SpriteRaster& raster, float spriteUnit, bool flipX,
                     bool flipY) {
    const float fx = flipX ? -1.0f : 1.0f, fy = flipY ? -1.0f : 1.0f;
    const float k = spriteUnit / raster.pixelsPerUnit;
    const Vec2 pivot = sprite.Pivot();
    return {k * fx, 0, 0, -k * fy, -pivot.x * spriteUnit * fx, pivot.y * spriteUnit * fy};
}

void ComposeMasked(const SpriteRaster& source, std::span<const MaskLayer> masks, bool inside,
                   std::vector<uint8_t>& out) {
    const int w = source.width, h = source.height;
    const size_t bytes = static_cast<size_t>(w) * static_cast<size_t>(h) * 4;
    out.resize(bytes);
    if (inside) {
        std::memset(out.data(), 0, bytes);
    } else {
        std::memcpy(out.data(), source.rgba.data(), bytes);
    }
    // Only pixels that some mask's picture can reach need the per-pixel work.
    float minX = static_cast<float>(w), minY = static_cast<float>(h), maxX = 0, maxY = 0;
    for (const MaskLayer& m : masks) {
        const Affine2 back = m.toMask.Inverse();
        const float mw = static_cast<float>(m.raster->width),
                    mh = static_cast<float>(m.raster->height);
        for (Vec2 corner : {Vec2{0, 0}, Vec2{mw, 0}, Vec2{0, mh}, Vec2{mw, mh}}) {
            Vec2 p = back.Apply(corner);
            minX = std::min(minX, p.x), maxX = std::max(maxX, p.x);
            minY = std::min(minY, p.y), maxY = std::max(maxY, p.y);
        }
    }
    const int x0 = std::clamp(static_cast<int>(std::floor(minX)) - 1, 0, w);
    const int x1 = std::clamp(static_cast<int>(std::ceil(maxX)) + 1, 0, w);
    const int y0 = std::clamp(static_cast<int>(std::floor(minY)) - 1, 0, h);
    const int y1 = std::clamp(static_cast<int>(std::ceil(maxY)) + 1, 0, h);
    if (x0 >= x1 || y0 >= y1) return;

    for (int y = y0; y < y1; ++y) {
        const uint8_t* src = &source.rgba[(static_cast<size_t>(y) * w) * 4];
        uint8_t* dst = &out[(static_cast<size_t>(y) * w) * 4];
        for (int x = x0; x < x1; ++x) {
            const uint8_t a = src[x * 4 + 3];
            if (a == 0) continue;
            unsigned coverage = 0;
            const Vec2 centre{static_cast<float>(x) + 0.5f, static_cast<float>(y) + 0.5f};
            for (const MaskLayer& m : masks) {
                const Vec2 p = m.toMask.Apply(centre);
                const int mx = static_cast<int>(std::floor(p.x));
                const int my = static_cast<int>(std::floor(p.y));
                if (mx < 0 || my < 0 || mx >= m.raster->width || my >= m.raster->height) continue;
                coverage = std::max<unsigned>(coverage, m.raster->AlphaAt(mx, my));
                if (coverage == 255) break;
            }
            const unsigned keep = inside ? coverage : 255 - coverage;
            if (inside) std::memcpy(&dst[x * 4], &src[x * 4], 3);
            dst[x * 4 + 3] = static_cast<uint8_t>((a * keep + 127) / 255);
        }
    }
}

}  // namespace lumo
