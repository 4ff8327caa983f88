/*
 * Turns SVG files into sprites and draws them as pictures at the scales asked for. The library
 * resolves a name through its file index to one sprite per file, and Make parses the SVG and sets
 * size and pivot. RasterAt and MaskRasterAt clamp the scale, look among the sprite's kept pictures
 * and otherwise go to the shared RasterCache, whose workers call back into Rasterize. The cache
 * also evicts from the same rasters_ list, so references to pictures are short-lived. Missing or
 * broken art gives a visible placeholder instead of a null sprite.
 */
#include "platform/gfx/sprite.h"

#include "platform/files/files.h"
#include "platform/gfx/raster_cache.h"
#include "platform/gfx/svg_document.h"
#include "platform/log/log.h"
#include "platform/render/renderer.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <system_error>
#include <thread>

namespace lumo {

namespace {

constexpr int kMaxRasterSide = 4096;
constexpr float kPlaceholderUnits = 1.0f;
constexpr size_t kMaxSvgBytes = 16 * 1024 * 1024;

// Pictures are created on several threads at once, so the counter is atomic; relaxed order is
// enough because only uniqueness matters.
uint64_t NextRasterId() {
    static std::atomic<uint64_t> next{1};
    return next.fetch_add(1, std::memory_order_relaxed);
}

// Magenta with a dark border and a diagonal cross: impossible to mistake for art.
void PaintPlaceholder(SpriteRaster& raster) {
    const int w = raster.width, h = raster.height;
    // A sixteenth of the shorter side, at least one pixel: 6 for a 100 x 160 picture.
    const int border = std::max(1, std::min(w, h) / 16);
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            uint8_t* p = &raster.rgba[(static_cast<size_t>(y) * w + x) * 4];
            bool edge = x < border || y < border || x >= w - border || y >= h - border;
            // Positions run from 0 to 1 on both axes, so the cross meets the corners of pictures
            // that are not square. The max avoids dividing by zero when a side is one pixel.
            float fx = static_cast<float>(x) / std::max(1, w - 1);
            float fy = static_cast<float>(y) / std::max(1, h - 1);
            bool cross = std::abs(fx - fy) * std::max(w, h) < border * 0.75f ||
                         std::abs(fx + fy - 1) * std::max(w, h) < border * 0.75f;
            if (edge || cross) {
                p[0] = 60, p[1] = 0, p[2] = 60;
            } else {
                p[0] = 255, p[1] = 0, p[2] = 255;
            }
            p[3] = 255;
        }
    }
}

}  // namespace

SpriteRaster::SpriteRaster() : id(NextRasterId()) {}
SpriteRaster::~SpriteRaster() = default;

// Counts capacity, the memory really held, and not size. A 512 x 256 picture with both rgba pixels
// and a texture comes to about 1 MiB, half for each.
size_t SpriteRaster::Bytes() const {
    const size_t texels = static_cast<size_t>(width) * static_cast<size_t>(height) * 4;
    return rgba.capacity() + alpha.capacity() + (texture ? texels : 0);
}

Sprite::Sprite() = default;
Sprite::~Sprite() = default;

// Rounds a scale up to one of eight steps per doubling, so that a slow zoom reuses pictures. From
// base 100, a scale of 150 is 4.68 steps up, becomes 5 and gives about 154.2. A zero or negative
// argument gives the base, or 1 if that is larger.
float QuantizeScale(float base, float pixelsPerUnit) {
    if (!(base > 0) || !(pixelsPerUnit > 0)) return std::max(base, 1.0f);
    // The small subtraction keeps a scale already on a step from being pushed to the next by
    // rounding error.
    float steps = std::ceil(std::log2(pixelsPerUnit / base) * 8.0f - 1e-3f);
    return base * std::exp2(steps / 8.0f);
}

// Limits each axis on its own, so a long sprite can end with different x and y scales: one 20
// units wide stops at 204.8 pixels per unit across.
Vec2 Sprite::ClampScale(Vec2 pixelsPerUnit) const {
    return {std::clamp(pixelsPerUnit.x, 1.0f, kMaxRasterSide / std::max(size_.x, 1e-3f)),
            std::clamp(pixelsPerUnit.y, 1.0f, kMaxRasterSide / std::max(size_.y, 1e-3f))};
}

