#pragma once
// A sprite mask: its sprite's alpha, placed by its object's transform, is where renderers that
// are "visible inside mask" show and "visible outside mask" hide. Without a custom range it
// affects every such renderer; with one, only those whose layer and order lie above the back
// bound and up to the front bound (back < key <= front). Overlapping masks add up.

#include "platform/gfx/sorting_layers.h"
#include "platform/gfx/sprite.h"
#include "platform/scene/scene.h"

#include <string_view>

namespace lumo {

class SpriteMask : public Component {
public:
    SpriteMask() = default;
    explicit SpriteMask(std::string sprite) : spriteName_(std::move(sprite)) {}

    const SpriteHandle& GetSprite() const { return sprite_; }
    void SetSprite(SpriteHandle sprite);
    // By name, through the sprite library; "" shows no mask.
    void SetSprite(std::string_view name);
    // The name given at construction while Awake has not looked it up yet, else empty.
    const std::string& PendingSpriteName() const { return spriteName_; }

    bool IsCustomRangeActive() const { return customRange_; }
    void SetCustomRangeActive(bool on) { customRange_ = on; }
    int FrontSortingLayer() const { return frontLayer_; }
    void SetFrontSortingLayer(std::string_view name) { frontLayer_ = SortingLayers::IndexOf(name); }
    int FrontSortingOrder() const { return frontOrder_; }
    void SetFrontSortingOrder(int order) { frontOrder_ = order; }
    int BackSortingLayer() const { return backLayer_; }
    void SetBackSortingLayer(std::string_view name) { backLayer_ = SortingLayers::IndexOf(name); }
    int BackSortingOrder() const { return backOrder_; }
    void SetBackSortingOrder(int order) { backOrder_ = order; }

    // Whether a renderer at this layer and order is masked by this mask.
    bool Affects(int layer, int order) const;

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;

private:
    std::string spriteName_;
    SpriteHandle sprite_;
    bool customRange_ = false;
    int frontLayer_ = SortingLayers::kDefault;
    int frontOrder_ = 0;
    int backLayer_ = SortingLayers::kDefault;
    int backOrder_ = 0;
};

}  // namespace lumo
