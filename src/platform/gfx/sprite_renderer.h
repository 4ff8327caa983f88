#pragma once
// Draws a sprite at its object's world transform (position, rotation, non-uniform scale and
// parents all apply), tinted by a colour, optionally flipped and masked.

#include "platform/gfx/graphic.h"
#include "platform/gfx/mask_compose.h"
#include "platform/gfx/sprite.h"

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace lumo {

class Texture;
class SpriteMask;

enum class SpriteMaskInteraction : int32_t {
    None = 0,
    VisibleInsideMask = 1,
    VisibleOutsideMask = 2,
};

class SpriteRenderer : public Graphic {
public:
    SpriteRenderer();
    explicit SpriteRenderer(std::string sprite);
    // The usual scene-data set: sprite, sorting layer and order, mask interaction.
    SpriteRenderer(std::string sprite, std::string_view layer, int order,
                   SpriteMaskInteraction mask = SpriteMaskInteraction::None);
    ~SpriteRenderer() override;

    const SpriteHandle& GetSprite() const { return sprite_; }
    void SetSprite(SpriteHandle sprite);
    // By name, through the sprite library ("nail_bent_early"); "" draws nothing.
    void SetSprite(std::string_view name);
    // The name given at construction while Awake has not looked it up yet (an object that is
    // inactive since it was built), else empty.
    const std::string& PendingSpriteName() const { return spriteName_; }

    // Multiplies the sprite's colours; alpha fades it.
    lumo::Color GetColor() const { return color_; }
    void SetColor(lumo::Color color) { color_ = color; }

    // Mirrors about the object's position (where the pivot lands).
    bool FlipX() const { return flipX_; }
    void SetFlipX(bool flip) { flipX_ = flip; }
    bool FlipY() const { return flipY_; }
    void SetFlipY(bool flip) { flipY_ = flip; }

    SpriteMaskInteraction MaskInteraction() const { return maskInteraction_; }
    void SetMaskInteraction(SpriteMaskInteraction mode) { maskInteraction_ = mode; }

    void Awake() override;
    void Draw(DrawContext& context) override;

    // How often the masked picture was recomputed (tests, statistics).
    int MaskComposeCount() const { return maskComposeCount_; }

private:
    Texture* MaskedTexture(DrawContext& context, SpriteRaster& raster, const Affine2& texelToSpace,
                           bool* skip);

    std::string spriteName_;
    SpriteHandle sprite_;
    lumo::Color color_ = lumo::Color::White();
    bool flipX_ = false;
    bool flipY_ = false;
    SpriteMaskInteraction maskInteraction_ = SpriteMaskInteraction::None;

    // The masked picture and what it was made from, so an unchanged scene reuses it.
    struct MaskInput {
        uint64_t raster = 0;
        Affine2 texelToTexel;
    };
    struct MaskSignature {
        uint64_t raster = 0;
        int mode = 0;
        std::vector<MaskInput> inputs;
    };
    MaskSignature maskSignature_;
    std::vector<MaskInput> scratchInputs_;
    std::vector<const SpriteRaster*> scratchRasters_;
    std::vector<MaskLayer> layers_;
    std::vector<uint8_t> maskedPixels_;
    PixelRect maskReach_;
    std::vector<uint8_t> coverage_;
    std::unique_ptr<Texture> maskedTexture_;
    int maskComposeCount_ = 0;
};

}  // namespace lumo
