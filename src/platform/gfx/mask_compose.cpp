#include "platform/gfx/mask_compose.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace lumo {

namespace {

// Resets a region to what lies outside every mask's reach.
void Reset(const SpriteRaster& source, bool inside, const PixelRect& r, std::vector<uint8_t>& out) {
    const size_t w = static_cast<size_t>(source.width);
    const size_t bytes = static_cast<size_t>(r.x1 - r.x0) * 4;
    for (int y = r.y0; y < r.y1; ++y) {
        const size_t at = (static_cast<size_t>(y) * w + static_cast<size_t>(r.x0)) * 4;
        if (inside) {
            std::memset(&out[at], 0, bytes);
        } else {
            std::memcpy(&out[at], &source.rgba[at], bytes);
        }
    }
}

}  // namespace

PixelRect PixelRect::Union(const PixelRect& o) const {
    if (Empty()) return o;
    if (o.Empty()) return *this;
    return {std::min(x0, o.x0), std::min(y0, o.y0), std::max(x1, o.x1), std::max(y1, o.y1)};
}

Affine2 TexelToLocal(const Sprite& sprite, const SpriteRaster& raster, float spriteUnit, bool flipX,
                     bool flipY) {
    const float fx = flipX ? -1.0f : 1.0f, fy = flipY ? -1.0f : 1.0f;
    const float kx = spriteUnit / raster.pixelsPerUnit.x;
    const float ky = spriteUnit / raster.pixelsPerUnit.y;
    const Vec2 pivot = sprite.Pivot();
    return {kx * fx, 0, 0, -ky * fy, -pivot.x * spriteUnit * fx, pivot.y * spriteUnit * fy};
}

PixelRect MaskReach(const SpriteRaster& source, std::span<const MaskLayer> masks) {
    const int w = source.width, h = source.height;
    float minX = static_cast<float>(w), minY = static_cast<float>(h), maxX = 0, maxY = 0;
    for (const MaskLayer& m : masks) {
        const Affine2 back = m.toMask.Inverse();
        const float mw = static_cast<float>(m.raster->width);
        const float mh = static_cast<float>(m.raster->height);
        for (Vec2 corner : {Vec2{0, 0}, Vec2{mw, 0}, Vec2{0, mh}, Vec2{mw, mh}}) {
            Vec2 p = back.Apply(corner);
            minX = std::min(minX, p.x), maxX = std::max(maxX, p.x);
            minY = std::min(minY, p.y), maxY = std::max(maxY, p.y);
        }
    }
    PixelRect r{std::clamp(static_cast<int>(std::floor(minX)) - 1, 0, w),
                std::clamp(static_cast<int>(std::floor(minY)) - 1, 0, h),
                std::clamp(static_cast<int>(std::ceil(maxX)) + 1, 0, w),
                std::clamp(static_cast<int>(std::ceil(maxY)) + 1, 0, h)};
    return r.Empty() ? PixelRect{} : r;
}

bool CoversAll(const SpriteRaster& source, const MaskLayer& m) {
    const SpriteRaster& r = *m.raster;
    if (!r.opaque || !r.alpha.empty()) return false;
    // Composing steps along a row by repeated addition, which can drift by about a mask pixel
    // over a wide row; pixel centres this far inside its edges are taken whatever the drift.
    constexpr float kSlack = 2;
    const float w = static_cast<float>(source.width), h = static_cast<float>(source.height);
    const float mw = static_cast<float>(r.width), mh = static_cast<float>(r.height);
    // The mask's picture is convex: holding the corner pixels' centres holds all of them.
    for (Vec2 c :
         {Vec2{0.5f, 0.5f}, Vec2{w - 0.5f, 0.5f}, Vec2{0.5f, h - 0.5f}, Vec2{w - 0.5f, h - 0.5f}}) {
        const Vec2 p = m.toMask.Apply(c);
        if (!(p.x >= kSlack && p.y >= kSlack && p.x <= mw - kSlack && p.y <= mh - kSlack))
            return false;
    }
    return true;
}

