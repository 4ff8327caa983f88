/*
 * Draws a sprite as one textured quad, taking the texture from the sprite's own picture or from a
 * copy with masks applied. Draw gets a picture that suits the object's world transform and chains
 * the transforms from texels to world to pixels. With a mask interaction set, MaskedTexture
 * gathers the masks that matter and tries the cheap answers first: no mask in reach, full cover,
 * nothing changed since the last draw. Otherwise it recomposes the pixels. The signature, pixels,
 * reach and texture persist between draws and must be replaced or reset together, since each
 * describes the same composed picture.
 */
#include "platform/gfx/sprite_renderer.h"

#include "platform/app/app.h"
#include "platform/gfx/graphics.h"
#include "platform/gfx/mask_compose.h"
#include "platform/gfx/sprite_mask.h"
#include "platform/render/renderer.h"
#include "platform/scene/scene.h"

#include <algorithm>

namespace lumo {

namespace {

// Two triangles sharing the diagonal from corner 0 to corner 2; Draw lists its corners around the
// edge to match.
constexpr int kQuadIndices[6] = {0, 1, 2, 0, 2, 3};

// Compares exactly, without a tolerance: the smallest movement of a sprite against its mask counts
// as a change.
bool SameAffine(const Affine2& x, const Affine2& y) {
    return x.a == y.a && x.b == y.b && x.c == y.c && x.d == y.d && x.tx == y.tx && x.ty == y.ty;
}

// Bounds of a picture in its space, as min and max corners.
void Bounds(const Affine2& texelToSpace, float w, float h, Vec2* lo, Vec2* hi) {
    *lo = {1e30f, 1e30f};
    *hi = {-1e30f, -1e30f};
    // All four corners are needed, because a rotation or a flip can make any of them the extreme
    // one.
    for (Vec2 c : {Vec2{0, 0}, Vec2{w, 0}, Vec2{0, h}, Vec2{w, h}}) {
        Vec2 p = texelToSpace.Apply(c);
        lo->x = std::min(lo->x, p.x), lo->y = std::min(lo->y, p.y);
        hi->x = std::max(hi->x, p.x), hi->y = std::max(hi->y, p.y);
    }
}

}  // namespace

SpriteRenderer::SpriteRenderer() = default;
SpriteRenderer::SpriteRenderer(std::string sprite) : spriteName_(std::move(sprite)) {}

SpriteRenderer::SpriteRenderer(std::string sprite, std::string_view layer, int order,
                               SpriteMaskInteraction mask)
    : SpriteRenderer(std::move(sprite)) {
    SetSortingLayer(layer);
    SetSortingOrder(order);
    SetMaskInteraction(mask);
}
SpriteRenderer::~SpriteRenderer() = default;

void SpriteRenderer::SetSprite(SpriteHandle sprite) {
    sprite_ = std::move(sprite);
    // A sprite set before Awake wins: with the name left in place, Awake would look it up and
    // replace that sprite.
    spriteName_.clear();
}

void SpriteRenderer::SetSprite(std::string_view name) {
    // Awake passes a view of spriteName_ itself, so the lookup has to finish before the other
    // overload clears that string.
    SetSprite(GetApp().GetGraphics().Sprites().Get(name));
}

void SpriteRenderer::Awake() {
    if (!spriteName_.empty()) SetSprite(std::string_view(spriteName_));
}

void SpriteRenderer::Draw(DrawContext& ctx) {
    if (!sprite_ || color_.a <= 0) return;
    const Affine2 world = Object()->WorldMatrix();
    // Composing reads the picture's pixels on the CPU, while a plain draw needs nothing but its
    // texture.
    const RasterUse use =
        maskInteraction_ == SpriteMaskInteraction::None ? RasterUse::Texture : RasterUse::Pixels;
    SpriteRaster& raster = ctx.graphics->RasterFor(sprite_, world, ctx, use);
    const Affine2 texelToSpace =
        world * TexelToLocal(*sprite_, raster, ctx.spriteUnit, flipX_, flipY_);
    Texture* texture = nullptr;
    if (maskInteraction_ == SpriteMaskInteraction::None) {
        texture = ctx.graphics->TextureOf(raster);
    } else {
        bool skip = false;
        texture = MaskedTexture(ctx, raster, texelToSpace, &skip);
        if (skip) return;
    }
    if (!texture) return;
    const Affine2 toPixels = ctx.toPixels * texelToSpace;
    const float w = static_cast<float>(raster.width), h = static_cast<float>(raster.height);
    const Vec2 corners[4] = {{0, 0}, {w, 0}, {w, h}, {0, h}};
    const Vec2 uvs[4] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
    for (int i = 0; i < 4; ++i) {
        ctx.quad[static_cast<size_t>(i)] = {toPixels.Apply(corners[i]), color_, uvs[i]};
    }
    ctx.renderer->DrawGeometry(texture, std::span<const Vertex>(ctx.quad),
                               std::span<const int>(kQuadIndices));
}

// Returns the texture to draw, or null. *skip is set when the masks hide the sprite entirely, for
// example a sprite visible inside masks that has none in reach.
Texture* SpriteRenderer::MaskedTexture(DrawContext& ctx, SpriteRaster& raster,
                                       const Affine2& texelToSpace, bool* skip) {
    const bool inside = maskInteraction_ == SpriteMaskInteraction::VisibleInsideMask;
    Vec2 lo, hi;
    Bounds(texelToSpace, static_cast<float>(raster.width), static_cast<float>(raster.height), &lo,
           &hi);
    scratchInputs_.clear();
    scratchRasters_.clear();
    for (const Graphics::LiveMask& live : ctx.graphics->LiveMasks()) {
        if (live.canvas != ctx.canvas) continue;
        const SpriteMask& mask = *live.mask;
        if (!mask.Affects(ctx.itemLayer, ctx.itemOrder)) continue;
        const Sprite& sprite = *mask.GetSprite();
        const Affine2 maskWorld = mask.Object()->WorldMatrix();
        SpriteRaster& mr =
            ctx.graphics->RasterFor(mask.GetSprite(), maskWorld, ctx, RasterUse::Mask);
        const Affine2 maskToSpace =
            maskWorld * TexelToLocal(sprite, mr, ctx.spriteUnit, false, false);
        Vec2 mlo, mhi;
        Bounds(maskToSpace, static_cast<float>(mr.width), static_cast<float>(mr.height), &mlo,
               &mhi);
        // Compares bounding boxes, so a rotated mask may pass without touching the sprite. That
        // costs a compose but does not change the picture. Boxes that merely share an edge pass
        // too.
        if (mhi.x < lo.x || mlo.x > hi.x || mhi.y < lo.y || mlo.y > hi.y) continue;
        // Leads from a texel of the sprite to a texel of the mask by way of the common space. With
        // both at the origin, 100 texels per unit for the sprite and 50 for the mask, sprite texel
        // 200 lies at 2 units and so at mask texel 100.
        scratchInputs_.push_back({mr.id, maskToSpace.Inverse() * texelToSpace});
        scratchRasters_.push_back(&mr);
    }
    if (scratchInputs_.empty()) {
        // No mask reaches the sprite: all of it is outside.
        *skip = inside;
        return inside ? nullptr : ctx.graphics->TextureOf(raster);
    }
    // An opaque mask over all of the picture shows it as it is (inside) or hides it (outside);
    // inside, a partly clear mask over it as well would change its edges, so all must be opaque.
    bool coveredAll = false, allOpaque = true;
    for (size_t i = 0; i < scratchInputs_.size(); ++i) {
        const MaskLayer layer{scratchRasters_[i], scratchInputs_[i].texelToTexel};
        coveredAll = coveredAll || CoversAll(raster, layer);
        allOpaque = allOpaque && scratchRasters_[i]->opaque && scratchRasters_[i]->alpha.empty();
    }
    // Masks add up, so outside mode needs one opaque mask over the whole picture to hide it,
    // whatever the others hold.
    if (coveredAll && (allOpaque || !inside)) {
        // Forget the composed picture and free its memory. With the texture gone, the next partial
        // mask starts afresh.
        maskSignature_ = {};
        maskedTexture_.reset();
        maskedPixels_ = {};
        maskReach_ = {};
        *skip = !inside;
        return inside ? ctx.graphics->TextureOf(raster) : nullptr;
    }
    // Pictures are compared by id, as a new one may reuse a freed one's address. Inputs are
    // compared in order, so the same masks listed differently are composed again.
    bool same = maskSignature_.raster == raster.id &&
                maskSignature_.mode == static_cast<int>(maskInteraction_) &&
                maskSignature_.inputs.size() == scratchInputs_.size() && maskedTexture_;
    for (size_t i = 0; same && i < scratchInputs_.size(); ++i) {
        same = maskSignature_.inputs[i].raster == scratchInputs_[i].raster &&
               SameAffine(maskSignature_.inputs[i].texelToTexel, scratchInputs_[i].texelToTexel);
    }
    if (same) return maskedTexture_.get();

    // The same picture in the same mode only needs the old and new reach of the masks redone.
    const bool fresh = maskSignature_.raster != raster.id ||
                       maskSignature_.mode != static_cast<int>(maskInteraction_) ||
                       !maskedTexture_ || maskedTexture_->Width() != raster.width ||
                       maskedTexture_->Height() != raster.height;
    maskSignature_.raster = raster.id;
    maskSignature_.mode = static_cast<int>(maskInteraction_);
    maskSignature_.inputs.assign(scratchInputs_.begin(), scratchInputs_.end());
    layers_.clear();
    for (size_t i = 0; i < scratchInputs_.size(); ++i) {
        layers_.push_back({scratchRasters_[i], scratchInputs_[i].texelToTexel});
    }
    const PixelRect reach =
        ComposeMasked(raster, layers_, inside, fresh, maskReach_, maskedPixels_, coverage_);
    // maskReach_ still holds the previous reach here, so it is replaced afterwards. Texels a mask
    // has left must be uploaded as well: a reach of columns 10 to 20 that moves to 15 to 25
    // uploads columns 10 to 25.
    const PixelRect changed =
        fresh ? PixelRect{0, 0, raster.width, raster.height} : reach.Union(maskReach_);
    maskReach_ = reach;
    ++maskComposeCount_;
    ctx.graphics->CountMaskCompose();
    // A plain texture updated in place: a streaming one would keep a third copy of the
    // pixels in the renderer, for locking, which is never used here.
    if (fresh) maskedTexture_ = Texture::Create(*ctx.renderer, raster.width, raster.height);
    // With no texture, the next draw fails the test for an unchanged picture and counts as fresh,
    // so creation is tried again.
    if (!maskedTexture_) return nullptr;
    const int pitch = raster.width * 4;
    // The source starts at the first changed texel but keeps the full row pitch. For a picture 100
    // wide and a change from (10, 2), that is byte 2 * 400 + 40 = 840.
    maskedTexture_->Update(&maskedPixels_[static_cast<size_t>(changed.y0) * pitch + changed.x0 * 4],
                           pitch, changed.x0, changed.y0, changed.x1 - changed.x0,
                           changed.y1 - changed.y0);
    return maskedTexture_.get();
}

}  // namespace lumo