// Does not mark the picture as used; callers that draw it must set lastUsedFrame themselves. The
// pointer stays good while rasters_ grows, but not once the picture is dropped.
SpriteRaster* Sprite::Cached(Vec2 ppu) const {
    for (auto& raster : rasters_) {
        if (raster->pixelsPerUnit == ppu) return raster.get();
    }
    return nullptr;
}

SpriteRaster* Sprite::Nearest(Vec2 ppu,
                              const std::function<bool(const SpriteRaster&)>& usable) const {
    // Sharper pictures first (shrinking loses less than enlarging), then the closest scale.
    SpriteRaster* best = nullptr;
    auto rank = [&](const SpriteRaster& r) {
        // A picture that is sharper on one axis only counts as less sharp.
        const bool sharper = r.pixelsPerUnit.x >= ppu.x && r.pixelsPerUnit.y >= ppu.y;
        const float distance = std::abs(std::log2(r.pixelsPerUnit.x / ppu.x)) +
                               std::abs(std::log2(r.pixelsPerUnit.y / ppu.y));
        // Pairs compare by the first member, then the second. For a wanted scale of 100, a 400
        // picture beats a 90 one, and a 150 picture beats both.
        return std::pair{sharper ? 0 : 1, distance};
    };
    for (auto& raster : rasters_) {
        if (!usable(*raster)) continue;
        if (!best || rank(*raster) < rank(*best)) best = raster.get();
    }
    return best;
}

// Builds a new picture without changing the sprite, which lets workers run it outside the cache's
// lock. It gives a picture even when drawing fails: the placeholder, painted over the whole size.
std::unique_ptr<SpriteRaster> Sprite::Rasterize(Vec2 ppu, std::string* error,
                                                bool alphaOnly) const {
    auto raster = std::make_unique<SpriteRaster>();
    raster->pixelsPerUnit = ppu;
    // The subtraction stops float error from adding a pixel, such as 128.0001 becoming 129. Even
    // an empty side gets one pixel.
    raster->width = std::max(1, static_cast<int>(std::ceil(size_.x * ppu.x - 1e-3f)));
    raster->height = std::max(1, static_cast<int>(std::ceil(size_.y * ppu.y - 1e-3f)));
    // Make counts 100 viewBox units as one space unit, so the scale is divided by the same 100. A
    // viewBox 256 wide is 2.56 units; at 50 pixels per unit it is drawn at 0.5, 128 pixels wide.
    if (alphaOnly && !placeholder_ && document_ &&
        document_->RenderAlpha(ppu / 100.0f, raster->width, raster->height, raster->alpha, error)) {
        if (std::all_of(raster->alpha.begin(), raster->alpha.end(),
                        [](uint8_t a) { return a == 255; })) {
            raster->opaque = true;
            // Full coverage needs no plane, just the flag. Assigning an empty buffer gives the
            // memory back, whereas clear would keep the capacity.
            raster->alpha = PixelBuffer();
        }
        return raster;
    }
    // A failed alpha drawing may have left bytes behind; a picture with rgba carries no separate
    // plane.
    raster->alpha.clear();
    if (placeholder_ || !document_ ||
        !document_->Render(ppu / 100.0f, raster->width, raster->height, raster->rgba, error)) {
        raster->rgba.assign(static_cast<size_t>(raster->width) * raster->height * 4, 0);
        PaintPlaceholder(*raster);
    }
    return raster;
}

// Redraws only the rgba pixels, on the calling thread; the picture keeps its id, texture and last
// used frame.
void Sprite::Refill(SpriteRaster& raster) const {
    std::string error;
    auto fresh = Rasterize(raster.pixelsPerUnit, &error);
    if (!error.empty()) log::Error("Sprite {0}: cannot draw it: {1}", name_, error);
    raster.rgba = std::move(fresh->rgba);
}

// What comes back may hold rgba pixels, an alpha plane or just the opaque flag, since a picture
// already kept at this scale is used as it is.
SpriteRaster& Sprite::MaskRasterAt(Vec2 pixelsPerUnit, int64_t frame) const {
    const Vec2 ppu = ClampScale(pixelsPerUnit);
    if (SpriteRaster* raster = Cached(ppu)) {
        raster->lastUsedFrame = frame;
        return *raster;
    }
    if (cache_) return cache_->Exact(*this, ppu, frame, true);
    return RasterAt(pixelsPerUnit, frame);
}

