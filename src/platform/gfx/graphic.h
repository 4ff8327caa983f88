#pragma once
// What the draw pass sorts and draws: a component with a sorting layer and an order in it.
// Sprite renderers and text labels are graphics; the pass draws every live one.

#include "platform/gfx/sorting_layers.h"
#include "platform/math/math.h"
#include "platform/scene/scene.h"

#include <cstdint>
#include <string_view>

namespace lumo {

class Graphics;
struct DrawContext;

class Graphic : public Component {
public:
    Graphic();
    ~Graphic() override;

    std::string_view SortingLayerName() const { return SortingLayers::NameOf(sortingLayer_); }
    int SortingLayer() const { return sortingLayer_; }
    void SetSortingLayer(std::string_view name) { sortingLayer_ = SortingLayers::IndexOf(name); }
    void SetSortingLayerIndex(int index) { sortingLayer_ = index; }
    int SortingOrder() const { return sortingOrder_; }
    void SetSortingOrder(int order) { sortingOrder_ = order; }

    // Ties of layer and order draw in the order graphics were first shown (later on top).
    uint64_t Sequence() const { return sequence_; }

    void OnEnable() override;
    void OnDisable() override;

    // Draws with the context's transform from this graphic's space (world or canvas) to pixels.
    virtual void Draw(DrawContext& context) = 0;

private:
    friend class Graphics;
    int sortingLayer_ = SortingLayers::kDefault;
    int sortingOrder_ = 0;
    uint64_t sequence_ = 0;
    Graphics* registeredWith_ = nullptr;
    size_t registryIndex_ = 0;
};

}  // namespace lumo
