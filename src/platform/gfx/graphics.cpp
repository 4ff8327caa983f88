#include "platform/gfx/graphics.h"

#include "platform/anim/anim.h"
#include "platform/app/app.h"
#include "platform/gfx/camera.h"
#include "platform/gfx/canvas.h"
#include "platform/gfx/graphic.h"
#include "platform/gfx/raster_cache.h"
#include "platform/gfx/sorting_group.h"
#include "platform/gfx/sprite_mask.h"
#include "platform/gfx/sprite_renderer.h"
#include "platform/scene/scene.h"
#include "platform/text/text.h"

#include <algorithm>
#include <chrono>

#if defined(__GLIBC__)
#include <malloc.h>
#endif
#include <cmath>

namespace lumo {

namespace {

// Pictures kept, in screens' worth of pixels (a texture counts as much again as its pixels):
// in a window a stage's sprites at the scale it loads at (kept whatever the budget) and at the
// zoom in view. Headless draws only screenshots, seconds apart, and the next one of a zooming
// stage seldom finds the last one's pictures at its scale: little is worth keeping between.
constexpr size_t kBudgetScreensWindowed = 10;
constexpr size_t kBudgetScreensHeadless = 1;
constexpr size_t kMinBudgetBytes = static_cast<size_t>(48) << 20;  // in a window
// A sprite's only picture up to this size stays over the budget (a window's stand-in).
constexpr size_t kKeepLastPictureBytes = static_cast<size_t>(1) << 20;
// In a window a picture is drawn no larger than this: a large backdrop seen close up is drawn
// a few steps short of the zoom and enlarged, rather than at tens of megabytes that stay
// twice over (pixels and texture) while they upload. Headless pictures are always exact.
constexpr size_t kMaxWindowPictureBytes = static_cast<size_t>(16) << 20;
// A new scene waits this long a frame for its pictures, for at most so many frames.
constexpr auto kHoldWait = std::chrono::milliseconds(30);
constexpr int kMaxHoldFrames = 40;
// Texture bytes a frame holding a new scene back uploads of the pictures its first frame shows
// (the frame draws nothing else), so that the first frame does not upload them all at once.
constexpr size_t kHoldUploadBytesPerFrame = static_cast<size_t>(8) << 20;
// Texture bytes a frame uploads for sharper pictures; a full screen's worth takes ~2 ms on a
// quiet machine and several times that on a busy one, so an eighth of it a frame.
constexpr size_t kUploadBytesPerFrame = static_cast<size_t>(1) << 20;
// A new texture is cleared whole by the driver as it is made, several milliseconds for a large
// one: a picture that has a stand-in waits for a frame that has made no more than this so far.
constexpr size_t kNewTextureBytesPerFrame = static_cast<size_t>(2) << 20;
// Picture bytes a frame in a window frees when over the budget (textures and their pages).
constexpr size_t kDropBytesPerFrame = static_cast<size_t>(8) << 20;
// Textures of dropped pictures kept for the next picture of their size, which the driver then
// need not make and clear. Small ones (sparks, rings, flashes) come back at the same sizes all
// the time; a large one seldom meets its size again (a run reused 3 of 67 over 2 MB).
constexpr size_t kSpareTextureBytes = static_cast<size_t>(16) << 20;
constexpr size_t kLargestSpareTextureBytes = static_cast<size_t>(2) << 20;
// A camera whose zoom has not changed for this many frames has settled.
constexpr int64_t kZoomSettleFrames = 8;
// While a camera zooms, a stand-in enlarged by more than two scale steps looks soft and is
// refined; sharper or nearer ones stand in until the zoom settles. Drawing and uploading every
// step of a fast zoom keeps several screens of pictures in flight at once.
constexpr float kSoftStandIn = 0.8f;  // between 2^(-2/8) and 2^(-3/8)

template <class T>
void AddOnce(std::vector<T*>& list, T* item) {
    if (std::find(list.begin(), list.end(), item) == list.end()) list.push_back(item);
}

template <class T>
void RemoveKeepingOrder(std::vector<T*>& list, T* item) {
    auto it = std::find(list.begin(), list.end(), item);
    if (it != list.end()) list.erase(it);
}

}  // namespace

Vec2 DrawContext::PictureScaleFor(const Sprite& sprite, const Affine2& m) const {
    Vec2 ppu = sprite.ClampScale(RasterScaleFor(m));
    if (!windowCap) return ppu;
    const double bytes =
        4.0 * std::ceil(sprite.Size().x * ppu.x) * std::ceil(sprite.Size().y * ppu.y);
    if (bytes <= static_cast<double>(kMaxWindowPictureBytes)) return ppu;
    // Whole scale steps down on both axes, until it fits (or the unzoomed scale is reached).
    const float step = std::exp2(-1.0f / 8.0f);
    for (int i = 0; i < 64 && (ppu.x > rasterBase || ppu.y > rasterBase); ++i) {
        const Vec2 down{ppu.x > rasterBase ? QuantizeScale(rasterBase, ppu.x * step) : ppu.x,
                        ppu.y > rasterBase ? QuantizeScale(rasterBase, ppu.y * step) : ppu.y};
        if (!(down.x < ppu.x || down.y < ppu.y)) break;
        ppu = down;
        if (4.0 * std::ceil(sprite.Size().x * ppu.x) * std::ceil(sprite.Size().y * ppu.y) <=
            static_cast<double>(kMaxWindowPictureBytes))
            break;
    }
    return sprite.ClampScale(ppu);
}

Vec2 DrawContext::RasterScaleFor(const Affine2& m) const {
    // How much the object stretches its own x and y axes.
    const float sx = std::sqrt(m.a * m.a + m.b * m.b);
    const float sy = std::sqrt(m.c * m.c + m.d * m.d);
    return {QuantizeScale(rasterBase, pixelsPerUnit * sx),
            QuantizeScale(rasterBase, pixelsPerUnit * sy)};
}

bool DrawContext::Shows(const Sprite& sprite, const Affine2& m) const {
    // The sprite's box, flipped or not, in window pixels.
    const Vec2 size = sprite.Size() * spriteUnit, pivot = sprite.Pivot() * spriteUnit;
    const float x0 = -std::max(pivot.x, size.x - pivot.x), x1 = -x0;
    const float y0 = -std::max(pivot.y, size.y - pivot.y), y1 = -y0;
    const Affine2 p = toPixels * m;
    float lx = 1e30f, ly = 1e30f, hx = -1e30f, hy = -1e30f;
    for (Vec2 c : {Vec2{x0, y0}, Vec2{x1, y0}, Vec2{x0, y1}, Vec2{x1, y1}}) {
        const Vec2 q = p.Apply(c);
        lx = std::min(lx, q.x), ly = std::min(ly, q.y);
        hx = std::max(hx, q.x), hy = std::max(hy, q.y);
    }
    return hx >= viewport.x && lx <= viewport.x + viewport.width && hy >= viewport.y &&
           ly <= viewport.y + viewport.height;
}

Graphics::Graphics(App& app)
    : app_(app), fonts_(std::make_unique<FontCache>()), exactRasters_(app.Headless()) {
#if defined(__GLIBC__)
    // Textures and pictures of several megabytes come and go all the time. By default the C
    // library starts keeping blocks that large in its heap once one has been freed, and the
    // heap then only grows; a fixed threshold gives them back to the system when freed.
    mallopt(M_MMAP_THRESHOLD, 256 * 1024);
#endif
}

Graphics::~Graphics() = default;

// --- Registration

void Graphics::Add(Graphic* g) {
    if (g->registeredWith_) return;
    if (g->sequence_ == 0) g->sequence_ = nextSequence_++;
    g->registeredWith_ = this;
    g->registryIndex_ = graphics_.size();
    graphics_.push_back(g);
}

void Graphics::Remove(Graphic* g) {
    if (g->registeredWith_ != this) return;
    size_t i = g->registryIndex_;
    graphics_[i] = graphics_.back();
    graphics_[i]->registryIndex_ = i;
    graphics_.pop_back();
    g->registeredWith_ = nullptr;
}

void Graphics::Add(Camera* c) {
    AddOnce(cameras_, c);
}
void Graphics::Remove(Camera* c) {
    RemoveKeepingOrder(cameras_, c);
    std::erase_if(zooms_, [c](const CameraZoom& z) { return z.camera == c; });
}
void Graphics::Add(Canvas* c) {
    AddOnce(canvases_, c);
}
void Graphics::Remove(Canvas* c) {
    RemoveKeepingOrder(canvases_, c);
}
void Graphics::Add(SortingGroup* g) {
    if (g->sequence_ == 0) g->sequence_ = nextSequence_++;
    AddOnce(groups_, g);
}
void Graphics::Remove(SortingGroup* g) {
    RemoveKeepingOrder(groups_, g);
}
void Graphics::Add(SpriteMask* m) {
    AddOnce(masks_, m);
}
void Graphics::Remove(SpriteMask* m) {
    RemoveKeepingOrder(masks_, m);
}

void Graphics::ReleaseTextures() {
    sprites_.Cache().ClearSpareTextures();
    sprites_.ReleaseTextures();
}

Texture* Graphics::TextureOf(SpriteRaster& raster) {
    if (!raster.Uploaded() && !Upload(raster, SIZE_MAX)) return nullptr;
    return raster.texture.get();
}

bool Graphics::Upload(SpriteRaster& raster, size_t maxBytes) {
    Renderer* r = app_.GetRenderer();
    if (!r) return false;
    const size_t rowBytes = static_cast<size_t>(raster.width) * 4;
    if (!raster.texture) {
        raster.uploadedRows = 0;
        // A texture of the same size left by a dropped picture needs no clearing.
        raster.texture = sprites_.Cache().TakeSpareTexture(raster.width, raster.height);
        if (raster.texture) ++stats_.reusedTextures;
    }
    if (!raster.texture) {
        if (maxBytes >= rowBytes * static_cast<size_t>(raster.height)) {
            raster.texture =
                Texture::FromPixels(*r, raster.rgba.data(), raster.width, raster.height);
            if (raster.texture) raster.uploadedRows = raster.height;
            ++stats_.newTextures;
            createdBytes_ += rowBytes * static_cast<size_t>(raster.height);
            stats_.uploaded += rowBytes * static_cast<size_t>(raster.height);
            DropPixels(raster);
            return raster.texture != nullptr;
        }
        raster.texture = Texture::Create(*r, raster.width, raster.height);
        if (!raster.texture) return false;
        ++stats_.newTextures;
        createdBytes_ += rowBytes * static_cast<size_t>(raster.height);
    }
    const int rows = static_cast<int>(
        std::min<size_t>(static_cast<size_t>(raster.height - raster.uploadedRows),
                         std::max<size_t>(1, maxBytes / std::max<size_t>(rowBytes, 1))));
    if (rows > 0) {
        raster.texture->Update(&raster.rgba[static_cast<size_t>(raster.uploadedRows) * rowBytes],
                               static_cast<int>(rowBytes), 0, raster.uploadedRows, raster.width,
                               rows);
        raster.uploadedRows += rows;
        stats_.uploaded += rowBytes * static_cast<size_t>(rows);
    }
    DropPixels(raster);
    return raster.Uploaded();
}

bool Graphics::UploadSlice(SpriteRaster& raster) {
    const size_t slice = std::min(uploadLeft_, kUploadBytesPerFrame);
    if (slice == 0) return false;
    if (!raster.texture) {
        raster.uploadedRows = 0;
        raster.texture = sprites_.Cache().TakeSpareTexture(raster.width, raster.height);
        if (raster.texture) {
            ++stats_.reusedTextures;
        } else if (createdBytes_ > 0 &&
                   createdBytes_ + static_cast<size_t>(raster.width) * raster.height * 4 >
                       kNewTextureBytesPerFrame) {
            return false;
        }
    }
    const size_t before = stats_.uploaded;
    const bool done = Upload(raster, slice);
    uploadLeft_ -= std::min(uploadLeft_, stats_.uploaded - before);
    return done;
}

void Graphics::UploadAhead() {
    size_t left = kHoldUploadBytesPerFrame;
    std::erase_if(aheadUploads_, [&](const AheadUpload& a) {
        const SpriteHandle sprite = a.sprite.lock();
        if (!sprite) return true;
        SpriteRaster* raster = sprite->Cached(a.ppu);
        // Not drawn yet: perhaps by the next frame.
        if (!raster) return !sprites_.Cache().IsPending(*sprite, a.ppu);
        if (raster->Uploaded() || raster->keepPixels || !raster->HasPixels()) return true;
        if (left == 0) return false;
        const size_t before = stats_.uploaded;
        const bool done = Upload(*raster, left);
        left -= std::min(left, stats_.uploaded - before);
        return done;
    });
}

void Graphics::DropPixels(SpriteRaster& raster) {
    if (raster.keepPixels || !raster.Uploaded()) return;
    raster.rgba.clear();
    raster.rgba.shrink_to_fit();
}

namespace {

bool Usable(const SpriteRaster& r, RasterUse use) {
    switch (use) {
        case RasterUse::Texture:
            return r.Uploaded();
        case RasterUse::Pixels:
            return r.HasPixels();
        case RasterUse::Mask:
            return r.HasPixels() || !r.alpha.empty() || r.opaque;
    }
    return false;
}

}  // namespace

SpriteRaster& Graphics::Ready(const Sprite& sprite, SpriteRaster& r, RasterUse use) {
    if (use == RasterUse::Texture) {
        // A mask's picture has no colours to upload.
        if (!r.Uploaded() && !r.HasPixels()) sprite.Refill(r);
    } else if (use == RasterUse::Pixels) {
        // A picture that kept only its texture draws its pixels again, once.
        if (!r.HasPixels()) sprite.Refill(r);
        r.keepPixels = true;
    } else if (use == RasterUse::Mask && r.alpha.empty() && !r.opaque) {
        if (!r.HasPixels()) sprite.Refill(r);
        r.alpha.resize(static_cast<size_t>(r.width) * static_cast<size_t>(r.height));
        for (size_t i = 0; i < r.alpha.size(); ++i)
            r.alpha[i] = r.rgba[i * 4 + 3];
        if (!r.keepPixels && !r.texture) {
            r.rgba.clear();
            r.rgba.shrink_to_fit();
        }
    }
    return r;
}

SpriteRaster& Graphics::RasterFor(const SpriteHandle& sprite, const Affine2& transform,
                                  const DrawContext& ctx, RasterUse use) {
    // A mask's picture sets where masked sprites are cut: always at the exact step.
    const Vec2 ppu = use == RasterUse::Mask ? sprite->ClampScale(ctx.RasterScaleFor(transform))
                                            : ctx.PictureScaleFor(*sprite, transform);
    SpriteRaster* exact = sprite->Cached(ppu);
    if (exactRasters_ || (exact && use != RasterUse::Texture)) {
        SpriteRaster& r = exact                    ? *exact
                          : use == RasterUse::Mask ? sprite->MaskRasterAt(ppu, ctx.frame)
                                                   : sprite->RasterAt(ppu, ctx.frame);
        r.lastUsedFrame = ctx.frame;
        return Ready(*sprite, r, use);
    }
    if (exact) {
        exact->lastUsedFrame = ctx.frame;
        if (exact->Uploaded()) return *exact;
        Ready(*sprite, *exact, use);
    }
    SpriteRaster* standIn =
        sprite->Nearest(ppu, [&](const SpriteRaster& r) { return &r != exact && Usable(r, use); });
    if (!standIn && use == RasterUse::Texture) {
        // A picture drawn ahead but never shown uploads in a moment; drawing one takes long.
        standIn = sprite->Nearest(
            ppu, [&](const SpriteRaster& r) { return &r != exact && r.HasPixels(); });
    }
    if (exact) {
        // Uploaded a slice a frame while the old picture stands in.
        if (!standIn) {
            Upload(*exact, SIZE_MAX);
            return *exact;
        }
        if (UploadSlice(*exact)) return *exact;
    } else if (standIn) {
        RasterCache& cache = sprites_.Cache();
        // A picture of an earlier step still uploading goes on uploading, and stands in once it
        // is up if it is nearer than the one standing in now: one refinement at a time.
        SpriteRaster* next = nullptr;
        if (use == RasterUse::Texture && standIn->Uploaded()) {
            next = sprite->Nearest(ppu, [&](const SpriteRaster& r) {
                return r.HasPixels() && !r.Uploaded() && &r != standIn;
            });
            if (next && sprite->Nearest(ppu, [&](const SpriteRaster& r) {
                    return &r == next || &r == standIn;
                }) != next)
                next = nullptr;
        }
        if (next) {
            next->lastUsedFrame = ctx.frame;
            if (UploadSlice(*next)) standIn = next;
        } else if (!cache.HasPending(*sprite) && ctx.Shows(*sprite, transform) &&
                   (!ctx.zooming || standIn->pixelsPerUnit.x < ppu.x * kSoftStandIn ||
                    standIn->pixelsPerUnit.y < ppu.y * kSoftStandIn)) {
            // Off screen, the stand-in is as good as any picture. A refinement still being
            // drawn is waited for: the next one then starts from where the zoom has got to.
            cache.Request(sprite, ppu, true, use == RasterUse::Mask);
        }
    } else {
        // Nothing at any scale yet: wait for it (or draw it here), as when the scene loads.
        return Ready(*sprite,
                     use == RasterUse::Mask ? sprite->MaskRasterAt(ppu, ctx.frame)
                                            : sprite->RasterAt(ppu, ctx.frame),
                     use);
    }
    ++stats_.standIns;
    standIn->lastUsedFrame = ctx.frame;
    return Ready(*sprite, *standIn, use);
}

// --- Sorting

bool Graphics::Before(const Item& a, const Item& b) {
    const bool ac = a.canvas != nullptr, bc = b.canvas != nullptr;
    if (ac != bc) return !ac;  // the world first, canvases over it
    if (ac) {
        if (a.canvasOrder != b.canvasOrder) return a.canvasOrder < b.canvasOrder;
        if (a.canvasSequence != b.canvasSequence) return a.canvasSequence < b.canvasSequence;
    }
    for (size_t i = 0; i < a.keys.size(); ++i) {
        const SortKey& x = a.keys[i];
        const SortKey& y = b.keys[i];
        if (x.layer != y.layer) return x.layer < y.layer;
        if (x.order != y.order) return x.order < y.order;
        if (x.sequence != y.sequence) return x.sequence < y.sequence;
    }
    return false;
}

const Canvas* Graphics::CanvasOf(const SceneObject* object) const {
    if (canvases_.empty()) return nullptr;
    for (const SceneObject* o = object; o; o = o->Parent()) {
        for (const Canvas* c : canvases_) {
            if (c->Object() == o) return c;
        }
    }
    return nullptr;
}

void Graphics::Collect() {
    items_.clear();
    liveMasks_.clear();
    for (Graphic* g : graphics_) {
        Item item;
        item.graphic = g;
        groupChain_.clear();
        if (!groups_.empty() || !canvases_.empty()) {
            for (const SceneObject* o = g->Object(); o; o = o->Parent()) {
                for (const SortingGroup* group : groups_) {
                    if (group->Object() == o) groupChain_.push_back(group);
                }
                if (!item.canvas) {
                    for (const Canvas* c : canvases_) {
                        if (c->Object() == o) item.canvas = c;
                    }
                }
            }
        }
        if (item.canvas) {
            item.canvasOrder = item.canvas->SortingOrder();
            // Canvases are few; their position in the list is a stable tie-breaker.
            item.canvasSequence = static_cast<uint64_t>(
                std::find(canvases_.begin(), canvases_.end(), item.canvas) - canvases_.begin());
        }
        // Outermost group first; deeper nesting than the key holds sorts by the outer groups.
        size_t depth = std::min<size_t>(groupChain_.size(), kMaxGroupDepth);
        size_t k = 0;
        for (size_t i = groupChain_.size(); i-- > groupChain_.size() - depth;) {
            const SortingGroup* group = groupChain_[i];
            item.keys[k++] = {group->SortingLayer(), group->SortingOrder(), group->Sequence()};
        }
        item.keys[k] = {g->SortingLayer(), g->SortingOrder(), g->Sequence()};
        items_.push_back(item);
    }
    std::sort(items_.begin(), items_.end(), Before);
    for (SpriteMask* m : masks_) {
        if (m->GetSprite()) liveMasks_.push_back({m, CanvasOf(m->Object())});
    }
}

// --- Drawing

Camera* Graphics::CanvasCamera(const Canvas* canvas) const {
    if (Camera* c = canvas->TargetCamera(); c && c->IsActiveAndEnabled()) return c;
    for (auto it = frameCameras_.rbegin(); it != frameCameras_.rend(); ++it) {
        if ((*it)->CullingMask() != 0) return *it;
    }
    return nullptr;
}

void Graphics::Draw() {
    Renderer* r = app_.GetRenderer();
    stats_ = {};
    if (!r) return;
    const int64_t frame = app_.Time().frameCount;
    RasterCache& cache = sprites_.Cache();
    const size_t screen = static_cast<size_t>(r->Width()) * static_cast<size_t>(r->Height()) * 4;
    cache.SetBudget(app_.Headless() ? screen * kBudgetScreensHeadless
                                    : std::max(kMinBudgetBytes, screen * kBudgetScreensWindowed));
    // In a window a sprite that comes back must not stall a frame while it is drawn again.
    cache.SetKeepLastPictureBytes(app_.Headless() ? 0 : kKeepLastPictureBytes);
    cache.SetDropPerCollect(app_.Headless() ? 0 : kDropBytesPerFrame);
    cache.SetSpareTextureBytes(app_.Headless() ? 0 : kSpareTextureBytes, kLargestSpareTextureBytes);
    stats_.rastersIn = cache.Collect(frame);
    uploadLeft_ = kUploadBytesPerFrame;
    createdBytes_ = 0;
    Collect();
    frameCameras_.assign(cameras_.begin(), cameras_.end());
    // Insertion sort: stable, and it allocates nothing.
    for (size_t i = 1; i < frameCameras_.size(); ++i) {
        Camera* c = frameCameras_[i];
        size_t j = i;
        while (j > 0 && frameCameras_[j - 1]->Depth() > c->Depth()) {
            frameCameras_[j] = frameCameras_[j - 1];
            --j;
        }
        frameCameras_[j] = c;
    }
    stats_.cameras = static_cast<int>(frameCameras_.size());
    stats_.graphics = static_cast<int>(items_.size());
    if (const Scene* active = app_.Scenes().ActiveScene();
        active && (active != preparedScene_ || active->LoadTime() != preparedLoadTime_)) {
        preparedScene_ = active;
        preparedLoadTime_ = active->LoadTime();
        PrepareScene();
        if (!exactRasters_ && cache.Workers() > 0) holdFrames_ = kMaxHoldFrames;
    }
    if (holdFrames_ > 0) {
        --holdFrames_;
        const bool ready = cache.FinishWithin(frame, kHoldWait);
        if (!ready && holdFrames_ > 0) {
            stats_.held = true;
            UploadAhead();
            KeepCacheStats(cache);
            return;
        }
        holdFrames_ = 0;
    }
    const int width = r->Width(), height = r->Height();
    for (Camera* camera : frameCameras_)
        DrawCamera(*camera, width, height);
    r->SetClipRect(nullptr);
    KeepCacheStats(cache);
}

void Graphics::KeepCacheStats(const RasterCache& cache) {
    stats_.rasterBytes = cache.Bytes();
    stats_.spareBytes = cache.SpareTextureBytes();
    stats_.pending = static_cast<int>(cache.Pending());
}

void Graphics::PrepareScene() {
    Renderer* r = app_.GetRenderer();
    if (!r) return;
    const int width = r->Width(), height = r->Height();
    // Each object is prepared for the first camera that shows its layer.
    std::vector<DrawContext> worlds;
    for (const Camera* camera : frameCameras_) {
        if (camera->CullingMask() != 0 && camera->PixelViewport(width, height).height > 0)
            worlds.push_back(WorldContext(*camera, width, height));
    }
    if (worlds.empty()) return;
    const DrawContext screen = ScreenContext(worlds.front());
    auto contextFor = [&](const SceneObject* o) -> const DrawContext* {
        if (CanvasOf(o)) return &screen;
        const int layer = o->Layer();
        for (const DrawContext& w : worlds) {
            if (layer >= 0 && layer <= 31 && (w.camera->CullingMask() & (1u << layer))) return &w;
        }
        return nullptr;
    };
    RasterCache& cache = sprites_.Cache();
    // In a window everything the scene can show is drawn now and kept while it runs, so that
    // no frame waits for a first picture; headless frames wait for exact pictures anyway.
    const bool ahead = !exactRasters_;
    aheadUploads_.clear();
    std::vector<const Sprite*> masked;
    // Pictures of the scene before are no longer held for it.
    cache.ClearPins();
    auto want = [&](const SpriteHandle& sprite, const SceneObject* o, bool mask = false) {
        if (!sprite || !o) return;
        if (const DrawContext* ctx = contextFor(o)) {
            const Affine2 m = o->WorldMatrix();
            const Vec2 ppu = mask ? sprite->ClampScale(ctx->RasterScaleFor(m))
                                  : ctx->PictureScaleFor(*sprite, m);
            cache.Request(sprite, ppu, false, mask);
            if (ahead) cache.Pin(sprite, ppu);
        }
    };
    // Objects still inactive since they were built have not looked up their sprites yet.
    auto named = [&](const SpriteHandle& sprite, const std::string& pending) {
        return sprite || pending.empty() || !ahead ? sprite : sprites_.Get(pending);
    };
    for (Scene* scene : app_.Scenes().AllScenes()) {
        for (SceneObject* root : scene->RootObjects()) {
            for (SpriteRenderer* sr : root->GetComponentsInChildren<SpriteRenderer>(true)) {
                const SpriteHandle sprite = named(sr->GetSprite(), sr->PendingSpriteName());
                want(sprite, sr->Object());
                // What the first frame shows plainly is uploaded while the scene is held back;
                // a masked sprite's picture keeps its pixels for the masks.
                const DrawContext* ctx = contextFor(sr->Object());
                if (!ahead || !sprite || !ctx) continue;
                if (sr->MaskInteraction() != SpriteMaskInteraction::None)
                    masked.push_back(sprite.get());
                else if (sr->Object()->ActiveInHierarchy())
                    aheadUploads_.push_back(
                        {sprite, ctx->PictureScaleFor(*sprite, sr->Object()->WorldMatrix())});
            }
            for (SpriteMask* m : root->GetComponentsInChildren<SpriteMask>(true))
                want(named(m->GetSprite(), m->PendingSpriteName()), m->Object(), true);
            // Sprites an animation puts on its objects later.
            for (AnimatorComponent* a : root->GetComponentsInChildren<AnimatorComponent>(true)) {
                const AnimatorController* c = a->GetAnimator().Controller();
                if (!c) continue;
                for (const AnimationSpriteRef& ref : c->sprites) {
                    const std::string& path = c->paths[static_cast<size_t>(ref.pathIndex)];
                    const SceneObject* target =
                        path.empty() ? a->Object() : a->Object()->FindChild(path);
                    if (!target && ahead) target = a->Object();
                    want(sprites_.Get(ref.sprite), target);
                }
            }
        }
    }
    std::erase_if(aheadUploads_, [&](const AheadUpload& a) {
        const SpriteHandle sprite = a.sprite.lock();
        return std::find(masked.begin(), masked.end(), sprite.get()) != masked.end();
    });
}

DrawContext Graphics::WorldContext(const Camera& camera, int width, int height) const {
    const Rect vp = camera.PixelViewport(width, height);
    const float base = vp.height / 10.8f;
    DrawContext world;
    world.renderer = app_.GetRenderer();
    world.graphics = const_cast<Graphics*>(this);
    world.camera = &camera;
    world.toPixels = camera.WorldToPixels(width, height);
    world.spriteUnit = 1;
    world.pixelsPerUnit = camera.PixelsPerUnit(width, height);
    world.rasterBase = base;
    world.rasterScale = QuantizeScale(base, world.pixelsPerUnit);
    world.viewport = vp;
    world.frame = app_.Time().frameCount;
    world.windowCap = !exactRasters_;
    return world;
}

DrawContext Graphics::ScreenContext(const DrawContext& world) const {
    const Rect& vp = world.viewport;
    const float s = vp.height / Canvas::kReferenceHeight;
    DrawContext screen = world;
    screen.toPixels = {s, 0, 0, -s, vp.x + vp.width * 0.5f, vp.y + vp.height * 0.5f};
    screen.spriteUnit = 100;
    screen.pixelsPerUnit = world.rasterBase;
    screen.rasterScale = world.rasterBase;
    return screen;
}

bool Graphics::NoteZoom(const Camera& camera, float pixelsPerUnit, int64_t frame) {
    auto it = std::find_if(zooms_.begin(), zooms_.end(),
                           [&](const CameraZoom& z) { return z.camera == &camera; });
    if (it == zooms_.end()) {
        // A camera seen for the first time starts settled.
        zooms_.push_back({&camera, pixelsPerUnit, frame - kZoomSettleFrames});
        return false;
    }
    if (it->pixelsPerUnit != pixelsPerUnit) {
        it->pixelsPerUnit = pixelsPerUnit;
        it->changedFrame = frame;
    }
    return frame - it->changedFrame < kZoomSettleFrames;
}

void Graphics::DrawCamera(Camera& camera, int width, int height) {
    Renderer& r = *app_.GetRenderer();
    const Rect vp = camera.PixelViewport(width, height);
    if (vp.width <= 0 || vp.height <= 0) return;
    r.SetClipRect(&vp);
    if (camera.ClearFlags() == CameraClearFlags::SolidColor) {
        r.FillRect(vp, camera.BackgroundColor(), BlendMode::None);
    }
    const uint32_t culling = camera.CullingMask();
    if (culling != 0) {
        DrawContext world = WorldContext(camera, width, height);
        world.zooming = !exactRasters_ && NoteZoom(camera, world.pixelsPerUnit, world.frame);
        DrawContext screen = ScreenContext(world);
        screen.zooming = false;

        const Canvas* lastCanvas = nullptr;
        bool canvasShown = false;
        for (const Item& item : items_) {
            const int layer = item.graphic->Object()->Layer();
            if (layer < 0 || layer > 31 || !(culling & (1u << layer))) continue;
            DrawContext* ctx = &world;
            if (item.canvas) {
                if (item.canvas != lastCanvas) {
                    lastCanvas = item.canvas;
                    canvasShown = CanvasCamera(item.canvas) == &camera;
                }
                if (!canvasShown) continue;
                screen.canvas = item.canvas;
                ctx = &screen;
            }
            ctx->itemLayer = item.keys[0].layer;
            ctx->itemOrder = item.keys[0].order;
            item.graphic->Draw(*ctx);
            ++stats_.drawn;
        }
    }
    const Color overlay = camera.OverlayColor();
    if (overlay.a > 0) r.FillRect(vp, overlay);
    r.SetClipRect(nullptr);
}

}  // namespace lumo