SpriteRaster& Sprite::RasterAt(Vec2 pixelsPerUnit, int64_t frame) const {
    const Vec2 ppu = ClampScale(pixelsPerUnit);
    if (SpriteRaster* raster = Cached(ppu)) {
        raster->lastUsedFrame = frame;
        return *raster;
    }
    // Without a cache the sprite draws for itself below, doing the same logging, stamping and
    // counting as the cache's Insert.
    if (cache_) return cache_->Exact(*this, ppu, frame);
    std::string error;
    auto raster = Rasterize(ppu, &error);
    if (!error.empty()) log::Error("Sprite {0}: cannot draw it: {1}", name_, error);
    raster->lastUsedFrame = frame;
    ++rasterizeCount_;
    rasters_.push_back(std::move(raster));
    return *rasters_.back();
}

// Here `frame` is the cutoff, not the current frame: pictures last used before it go, except the
// most recent one, so the sprite is never emptied.
void Sprite::Trim(int64_t frame) const {
    if (rasters_.size() <= 1) return;
    auto newest = std::max_element(
        rasters_.begin(), rasters_.end(),
        [](const auto& a, const auto& b) { return a->lastUsedFrame < b->lastUsedFrame; });
    // Kept as a pointer to the picture because erase_if moves the list's elements and would leave
    // the iterator pointing at another.
    const SpriteRaster* keep = newest->get();
    std::erase_if(rasters_,
                  [&](const auto& r) { return r.get() != keep && r->lastUsedFrame < frame; });
}

void Sprite::ReleaseTextures() const {
    for (auto& raster : rasters_) {
        raster->texture.reset();
        // The count belongs to the texture just freed, so it starts again from zero.
        raster->uploadedRows = 0;
    }
    // A picture kept only as a texture is gone with it.
    std::erase_if(rasters_,
                  [](const auto& r) { return !r->HasPixels() && r->alpha.empty() && !r->opaque; });
}

// --- Library

SpriteLibrary::SpriteLibrary(int workers) {
    // The first root to supply a name wins, so the app's own sprites take precedence over roots
    // added later.
    roots_.push_back(files::AssetPath("sprites"));
    if (workers < 0) {
        // Enough to draw a scene's pictures side by side, leaving the machine room for the
        // frame loop, the audio and the driver.
        const int cores = static_cast<int>(std::thread::hardware_concurrency());
        // 4 cores give 2 workers and 16 give 4. hardware_concurrency may report 0, which ends up
        // as 1.
        workers = std::clamp(cores - 2, 1, 4);
    }
    cache_ = std::make_shared<RasterCache>(workers);
}

// Sprites share ownership of the cache, so a handle may outlive the library; its new pictures are
// then drawn on the calling thread.
SpriteLibrary::~SpriteLibrary() {
    // Workers end while the library still holds the cache, never from a job's last reference.
    cache_->Stop();
}

std::vector<SpriteHandle> SpriteLibrary::Loaded() const {
    std::vector<SpriteHandle> out;
    for (const auto& [name, sprite] : sprites_) {
        // One sprite can be stored under several names but is listed once.
        if (std::find(out.begin(), out.end(), sprite) == out.end()) out.push_back(sprite);
    }
    return out;
}

// The index is rebuilt at the next lookup that needs it. Names already resolved keep their sprite,
// including a placeholder for a file this root would supply.
void SpriteLibrary::AddSearchRoot(std::filesystem::path root) {
    roots_.push_back(std::move(root));
    indexed_ = false;
}

void SpriteLibrary::IndexRoots() {
    indexed_ = true;
    files_.clear();
    for (const auto& root : roots_) {
        std::error_code ec;
        // A root that does not exist is skipped quietly; the error_code forms keep the walk from
        // throwing.
        if (!std::filesystem::is_directory(root, ec)) continue;
        // Sorted, so that which of two files with one name wins does not depend on the disk.
        std::vector<std::filesystem::path> found;
        for (auto it = std::filesystem::recursive_directory_iterator(root, ec);
             !ec && it != std::filesystem::recursive_directory_iterator(); it.increment(ec)) {
            if (it->path().extension() == ".svg" && it->is_regular_file(ec)) {
                found.push_back(it->path());
            }
        }
        std::sort(found.begin(), found.end());
        for (const auto& path : found) {
            std::string name = path.stem().string();
            // Each file gets two names: ui/gear.svg is found as "gear" and as "ui/gear". The
            // second still works when the short name is taken by another file.
            std::string grouped =
                path.lexically_relative(root).replace_extension().generic_string();
            // The same path can turn up twice when one root lies inside another, which is no
            // clash.
            if (auto same = files_.find(name); same != files_.end() && same->second != path) {
                log::Warning("Sprite name {0} is used by {1} and {2}; the first is used", name,
                             same->second.string(), path.string());
            } else {
                files_.emplace(name, path);
            }
            files_.emplace(grouped, path);
        }
    }
}

