/*
 * Draws a large SVG picture as a grid of small sprites. AddTiledSprite reads the drawing's size,
 * pivot and markup with ReadSvg, and TilesFor picks the grid from the size in world units. Each
 * tile is then registered as its own SVG, holding the whole drawing behind a viewBox that shows
 * just its piece. A single-cell grid, which is also what an unreadable drawing gets, takes the
 * plain route with one renderer on the object itself.
 */
#include "stages/vezoze_dera/tiled_sprite.h"

#include "platform/app/app.h"
#include "platform/files/files.h"
#include "platform/scene/scene.h"

#include <fmt/format.h>

#include <algorithm>
#include <cstdlib>
#include <optional>

namespace lumo {

namespace {

// Converts in both directions: drawing sizes and tile positions are divided by it, the overlap is
// multiplied by it.
constexpr float kSvgUnitsPerWorldUnit = 100;

struct SvgSource {
    float x = 0, y = 0, width = 0, height = 0;  // viewBox
    float pivotX = 0, pivotY = 0;               // from the viewBox's top-left corner
    std::string inner;                          // everything inside the root element
};

// The leading blank in the key stops a name from matching the tail of a longer one, such as
// `viewBox` inside `data-viewBox`. It also means that an attribute is found only when a space
// precedes it and double quotes enclose its value.
std::optional<std::string> Attribute(std::string_view tag, std::string_view name) {
    const std::string key = std::string(" ") + std::string(name) + "=\"";
    const size_t at = tag.find(key);
    if (at == std::string_view::npos) return std::nullopt;
    const size_t start = at + key.size();
    const size_t end = tag.find('"', start);
    if (end == std::string_view::npos) return std::nullopt;
    return std::string(tag.substr(start, end - start));
}

// Two or four numbers separated by blanks or commas.
bool Numbers(const std::string& text, float* out, int count) {
    const char* p = text.c_str();
    for (int i = 0; i < count; ++i) {
        while (*p == ' ' || *p == ',')
            ++p;
        char* end = nullptr;
        out[i] = std::strtof(p, &end);
        // strtof leaves `end` at `p` when it reads no number, so text with too few numbers fails;
        // text after the last wanted number is ignored.
        if (end == p) return false;
        p = end;
    }
    return true;
}

std::optional<SvgSource> ReadSvg(std::string_view sprite) {
    const auto text =
        files::ReadFile(files::AssetPath(fmt::format("sprites/{0}.svg", sprite)), nullptr);
    if (!text) return std::nullopt;
    const size_t open = text->find("<svg");
    // The last closing tag is taken, so that a nested svg element stays within the inner markup.
    const size_t close = text->rfind("</svg>");
    if (open == std::string::npos || close == std::string::npos) return std::nullopt;
    const size_t tagEnd = text->find('>', open);
    // The test against `close` also rejects a closing tag that stands before the opening one.
    if (tagEnd == std::string::npos || tagEnd > close) return std::nullopt;
    const std::string_view tag(text->data() + open, tagEnd - open);
    SvgSource svg;
    float box[4];
    const auto viewBox = Attribute(tag, "viewBox");
    if (!viewBox || !Numbers(*viewBox, box, 4) || box[2] <= 0 || box[3] <= 0) return std::nullopt;
    svg.x = box[0];
    svg.y = box[1];
    svg.width = box[2];
    svg.height = box[3];
    // The pivot defaults to the middle and is measured from the picture's corner, so the viewBox
    // origin is not added. A `data-pivot` that is present but malformed fails the whole read
    // instead of falling back to this.
    svg.pivotX = svg.width / 2;
    svg.pivotY = svg.height / 2;
    if (const auto pivot = Attribute(tag, "data-pivot")) {
        float p[2];
        if (!Numbers(*pivot, p, 2)) return std::nullopt;
        svg.pivotX = p[0];
        svg.pivotY = p[1];
    }
    svg.inner = text->substr(tagEnd + 1, close - tagEnd - 1);
    return svg;
}

SpriteRenderer* AddRenderer(SceneObject* o, const std::string& sprite, std::string_view layer,
                            int order, SpriteMaskInteraction mask) {
    auto* r = o->AddComponent<SpriteRenderer>(sprite);
    r->SetSortingLayer(layer);
    r->SetSortingOrder(order);
    r->SetMaskInteraction(mask);
    return r;
}

}  // namespace

TileGrid TilesFor(float width, float height, float limit) {
    TileGrid grid;
    // For 20 x 10 units and a limit of 500, the products run 4000, 1000 (two columns), 667 (three
    // columns) and 222 (three columns, two rows), which ends the search at 3 x 2. The step cap
    // ends the loop even for a limit that can't be met, such as 0.
    for (int step = 0; step < 64; ++step) {
        const float w = width / static_cast<float>(grid.columns);
        const float h = height / static_cast<float>(grid.rows);
        if (w * h * std::max(w, h) <= limit) break;
        if (w >= h) {
            ++grid.columns;
        } else {
            ++grid.rows;
        }
    }
    return grid;
}

std::vector<SpriteRenderer*> AddTiledSprite(SceneObject* object, std::string_view sprite,
                                            std::string_view layer, int order,
                                            SpriteMaskInteraction mask, float limit,
                                            float overlap) {
    const std::optional<SvgSource> svg = ReadSvg(sprite);
    const TileGrid grid = svg ? TilesFor(svg->width / kSvgUnitsPerWorldUnit,
                                         svg->height / kSvgUnitsPerWorldUnit, limit)
                              : TileGrid{};
    // An unreadable drawing always leaves here, so `svg` holds a value in everything below.
    if (grid.columns * grid.rows == 1) {
        return {AddRenderer(object, std::string(sprite), layer, order, mask)};
    }
    Scene& scene = *object->GetScene();
    SpriteLibrary& library = scene.GetApp().GetGraphics().Sprites();
    const float tileWidth = svg->width / static_cast<float>(grid.columns);
    const float tileHeight = svg->height / static_cast<float>(grid.rows);
    std::vector<SpriteRenderer*> renderers;
    for (int row = 0; row < grid.rows; ++row) {
        for (int column = 0; column < grid.columns; ++column) {
            const float left = tileWidth * static_cast<float>(column);
            const float top = tileHeight * static_cast<float>(row);
            // The column and row make the name distinct within the picture, so tiles don't share a
            // library entry.
            const std::string name = fmt::format("{0}#{1},{2}", sprite, column, row);
            // The last column and row end with the picture.
            const float reach = overlap * kSvgUnitsPerWorldUnit;
            const float width = column + 1 < grid.columns ? tileWidth + reach : tileWidth;
            const float height = row + 1 < grid.rows ? tileHeight + reach : tileHeight;
            // The inner markup comes without its root element, so the wrapper declares the
            // namespaces again. The shift brings the tile's corner to 0,0: with a viewBox starting
            // at x = 10 and a tile 100 units in, it is -110.
            library.FromSvg(
                name, fmt::format("<svg xmlns=\"http://www.w3.org/2000/svg\" "
                                  "xmlns:xlink=\"http://www.w3.org/1999/xlink\" "
                                  "viewBox=\"0 0 {0} {1}\" data-pivot=\"0 0\">"
                                  "<g transform=\"translate({2} {3})\">{4}</g></svg>",
                                  width, height, -(svg->x + left), -(svg->y + top), svg->inner));
            SceneObject* tile =
                scene.CreateObject(fmt::format("Tile {0},{1}", column, row), object);
            // Tiles have their pivot at the top-left corner, and y changes sign because SVG y runs
            // downwards. A 200 x 100 drawing with a central pivot, cut into two columns, puts its
            // tiles at (-1, 0.5) and (0, 0.5).
            tile->SetLocalPosition({(left - svg->pivotX) / kSvgUnitsPerWorldUnit,
                                    -(top - svg->pivotY) / kSvgUnitsPerWorldUnit});
            renderers.push_back(AddRenderer(tile, name, layer, order, mask));
        }
    }
    return renderers;
}

}  // namespace lumo
