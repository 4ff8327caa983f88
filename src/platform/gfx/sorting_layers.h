#pragma once
// Sorting layers: a fixed, ordered list of names. A renderer on a later layer is drawn over one
// on an earlier layer, whatever their orders in layer.

#include <array>
#include <string_view>

namespace lumo {

struct SortingLayers {
    // Back to front.
    static constexpr std::array<std::string_view, 6> kNames = {"Background", "Default",    "Left",
                                                               "Right",      "Foreground", "UI"};
    static constexpr int kDefault = 1;

    // Position of a layer in the list; an unknown name is logged and gives "Default".
    static int IndexOf(std::string_view name);
    static std::string_view NameOf(int index);
};

}  // namespace lumo
