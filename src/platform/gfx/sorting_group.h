#pragma once
// Sorts the graphics of a subtree as one unit at the group's layer and order; inside the group
// they sort among themselves. Sprite masks compare a grouped graphic by the outermost group's
// layer and order.

#include "platform/gfx/sorting_layers.h"
#include "platform/scene/scene.h"

#include <cstdint>
#include <string_view>

namespace lumo {

class SortingGroup : public Component {
public:
    std::string_view SortingLayerName() const { return SortingLayers::NameOf(sortingLayer_); }
    int SortingLayer() const { return sortingLayer_; }
    void SetSortingLayer(std::string_view name) { sortingLayer_ = SortingLayers::IndexOf(name); }
    int SortingOrder() const { return sortingOrder_; }
    void SetSortingOrder(int order) { sortingOrder_ = order; }
    uint64_t Sequence() const { return sequence_; }

    void OnEnable() override;
    void OnDisable() override;

private:
    friend class Graphics;
    int sortingLayer_ = SortingLayers::kDefault;
    int sortingOrder_ = 0;
    uint64_t sequence_ = 0;
};

}  // namespace lumo
