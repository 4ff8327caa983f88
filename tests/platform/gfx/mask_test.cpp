// Sprite masks, checked by pixels of a headless screenshot: the software renderer must show
// masking exactly as the game relies on it.

#include "gfx_test_scene.h"

namespace lumo::testing {
namespace {

Rgb Pixel(const test::Image& image, float worldX, float worldY) {
    const float ppu = image.height / 10.8f;
    const uint8_t* p = image.At(static_cast<int>(image.width * 0.5f + worldX * ppu),
                                static_cast<int>(image.height * 0.5f - worldY * ppu));
    return {p[0], p[1], p[2]};
}

TEST(SpriteMask, InsideOutsideAndNoneOnAHeadlessScreenshot) {
    GfxScene s(384, 216, /*screenshotAtStart=*/true);  // 20 pixels per unit
    s.Build([](Scene& scene) {
        const float xs[3] = {-5, 0, 5};
        const SpriteMaskInteraction modes[3] = {SpriteMaskInteraction::None,
                                                SpriteMaskInteraction::VisibleInsideMask,
                                                SpriteMaskInteraction::VisibleOutsideMask};
        for (int i = 0; i < 3; ++i) {
            AddSprite(scene, "red", {xs[i], 0})->SetMaskInteraction(modes[i]);
            // A 1 x 1 mask over the middle of each 2 x 2 square.
            SceneObject* m = scene.CreateObject("Mask");
            m->SetLocalPosition({xs[i], 0});
            m->AddComponent<SpriteMask>("mask");
        }
    });
    test::Image shot = s.Screenshot();
    ASSERT_EQ(shot.width, 384);
    struct Case {
        float x;
        Rgb centre, edge;
    };
    const Case cases[] = {
        {-5, kRed, kRed},   // no interaction: the mask changes nothing
        {0, kRed, kBlack},  // inside: only under the mask
        {5, kBlack, kRed},  // outside: a hole where the mask is
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Pixel(shot, c.x, 0), c.centre) << "x " << c.x;
        EXPECT_EQ(Pixel(shot, c.x + 0.8f, 0.8f), c.edge) << "x " << c.x;
        EXPECT_EQ(Pixel(shot, c.x + 1.5f, 0), kBlack) << "x " << c.x;  // beyond the sprite
    }
}

TEST(SpriteMask, RotatedAndScaledMasksFollowTheirTransform) {
    GfxScene s(384, 216);
    s.Build([](Scene& scene) {
        AddSprite(scene, "red", {0, 0})
            ->SetMaskInteraction(SpriteMaskInteraction::VisibleInsideMask);
        SceneObject* m = scene.CreateObject("Mask");
        m->SetLocalRotation(45);
        m->SetLocalScale({2.5f, 0.5f});  // a thin bar along the diagonal
        m->AddComponent<SpriteMask>("mask");
    });
    s.Frame();
    EXPECT_EQ(s.AtWorld(0.6f, 0.6f), kRed);
    EXPECT_EQ(s.AtWorld(-0.6f, -0.6f), kRed);
    EXPECT_EQ(s.AtWorld(0.6f, -0.6f), kBlack);
    EXPECT_EQ(s.AtWorld(-0.6f, 0.6f), kBlack);
}

TEST(SpriteMask, OverlappingMasksAddUp) {
    GfxScene s(384, 216);
    s.Build([](Scene& scene) {
        AddSprite(scene, "red", {0, 0})
            ->SetMaskInteraction(SpriteMaskInteraction::VisibleInsideMask);
        for (float x : {-0.5f, 0.5f}) {
            SceneObject* m = scene.CreateObject("Mask");
            m->SetLocalPosition({x, 0});
            m->AddComponent<SpriteMask>("mask");
        }
    });
    s.Frame();
    EXPECT_EQ(s.AtWorld(-0.75f, 0.2f), kRed);
    EXPECT_EQ(s.AtWorld(0.75f, 0.2f), kRed);
    EXPECT_EQ(s.AtWorld(0, 0.75f), kBlack);
}

TEST(SpriteMask, CustomRangeAffectsOnlyOrdersAboveBackUpToFront) {
    GfxScene s(384, 216);
    std::vector<SpriteRenderer*> renderers;
    s.Build([&](Scene& scene) {
        // Four squares inside the mask at orders 1, 2, 3, 4; the mask's range is (1, 3].
        for (int order = 1; order <= 4; ++order) {
            auto* r = AddSprite(scene, "red", {-6.0f + 3.0f * order, 0}, order);
            r->SetMaskInteraction(SpriteMaskInteraction::VisibleOutsideMask);
            SceneObject* m = scene.CreateObject("Mask");
            m->SetLocalPosition({-6.0f + 3.0f * order, 0});
            auto* mask = m->AddComponent<SpriteMask>("mask");
            mask->SetCustomRangeActive(true);
            mask->SetBackSortingOrder(1);
            mask->SetFrontSortingOrder(3);
        }
    });
    s.Frame();
    // Outside-mask renderers show their hole only where a mask's range takes them.
    EXPECT_EQ(s.AtWorld(-3, 0), kRed);   // order 1: the back bound itself is excluded
    EXPECT_EQ(s.AtWorld(0, 0), kBlack);  // order 2
    EXPECT_EQ(s.AtWorld(3, 0), kBlack);  // order 3: the front bound is included
    EXPECT_EQ(s.AtWorld(6, 0), kRed);    // order 4
}

TEST(SpriteMask, RangeComparesTheOutermostSortingGroup) {
    GfxScene s(384, 216);
    s.Build([](Scene& scene) {
        SceneObject* group = scene.CreateObject("Photo");
        group->AddComponent<SortingGroup>()->SetSortingOrder(1000);
        AddSprite(scene, "red", {0, 0}, 3, group)
            ->SetMaskInteraction(SpriteMaskInteraction::VisibleOutsideMask);
        auto* mask = scene.CreateObject("Mask")->AddComponent<SpriteMask>("mask");
        mask->SetCustomRangeActive(true);
        mask->SetBackSortingOrder(999);
        mask->SetFrontSortingOrder(1001);
    });
    s.Frame();
    EXPECT_EQ(s.AtWorld(0, 0), kBlack);
    EXPECT_EQ(s.AtWorld(0.8f, 0.8f), kRed);
}

TEST(SpriteMask, UnchangedSceneReusesTheMaskedPicture) {
    GfxScene s(384, 216);
    SpriteRenderer* masked = nullptr;
    SceneObject* mask = nullptr;
    s.Build([&](Scene& scene) {
        masked = AddSprite(scene, "red", {0, 0});
        masked->SetMaskInteraction(SpriteMaskInteraction::VisibleInsideMask);
        mask = scene.CreateObject("Mask");
        mask->AddComponent<SpriteMask>("mask");
    });
    s.Frame();
    s.Frame();
    EXPECT_EQ(masked->MaskComposeCount(), 1);
    mask->SetLocalPosition({0.5f, 0});
    s.Frame();
    EXPECT_EQ(masked->MaskComposeCount(), 2);
    EXPECT_EQ(s.AtWorld(0.75f, 0), kRed);
    EXPECT_EQ(s.AtWorld(-0.25f, 0), kBlack);
    // A mask that no longer reaches the sprite hides an inside renderer without composing.
    mask->SetLocalPosition({5, 0});
    s.Frame();
    EXPECT_EQ(masked->MaskComposeCount(), 2);
    EXPECT_EQ(s.AtWorld(0, 0), kBlack);
}

// An opaque mask over all of a sprite leaves it as it is (inside) or hides it (outside)
// without composing a masked picture; once the sprite reaches past the mask's edge, the
// masked picture is composed and cut where the edge lies.
TEST(SpriteMask, AnOpaqueMaskOverTheWholeSpriteNeedsNoComposing) {
    GfxScene s(384, 216);  // 20 pixels per unit
    SpriteRenderer* inside = nullptr;
    SpriteRenderer* outside = nullptr;
    SceneObject* masks[2] = {};
    s.Build([&](Scene& scene) {
        inside = AddSprite(scene, "red", {-3, 0});
        inside->SetMaskInteraction(SpriteMaskInteraction::VisibleInsideMask);
        outside = AddSprite(scene, "green", {3, 0});
        outside->SetMaskInteraction(SpriteMaskInteraction::VisibleOutsideMask);
        for (int i = 0; i < 2; ++i) {
            masks[i] = scene.CreateObject("Mask");
            masks[i]->SetLocalPosition({i == 0 ? -3.0f : 3.0f, 0});
            // 4 x 4 units over the 2 x 2 squares, at a scale step: every mask pixel is opaque.
            masks[i]->SetLocalScale({4, 4});
            masks[i]->AddComponent<SpriteMask>("mask");
        }
    });
    s.Frame();
    EXPECT_EQ(inside->MaskComposeCount(), 0);
    EXPECT_EQ(outside->MaskComposeCount(), 0);
    for (Vec2 p : {Vec2{0, 0}, Vec2{0.95f, 0.95f}, Vec2{-0.95f, -0.95f}}) {
        EXPECT_EQ(s.AtWorld(-3 + p.x, p.y), kRed) << p.x;
        EXPECT_EQ(s.AtWorld(3 + p.x, p.y), kBlack) << p.x;
    }
    // The masks' right edges now cross the squares at x = -3 + 0.5 and 3 + 0.5.
    for (SceneObject* m : masks)
        m->SetLocalPosition(m->LocalPosition() + Vec2{-1.5f, 0});
    s.Frame();
    EXPECT_EQ(inside->MaskComposeCount(), 1);
    EXPECT_EQ(outside->MaskComposeCount(), 1);
    EXPECT_EQ(s.AtWorld(-3.25f, 0), kRed);
    EXPECT_EQ(s.AtWorld(-2.25f, 0), kBlack);
    EXPECT_EQ(s.AtWorld(2.75f, 0), kBlack);
    EXPECT_EQ(s.AtWorld(3.75f, 0), kGreen);
    // Back over the whole squares: shown and hidden as they are again.
    for (SceneObject* m : masks)
        m->SetLocalPosition(m->LocalPosition() + Vec2{1.5f, 0});
    s.Frame();
    EXPECT_EQ(inside->MaskComposeCount(), 1);
    EXPECT_EQ(s.AtWorld(-2.25f, 0), kRed);
    EXPECT_EQ(s.AtWorld(3.75f, 0), kBlack);
}

}  // namespace
}  // namespace lumo::testing
