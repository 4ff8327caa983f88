#pragma once
// Large static pictures of the workshop drawn as a grid of smaller sprites cut from the same
// drawing. Turned camera shots then stay exact on every renderer: the software renderer of
// headless runs maps textures wrongly on turned triangles that are both large on screen and
// large in the texture.

#include "platform/gfx/gfx.h"

#include <string>
#include <string_view>
#include <vector>

namespace lumo {

class SceneObject;

struct TileGrid {
    int columns = 1;
    int rows = 1;
};

// How to cut a picture of `width` x `height` world units so that each piece's width x height x
// longer side stays within `limit` (cubic world units): the longer side is halved, thirded, ...
// until it does.
TileGrid TilesFor(float width, float height, float limit);

// Adds the sprite `group/name` to `object`, as one renderer when it is small enough, else as
// child objects "Tile <column>,<row>" that together draw the same picture at the same place.
// Each tile reaches `overlap` world units into its right and lower neighbours, so that no seam
// shows between opaque tiles; give 0 for see-through pictures. Returns every renderer made. A
// drawing that cannot be read is drawn whole (the sprite library then shows and logs its
// placeholder).
std::vector<SpriteRenderer*> AddTiledSprite(SceneObject* object, std::string_view sprite,
                                            std::string_view layer, int order,
                                            SpriteMaskInteraction mask, float limit, float overlap);

}  // namespace lumo
