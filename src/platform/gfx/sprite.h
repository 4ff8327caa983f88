#pragma once
// Sprites: vector drawings (SVG, 100 user units = 1 world unit) rasterised at the scale they are
// shown at. The library finds them by name (the file name without ".svg" anywhere under
// assets/sprites/, or "group/name"), keeps pictures per scale step under one memory budget
// (raster_cache.h) and replaces a drawing it cannot load with a magenta placeholder, so the
// game carries on.

#include "platform/gfx/pixel_buffer.h"
#include "platform/math/math.h"

#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

namespace lumo {

class RasterCache;
class Renderer;
class Texture;
class SvgDocument;

// One rasterisation of a sprite. Pixels are straight RGBA rows, top first.
struct SpriteRaster {
    Vec2 pixelsPerUnit;  // pixels per world unit along the sprite's own x and y
    int width = 0;
    int height = 0;
    uint64_t id = 0;  // unique for the process: tells apart pictures that reuse an address
    PixelBuffer rgba;
    PixelBuffer alpha;  // rgba's alpha alone, for pictures used as masks
    // A mask's picture that is opaque all over keeps no alpha at all: a large plain shape
    // (a mask stretched over half the stage) costs nothing to hold or to read.
    bool opaque = false;
    std::unique_ptr<Texture> texture;  // uploaded on first draw
    int uploadedRows = 0;              // a large texture is filled over several frames
    // Pixels stay after upload only for pictures masks read; others keep just the texture.
    bool keepPixels = false;
    int64_t lastUsedFrame = 0;

    SpriteRaster();
    ~SpriteRaster();
    // Pixels held here and, once uploaded, by the texture.
    size_t Bytes() const;
    bool Uploaded() const { return texture && uploadedRows >= height; }
    bool HasPixels() const { return !rgba.empty(); }
    uint8_t AlphaAt(int x, int y) const {
        if (opaque && alpha.empty() && rgba.empty()) return 255;
        if (!alpha.empty())
            return alpha[static_cast<size_t>(y) * static_cast<size_t>(width) +
                         static_cast<size_t>(x)];
        return rgba[(static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x)) *
                        4 +
                    3];
    }
};

class Sprite {
public:
    ~Sprite();
    Sprite(const Sprite&) = delete;
    Sprite& operator=(const Sprite&) = delete;

    const std::string& Name() const { return name_; }
    // World units (the viewBox divided by 100).
    Vec2 Size() const { return size_; }
    // Where the object's position lands, in world units from the top-left corner (y down).
    Vec2 Pivot() const { return pivot_; }
    bool IsPlaceholder() const { return placeholder_; }

    // The picture at a scale (pixels per world unit along the sprite's x and y: a sprite
    // stretched by its object is drawn stretched, not enlarged), drawn on first need (waiting
    // for it if a worker is drawing it). Pictures are capped at 4096 pixels a side.
    SpriteRaster& RasterAt(Vec2 pixelsPerUnit, int64_t frame) const;
    // The same for a mask: a new picture keeps its alpha alone.
    SpriteRaster& MaskRasterAt(Vec2 pixelsPerUnit, int64_t frame) const;
    // The scale a picture asked for at `pixelsPerUnit` is drawn at (the cap applied).
    Vec2 ClampScale(Vec2 pixelsPerUnit) const;
    // The kept picture at exactly this clamped scale, or null.
    SpriteRaster* Cached(Vec2 clampedPixelsPerUnit) const;
    // The kept picture closest to a scale among those `usable` takes, preferring sharper ones
    // (null if there is none).
    SpriteRaster* Nearest(Vec2 clampedPixelsPerUnit,
                          const std::function<bool(const SpriteRaster&)>& usable) const;
    // Draws the pixels of a kept picture again (its texture alone was kept).
    void Refill(SpriteRaster& raster) const;
    // Draws a new picture from the drawing; safe on any thread. A drawing that fails gives the
    // placeholder and says why in *error.
    // `alphaOnly`: just the coverage a mask reads (SpriteRaster::alpha, no rgba).
    std::unique_ptr<SpriteRaster> Rasterize(Vec2 clampedPixelsPerUnit, std::string* error,
                                            bool alphaOnly = false) const;
    SpriteRaster& RasterAt(float pixelsPerUnit, int64_t frame) const {
        return RasterAt(Vec2{pixelsPerUnit, pixelsPerUnit}, frame);
    }
    // Pictures kept, for tests and statistics.
    size_t RasterCount() const { return rasters_.size(); }
    int RasterizeCount() const { return rasterizeCount_; }
    // Drops pictures not used since `frame` (keeps the newest).
    void Trim(int64_t frame) const;
    void ReleaseTextures() const;
    const std::shared_ptr<RasterCache>& Cache() const { return cache_; }

private:
    friend class SpriteLibrary;
    friend class RasterCache;
    Sprite();

    std::string name_;
    Vec2 size_{1, 1};
    Vec2 pivot_{0.5f, 0.5f};
    bool placeholder_ = false;
    std::unique_ptr<SvgDocument> document_;
    std::shared_ptr<RasterCache> cache_;  // shared: sprite handles may outlive the library
    mutable std::vector<std::unique_ptr<SpriteRaster>> rasters_;
    mutable int rasterizeCount_ = 0;
};

using SpriteHandle = std::shared_ptr<const Sprite>;

// Scale steps: pictures are drawn at base x 2^(k/8), the smallest step at or above the scale
// asked for, so a zooming camera does not redraw them every frame and the unzoomed view is
// pixel exact (base = viewport height / 10.8).
float QuantizeScale(float base, float pixelsPerUnit);

class SpriteLibrary {
public:
    // `workers` threads draw pictures ahead of need; -1 picks a number for this machine.
    explicit SpriteLibrary(int workers = -1);
    ~SpriteLibrary();
    SpriteLibrary(const SpriteLibrary&) = delete;
    SpriteLibrary& operator=(const SpriteLibrary&) = delete;

    // By name or "group/name". A sprite that is missing or broken is logged once and comes back
    // as the placeholder (named as asked). Empty name: nullptr (nothing drawn).
    SpriteHandle Get(std::string_view name);
    // A drawing from a file or from SVG text, under a name of its own (replacing one of that name).
    SpriteHandle LoadFile(const std::filesystem::path& file, std::string name);
    SpriteHandle FromSvg(std::string name, std::string_view svg);

    // Folders searched by name, in order; assets/sprites is always the first.
    void AddSearchRoot(std::filesystem::path root);

    // Frees pictures unused for `keepFrames` frames.
    void Trim(int64_t frame, int64_t keepFrames);
    RasterCache& Cache() { return *cache_; }
    // Every sprite loaded so far.
    std::vector<SpriteHandle> Loaded() const;
    // Drops every uploaded texture (pixels stay; textures come back on the next draw).
    void ReleaseTextures();
    size_t LoadedCount() const { return sprites_.size(); }

private:
    SpriteHandle Load(const std::string& name, const std::filesystem::path& file);
    SpriteHandle Make(const std::string& name, std::string_view svg, const std::string& source);
    void IndexRoots();

    std::vector<std::filesystem::path> roots_;
    bool indexed_ = false;
    std::map<std::string, std::filesystem::path, std::less<>> files_;
    std::map<std::string, SpriteHandle, std::less<>> sprites_;  // by the name asked for
    std::map<std::filesystem::path, SpriteHandle> byFile_;
    std::shared_ptr<RasterCache> cache_;
};

}  // namespace lumo
