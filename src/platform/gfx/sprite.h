#pragma once
// Sprites: vector drawings (SVG, 100 user units = 1 world unit) rasterised at the scale they are
// shown at. The library finds them by name (the file name without ".svg" anywhere under
// assets/sprites/, or "group/name"), keeps one picture per scale step and replaces a drawing it
// cannot load with a magenta placeholder, so the game carries on.

#include "platform/math/math.h"

#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace lumo {

class Renderer;
class Texture;
class SvgDocument;

// One rasterisation of a sprite. Pixels are straight RGBA rows, top first.
struct SpriteRaster {
    Vec2 pixelsPerUnit;  // pixels per world unit along the sprite's own x and y
    int width = 0;
    int height = 0;
    uint64_t id = 0;  // unique for the process: tells apart pictures that reuse an address
    std::vector<uint8_t> rgba;
    std::unique_ptr<Texture> texture;  // uploaded on first draw
    int64_t lastUsedFrame = 0;

    SpriteRaster();
    ~SpriteRaster();
    uint8_t AlphaAt(int x, int y) const {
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
    // stretched by its object is drawn stretched, not enlarged), drawn on first need. Pictures
    // are capped at 4096 pixels a side.
    SpriteRaster& RasterAt(Vec2 pixelsPerUnit, int64_t frame) const;
    SpriteRaster& RasterAt(float pixelsPerUnit, int64_t frame) const {
        return RasterAt(Vec2{pixelsPerUnit, pixelsPerUnit}, frame);
    }
    // Pictures kept, for tests and statistics.
    size_t RasterCount() const { return rasters_.size(); }
    int RasterizeCount() const { return rasterizeCount_; }
    // Drops pictures not used since `frame` (keeps the newest).
    void Trim(int64_t frame) const;
    void ReleaseTextures() const;

private:
    friend class SpriteLibrary;
    Sprite();

    std::string name_;
    Vec2 size_{1, 1};
    Vec2 pivot_{0.5f, 0.5f};
    bool placeholder_ = false;
    std::unique_ptr<SvgDocument> document_;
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
    SpriteLibrary();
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
};

}  // namespace lumo
