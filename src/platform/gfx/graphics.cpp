#include "platform/gfx/graphics.h"

#include "platform/app/app.h"
#include "platform/gfx/camera.h"
#include "platform/gfx/canvas.h"
#include "platform/gfx/graphic.h"
#include "platform/gfx/sorting_group.h"
#include "platform/gfx/sprite_mask.h"
#include "platform/scene/scene.h"
#include "platform/text/text.h"

#include <algorithm>
#include <cmath>

namespace lumo {

namespace {

constexpr int64_t kTrimEveryFrames = 60;
constexpr int64_t kKeepUnusedFrames = 300;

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

Vec2 DrawContext::RasterScaleFor(const Affine2& m) const {
    // How much the object stretches its own x and y axes.
    const float sx = std::sqrt(m.a * m.a + m.b * m.b);
    const float sy = std::sqrt(m.c * m.c + m.d * m.d);
    return {QuantizeScale(rasterBase, pixelsPerUnit * sx),
            QuantizeScale(rasterBase, pixelsPerUnit * sy)};
}

Graphics::Graphics(App& app) : app_(app), fonts_(std::make_unique<FontCache>()) {}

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
    sprites_.ReleaseTextures();
}

Texture* Graphics::TextureOf(SpriteRaster& raster) {
    if (!raster.texture) {
        Renderer* r = app_.GetRenderer();
        if (!r) return nullptr;
        raster.texture = Texture::FromPixels(*r, raster.rgba.data(), raster.width, raster.height);
    }
    return raster.texture.get();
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
    const int width = r->Width(), height = r->Height();
    for (Camera* camera : frameCameras_)
        DrawCamera(*camera, width, height);
    r->SetClipRect(nullptr);
    if (frame - lastTrim_ >= kTrimEveryFrames) {
        lastTrim_ = frame;
        sprites_.Trim(frame, kKeepUnusedFrames);
    }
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
        const float base = vp.height / 10.8f;
        DrawContext world;
        world.renderer = &r;
        world.graphics = this;
        world.camera = &camera;
        world.toPixels = camera.WorldToPixels(width, height);
        world.spriteUnit = 1;
        world.pixelsPerUnit = camera.PixelsPerUnit(width, height);
        world.rasterBase = base;
        world.rasterScale = QuantizeScale(base, world.pixelsPerUnit);
        world.frame = app_.Time().frameCount;

        const float s = vp.height / Canvas::kReferenceHeight;
        DrawContext screen = world;
        screen.toPixels = {s, 0, 0, -s, vp.x + vp.width * 0.5f, vp.y + vp.height * 0.5f};
        screen.spriteUnit = 100;
        screen.pixelsPerUnit = base;
        screen.rasterScale = base;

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