PixelRect ComposeMasked(const SpriteRaster& source, std::span<const MaskLayer> masks, bool inside,
                        bool fresh, PixelRect previous, std::vector<uint8_t>& out,
                        std::vector<uint8_t>& coverage) {
    const int w = source.width, h = source.height;
    const size_t bytes = static_cast<size_t>(w) * static_cast<size_t>(h) * 4;
    if (fresh || out.size() != bytes) {
        out.resize(bytes);
        Reset(source, inside, {0, 0, w, h}, out);
    } else {
        Reset(source, inside, previous, out);
    }
    const PixelRect reach = MaskReach(source, masks);
    if (reach.Empty()) return reach;
    coverage.assign(static_cast<size_t>(w), 0);
    for (int y = reach.y0; y < reach.y1; ++y) {
        std::fill(coverage.begin() + reach.x0, coverage.begin() + reach.x1, uint8_t{0});
        int touched0 = reach.x1, touched1 = reach.x0;
        bool binary = true;  // every mask on the row is opaque: coverage is 0 or 255
        for (const MaskLayer& m : masks) {
            // Along the row the mask's pixel coordinates move by (a, b) per pixel: solve for
            // the stretch of x that lands inside the mask's picture, then step through it.
            const Affine2& t = m.toMask;
            const float mw = static_cast<float>(m.raster->width);
            const float mh = static_cast<float>(m.raster->height);
            const Vec2 p0 =
                t.Apply({static_cast<float>(reach.x0) + 0.5f, static_cast<float>(y) + 0.5f});
            float lo = 0, hi = static_cast<float>(reach.x1 - reach.x0);
            auto clip = [&](float start, float step, float size) {
                if (step == 0) {
                    if (start < 0 || start >= size) hi = lo - 1;
                    return;
                }
                float a = (0 - start) / step, b = (size - start) / step;
                if (a > b) std::swap(a, b);
                lo = std::max(lo, a);
                hi = std::min(hi, b);
            };
            clip(p0.x, t.a, mw);
            clip(p0.y, t.b, mh);
            if (!(hi > lo)) continue;
            const int i0 = std::max(0, static_cast<int>(std::floor(lo)) - 1);
            const int i1 = std::min(reach.x1 - reach.x0, static_cast<int>(std::ceil(hi)) + 1);
            const int mwi = m.raster->width, mhi = m.raster->height;
            // Masks keep their alpha alone (one byte a pixel); a picture fresh from the
            // drawing still has all four.
            const bool plane = !m.raster->alpha.empty();
            float px = p0.x + t.a * static_cast<float>(i0);
            float py = p0.y + t.b * static_cast<float>(i0);
            if (!plane && m.raster->opaque) {
                // Covered wherever it lands, and where it lands along a row is one stretch:
                // find its ends, stepping as below so that the same pixels are taken. A pixel
                // is inside when 0 <= px < width (and so for y), which is what truncating
                // and comparing below amounts to.
                const float mwf = static_cast<float>(mwi), mhf = static_cast<float>(mhi);
                auto in = [&] { return px >= 0 && py >= 0 && px < mwf && py < mhf; };
                int i = i0;
                for (; i < i1 && !in(); ++i, px += t.a, py += t.b) {
                }
                const int first = i;
                for (; i < i1 && in(); ++i, px += t.a, py += t.b) {
                }
                // Steps are even, so once past the picture the row does not come back to it.
                std::memset(&coverage[static_cast<size_t>(reach.x0 + first)], 255,
                            static_cast<size_t>(i - first));
            } else {
                binary = false;
                const uint8_t* alpha = plane ? m.raster->alpha.data() : m.raster->rgba.data() + 3;
                const size_t stride = plane ? 1 : 4;
                for (int i = i0; i < i1; ++i, px += t.a, py += t.b) {
                    if (px < 0 || py < 0) continue;
                    const int mx = static_cast<int>(px), my = static_cast<int>(py);
                    if (mx >= mwi || my >= mhi) continue;
                    uint8_t& c = coverage[static_cast<size_t>(reach.x0 + i)];
                    c = std::max(c, alpha[(static_cast<size_t>(my) * static_cast<size_t>(mwi) +
                                           static_cast<size_t>(mx)) *
                                          stride]);
                }
            }
            touched0 = std::min(touched0, reach.x0 + i0);
            touched1 = std::max(touched1, reach.x0 + i1);
        }
        const uint8_t* src = &source.rgba[(static_cast<size_t>(y) * w) * 4];
        uint8_t* dst = &out[(static_cast<size_t>(y) * w) * 4];
        // Where no mask reaches, the reset left the right pixels already.
        if (binary) {
            // Fully covered pixels keep their alpha inside and lose it outside. A clear
            // pixel of a picture is all zero, as the reset left it inside.
            for (int x = touched0; x < touched1;) {
                if (coverage[static_cast<size_t>(x)] == 0) {
                    ++x;
                    continue;
                }
                int end = x;
                while (end < touched1 && coverage[static_cast<size_t>(end)] != 0)
                    ++end;
                if (inside) {
                    std::memcpy(&dst[x * 4], &src[x * 4], static_cast<size_t>(end - x) * 4);
                } else {
                    for (int k = x; k < end; ++k)
                        dst[k * 4 + 3] = 0;
                }
                x = end;
            }
            continue;
        }
        for (int x = touched0; x < touched1; ++x) {
            const unsigned cover = coverage[static_cast<size_t>(x)];
            const uint8_t a = src[x * 4 + 3];
            if (cover == 0 || a == 0) continue;
            const unsigned keep = inside ? cover : 255 - cover;
            if (inside) std::memcpy(&dst[x * 4], &src[x * 4], 3);
            dst[x * 4 + 3] = static_cast<uint8_t>((a * keep + 127) / 255);
        }
    }
    return reach;
}

}  // namespace lumo