SpriteHandle SpriteLibrary::Get(std::string_view name) {
    if (name.empty()) return nullptr;
    if (auto it = sprites_.find(name); it != sprites_.end()) return it->second;
    if (!indexed_) IndexRoots();
    std::string key(name);
    SpriteHandle sprite;
    if (auto file = files_.find(name); file == files_.end()) {
        log::Error("Sprite {0}: no file {0}.svg under {1}", key, roots_.front().string());
        // The placeholder is stored under the name like any sprite, so a missing file is logged
        // once and not on every lookup.
        sprite = Make(key, {}, {});
    } else if (auto loaded = byFile_.find(file->second); loaded != byFile_.end()) {
        sprite = loaded->second;  // "name" and "group/name" are one sprite
    } else {
        // Named after the file and not after the key, because both of its names will share this
        // sprite.
        sprite = Load(file->second.stem().string(), file->second);
        byFile_[file->second] = sprite;
    }
    sprites_[key] = sprite;
    return sprite;
}

SpriteHandle SpriteLibrary::LoadFile(const std::filesystem::path& file, std::string name) {
    SpriteHandle sprite = Load(name, file);
    // Replaces what the name stood for; handles given out earlier keep the old sprite.
    sprites_[name] = sprite;
    return sprite;
}

SpriteHandle SpriteLibrary::Load(const std::string& name, const std::filesystem::path& file) {
    std::string error;
    auto bytes = files::ReadFile(file, &error, kMaxSvgBytes);
    if (!bytes) {
        log::Error("Sprite {0}: cannot read {1}: {2}", name, file.string(), error);
        return Make(name, {}, {});
    }
    return Make(name, *bytes, file.string());
}

SpriteHandle SpriteLibrary::FromSvg(std::string name, std::string_view svg) {
    SpriteHandle sprite = Make(name, svg, name);
    sprites_[name] = sprite;
    return sprite;
}

SpriteHandle SpriteLibrary::Make(const std::string& name, std::string_view svg,
                                 const std::string& source) {
    std::shared_ptr<Sprite> sprite(new Sprite());
    sprite->name_ = name;
    sprite->cache_ = cache_;
    if (!source.empty()) {
        std::string error;
        sprite->document_ = SvgDocument::Parse(svg, &error);
        if (!sprite->document_) {
            log::Error("Sprite {0}: cannot load {1}: {2}", name, source, error);
        }
    }
    if (sprite->document_) {
        // A viewBox of 200 x 100 makes a sprite of 2 x 1 units. The pivot is in viewBox units too
        // and defaults to the centre, here (1, 0.5).
        Vec2 box = sprite->document_->ViewBoxSize();
        sprite->size_ = box / 100.0f;
        Vec2 pivot = sprite->document_->Pivot().value_or(box * 0.5f);
        sprite->pivot_ = pivot / 100.0f;
    } else {
        sprite->placeholder_ = true;
        sprite->size_ = {kPlaceholderUnits, kPlaceholderUnits};
        sprite->pivot_ = sprite->size_ * 0.5f;
    }
    // The cache holds only a weak handle, so tracking counts the pictures without keeping the
    // sprite alive.
    cache_->Track(sprite);
    return sprite;
}

// At frame 100 with 60 frames kept, pictures last used before frame 40 go. A sprite stored under
// two names is visited twice, and the second visit finds nothing to drop.
void SpriteLibrary::Trim(int64_t frame, int64_t keepFrames) {
    for (auto& [name, sprite] : sprites_)
        sprite->Trim(frame - keepFrames);
}

}  // namespace lumo

namespace lumo {

// Spare textures held by the cache are not reached from here; ClearSpareTextures frees those.
void SpriteLibrary::ReleaseTextures() {
    for (auto& [name, sprite] : sprites_)
        sprite->ReleaseTextures();
}

}  // namespace lumo
