// Large still pictures cut into tiles: how they are cut, and that the tiles rebuild the picture
// where the whole sprite would stand.
#include "stages/vezoze_dera/tiled_sprite.h"

#include "stage_test_util.h"

#include <gtest/gtest.h>

namespace lumo {
namespace {

TEST(VezozeDeraTiles, TheLongerSideIsCutUntilEachPieceIsSmallEnough) {
    struct Case {
        float width, height;
        int columns, rows;
    };
    for (Case c : {Case{1, 1, 1, 1}, Case{8.5f, 10, 3, 3}, Case{8.5f, 2.9f, 3, 1},
                   Case{1.6f, 15, 1, 3}, Case{15, 1.5f, 3, 1}, Case{3.3f, 2.9f, 1, 1}}) {
        const TileGrid grid = TilesFor(c.width, c.height, 50);
        EXPECT_EQ(grid.columns, c.columns) << c.width << " x " << c.height;
        EXPECT_EQ(grid.rows, c.rows) << c.width << " x " << c.height;
        const float w = c.width / static_cast<float>(grid.columns);
        const float h = c.height / static_cast<float>(grid.rows);
        EXPECT_LE(w * h * std::max(w, h), 50);
    }
}

TEST(VezozeDeraTiles, TilesCoverThePictureFromItsPivot) {
    vdtest::Stage stage;
    SceneObject* o = stage.t.Active().CreateObject("Picture");
    // The hammer's sleeve: 15 x 1.5 units, pivot at the cuff (0.3, 0.75 from the top left).
    const std::vector<SpriteRenderer*> tiles = AddTiledSprite(
        o, "vezoze_dera/hammer_sleeve", "Default", 505, SpriteMaskInteraction::None, 50, 0.03f);
    ASSERT_EQ(tiles.size(), 3u);
    for (size_t i = 0; i < tiles.size(); ++i) {
        const SceneObject* tile = tiles[i]->Object();
        EXPECT_EQ(tile->Parent(), o);
        EXPECT_NEAR(tile->LocalPosition().x, -0.3f + 5.0f * static_cast<float>(i), 1e-4f);
        EXPECT_NEAR(tile->LocalPosition().y, 0.75f, 1e-4f);
        ASSERT_TRUE(tiles[i]->GetSprite());
        EXPECT_FALSE(tiles[i]->GetSprite()->IsPlaceholder());
        // Each piece reaches into the next; the last ends with the picture.
        EXPECT_NEAR(tiles[i]->GetSprite()->Size().x, i + 1 < tiles.size() ? 5.03f : 5.0f, 1e-4f);
        EXPECT_EQ(tiles[i]->SortingOrder(), 505);
    }
    // A small picture stays whole, on the object itself.
    SceneObject* small = stage.t.Active().CreateObject("Small");
    const auto whole = AddTiledSprite(small, "vezoze_dera/clock", "Background", 10,
                                      SpriteMaskInteraction::None, 50, 0.03f);
    ASSERT_EQ(whole.size(), 1u);
    EXPECT_EQ(whole[0]->Object(), small);
}

}  // namespace
}  // namespace lumo
