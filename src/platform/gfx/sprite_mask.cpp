/*
 * Looks a sprite name up on Awake, registers the mask with the graphics system between OnEnable
 * and OnDisable, and tests whether a renderer's sorting key falls in its range.
 */
#include "platform/gfx/sprite_mask.h"

#include "platform/app/app.h"
#include "platform/gfx/graphics.h"

namespace lumo {

void SpriteMask::SetSprite(SpriteHandle sprite) {
    sprite_ = std::move(sprite);
    spriteName_.clear();
}

void SpriteMask::SetSprite(std::string_view name) {
    SetSprite(GetApp().GetGraphics().Sprites().Get(name));
}

// With back (0, 2) and front (1, 0), key (0, 2) is out, (0, 3) and (1, 0) are in.
bool SpriteMask::Affects(int layer, int order) const {
    if (!customRange_) return true;
    auto below = [](int l1, int o1, int l2, int o2) { return l1 < l2 || (l1 == l2 && o1 < o2); };
    // back < key <= front
    return below(backLayer_, backOrder_, layer, order) &&
           !below(frontLayer_, frontOrder_, layer, order);
}

void SpriteMask::Awake() {
    if (!spriteName_.empty()) SetSprite(std::string_view(spriteName_));
}

void SpriteMask::OnEnable() {
    GetApp().GetGraphics().Add(this);
}

void SpriteMask::OnDisable() {
    GetApp().GetGraphics().Remove(this);
}

}  // namespace lumo
