/*
 * Converts between layer names and positions in the fixed list, falling back to Default for
 * unknown input.
 */
#include "platform/gfx/sorting_layers.h"

#include "platform/log/log.h"

namespace lumo {

int SortingLayers::IndexOf(std::string_view name) {
    for (size_t i = 0; i < kNames.size(); ++i) {
        if (kNames[i] == name) return static_cast<int>(i);
    }
    log::Error("Unknown sorting layer \"{0}\"; using Default", name);
    return kDefault;
}

std::string_view SortingLayers::NameOf(int index) {
    // Unlike an unknown name, a bad index is not logged.
    if (index < 0 || index >= static_cast<int>(kNames.size())) return kNames[kDefault];
    return kNames[static_cast<size_t>(index)];
}

}  // namespace lumo
