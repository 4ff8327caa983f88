// The draw pass: sorting layers and orders, sorting groups, transforms, pivots and flips,
// culling, overlays, canvases, and cameras with letterboxed viewports and rotation.

#include "gfx_test_scene.h"

namespace lumo::testing {
namespace {

struct Drawn {
    const char* layer;
    int order;
};

// Which of two overlapping squares (red first, blue second) ends up on top.
Rgb TopOf(Drawn red, Drawn blue) {
    GfxScene s;
    s.Build([&](Scene& scene) {
        auto* r = AddSprite(scene, "red", {0, 0}, red.order);
        r->SetSortingLayer(red.layer);
        auto* b = AddSprite(scene, "blue", {0.5f, 0}, blue.order);
        b->SetSortingLayer(blue.layer);
    });
    s.Frame();
    return s.AtWorld(0.2f, 0);
}

TEST(DrawPass, SortingLayersThenOrderThenFirstShown) {
    struct Case {
        Drawn red, blue;
        Rgb top;
    };
    const Case cases[] = {
        {{"Default", 0}, {"Default", 0}, kBlue},      // tie: the later one
        {{"Default", 1}, {"Default", 0}, kRed},       // higher order
        {{"Default", -5}, {"Default", -6}, kRed},     // negative orders
        {{"Foreground", 0}, {"Default", 100}, kRed},  // the layer beats any order
        {{"Background", 9}, {"Default", -9}, kBlue},
        {{"Right", 0}, {"Left", 50}, kRed},  // Left draws before Right
        {{"UI", 0}, {"Foreground", 0}, kRed},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(TopOf(c.red, c.blue), c.top)
            << c.red.layer << "/" << c.red.order << " vs " << c.blue.layer << "/" << c.blue.order;
    }
}

TEST(DrawPass, UnknownSortingLayerIsReportedAndDrawsOnDefault) {
    log::Capture capture;
    EXPECT_EQ(TopOf({"Nowhere", 1}, {"Default", 0}), kRed);
    EXPECT_TRUE(
        capture.Contains(log::Level::Error, "Unknown sorting layer \"Nowhere\"; using Default"));
}

TEST(DrawPass, SortingGroupSortsItsSubtreeAsOne) {
    GfxScene s;
    s.Build([](Scene& scene) {
        // Group at order 1 holding a child at order -100: the whole group is over order 0...
        SceneObject* front = scene.CreateObject("Front");
        front->AddComponent<SortingGroup>()->SetSortingOrder(1);
        AddSprite(scene, "red", {0, 0}, -100, front);
        AddSprite(scene, "blue", {0.5f, 0}, 0);
        // ...and a group at order 0 holding order 100 stays under a loose sprite at order 1.
        SceneObject* back = scene.CreateObject("Back");
        back->AddComponent<SortingGroup>()->SetSortingOrder(0);
        AddSprite(scene, "green", {5.5f, 0}, 100, back);
        AddSprite(scene, "blue", {5, 0}, 1);
        // Inside a group its members sort among themselves.
        SceneObject* inner = scene.CreateObject("Inner");
        inner->AddComponent<SortingGroup>();
        AddSprite(scene, "red", {-5, 0}, 7, inner);
        AddSprite(scene, "green", {-4.5f, 0}, 3, inner);
    });
    s.Frame();
    EXPECT_EQ(s.AtWorld(0.2f, 0), kRed);
    EXPECT_EQ(s.AtWorld(5.2f, 0), kBlue);
    EXPECT_EQ(s.AtWorld(-4.8f, 0), kRed);
}

TEST(DrawPass, WorldTransformPivotAndFlip) {
    GfxScene s(384, 216);
    s.GetApp().GetGraphics().Sprites().FromSvg(
        "flag",
        "<svg xmlns=\"http://www.w3.org/2000/svg\" viewBox=\"0 0 200 100\" "
        "data-pivot=\"0 100\"><rect width=\"100\" height=\"100\" fill=\"#ff0000\"/>"
        "<rect x=\"100\" width=\"100\" height=\"100\" fill=\"#0000ff\"/></svg>");
    s.Build([](Scene& scene) {
        // Pivot at the bottom-left corner: the flag extends right and up from its position.
        AddSprite(scene, "flag", {-6, 0});
        // Parent scale and rotation apply: turned 90 degrees, the flag points up.
        SceneObject* parent = scene.CreateObject("Parent");
        parent->SetLocalPosition({0, -2});
        parent->SetLocalRotation(90);
        parent->SetLocalScale({2, 1});
        AddSprite(scene, "flag", {0, 0}, 0, parent);
        // Flipped in x: mirrored about the pivot, so it extends to the left.
        AddSprite(scene, "flag", {6, 0})->SetFlipX(true);
    });
    s.Frame();
    EXPECT_EQ(s.AtWorld(-5.5f, 0.5f), kRed);
    EXPECT_EQ(s.AtWorld(-4.5f, 0.5f), kBlue);
    EXPECT_EQ(s.AtWorld(-6.5f, 0.5f), kBlack);
    // Local x (scaled by 2) runs along world y; local y along world -x.
    EXPECT_EQ(s.AtWorld(-0.5f, -1), kRed);
    EXPECT_EQ(s.AtWorld(-0.5f, 1), kBlue);
    EXPECT_EQ(s.AtWorld(0.5f, 1), kBlack);
    EXPECT_EQ(s.AtWorld(5.5f, 0.5f), kRed);
    EXPECT_EQ(s.AtWorld(4.5f, 0.5f), kBlue);
}

TEST(DrawPass, ColourDisabledRenderersAndInactiveObjects) {
    GfxScene s;
    SpriteRenderer* tinted = nullptr;
    SpriteRenderer* disabled = nullptr;
    SceneObject* hidden = nullptr;
    s.Build([&](Scene& scene) {
        tinted = AddSprite(scene, "green", {-4, 0});
        tinted->SetColor({1, 0.5f, 1, 0.5f});
        disabled = AddSprite(scene, "red", {0, 0});
        disabled->SetEnabled(false);
        hidden = AddSprite(scene, "red", {4, 0})->Object();
        hidden->SetActive(false);
    });
    s.Frame();
    Rgb half = s.AtWorld(-4, 0);
    EXPECT_EQ(half.r, 0);
    EXPECT_NEAR(half.g, 64, 2);  // 255 x 0.5 x alpha 0.5 over black
    EXPECT_EQ(s.AtWorld(0, 0), kBlack);
    EXPECT_EQ(s.AtWorld(4, 0), kBlack);
    disabled->SetEnabled(true);
    hidden->SetActive(true);
    s.Frame();
    EXPECT_EQ(s.AtWorld(0, 0), kRed);
    EXPECT_EQ(s.AtWorld(4, 0), kRed);
}

TEST(Camera, CullingMaskOverlayAndDepthOrder) {
    GfxScene s;
    Camera* top = nullptr;
    s.Build(
        [&](Scene& scene) {
            // A background camera draws nothing and clears to blue under everything.
            auto* background = scene.CreateObject("Background")->AddComponent<Camera>();
            background->SetDepth(-2147483648.0f);
            background->SetBackgroundColor({0, 0, 1, 1});
            background->SetCullingMask(0);
            top = scene.CreateObject("Main")->AddComponent<Camera>();
            top->SetClearFlags(CameraClearFlags::Nothing);
            top->SetCullingMask(~(1u << 3));
            AddSprite(scene, "red", {-3, 0});
            AddSprite(scene, "green", {3, 0})->Object()->SetLayer(3);
        },
        /*camera=*/false);
    s.Frame();
    EXPECT_EQ(s.AtWorld(-3, 0), kRed);
    EXPECT_EQ(s.AtWorld(3, 0), kBlue);  // culled: the background shows
    top->SetOverlayColor({0, 0, 0, 0.5f});
    s.Frame();
    EXPECT_NEAR(s.AtWorld(-3, 0).r, 128, 2);
    EXPECT_NEAR(s.AtWorld(3, 0).b, 128, 2);
}

TEST(Camera, LetterboxedViewportOnATallScreen) {
    // 1080 x 1920: the 16:9 view becomes a centred band (x 0, width 1, height b, y (1 - b) / 2).
    GfxScene s(1080, 1920);
    Camera* camera = nullptr;
    s.Build(
        [&](Scene& scene) {
            auto* background = scene.CreateObject("Background")->AddComponent<Camera>();
            background->SetDepth(-2147483648.0f);
            background->SetCullingMask(0);
            camera = scene.CreateObject("Main")->AddComponent<Camera>();
            const float b = (1080.0f / 1920.0f) / 1.7777778f;
            camera->SetViewportRect({0, (1 - b) / 2, 1, b});
            camera->SetBackgroundColor({0, 1, 0, 1});
            AddSprite(scene, "red", {9, 0});  // near the right end of the 19.2-unit-wide view
            SceneObject* canvas = scene.CreateObject("Canvas");
            canvas->AddComponent<Canvas>();
            // 200 reference pixels below the centre, on the canvas, 100 reference pixels wide.
            AddSprite(scene, "blue", {0, -200}, 0, canvas)->Object()->SetLocalScale({0.5f, 0.5f});
        },
        /*camera=*/false);
    s.Frame();
    const Rect vp = camera->PixelViewport(1080, 1920);
    EXPECT_FLOAT_EQ(vp.x, 0);
    EXPECT_FLOAT_EQ(vp.width, 1080);
    EXPECT_NEAR(vp.height, 607.5f, 1);  // whole pixels
    EXPECT_NEAR(vp.y, (1920 - 607.5f) / 2, 1);
    EXPECT_EQ(s.At(540, 300), kBlack);   // bar above
    EXPECT_EQ(s.At(540, 1700), kBlack);  // bar below
    EXPECT_EQ(s.At(200, 960), kGreen);   // the band
    // 56.25 pixels per unit: the square at x = 9 spans 990 to 1102 (cut at the edge).
    EXPECT_EQ(s.At(1000, 960), kRed);
    EXPECT_EQ(s.At(980, 960), kGreen);
    // The canvas scales with the band: 200 reference pixels are 200 x 607.5 / 1080 = 112.5.
    EXPECT_EQ(s.At(540, 960 + 112), kBlue);
    EXPECT_EQ(s.At(540, 960 + 112 - 40), kGreen);
}

TEST(Camera, RotatedCameraTurnsTheView) {
    GfxScene s;
    SceneObject* cameraObject = nullptr;
    s.Build([&](Scene& scene) {
        AddSprite(scene, "red", {5, 3});
        cameraObject = scene.Find("Camera");
    });
    s.Frame();
    EXPECT_EQ(s.AtWorld(5, 3), kRed);
    cameraObject->SetLocalRotation(180);  // upside down: world (5, 3) shows where (-5, -3) was
    s.Frame();
    EXPECT_EQ(s.AtWorld(5, 3), kBlack);
    EXPECT_EQ(s.AtWorld(-5, -3), kRed);
    cameraObject->SetLocalRotation(90);
    cameraObject->SetLocalPosition({1, 0});
    s.Frame();
    // Turned a quarter turn counter-clockwise at (1, 0), the camera sees the world turned the
    // other way: (5, 3), 4 right and 3 up of it, shows 3 right and 4 down of the centre.
    EXPECT_EQ(s.AtWorld(3, -4), kRed);
    auto* camera = cameraObject->GetComponent<Camera>();
    Vec2 p = camera->WorldToScreenPoint({5, 3}, 192, 108);
    Vec2 back = camera->ScreenToWorldPoint(p, 192, 108);
    EXPECT_NEAR(back.x, 5, 1e-4);
    EXPECT_NEAR(back.y, 3, 1e-4);
}

TEST(Camera, OrthographicSizeAndObjectScaleZoom) {
    GfxScene s;
    SceneObject* cameraObject = nullptr;
    s.Build([&](Scene& scene) {
        cameraObject = scene.Find("Camera");
        cameraObject->GetComponent<Camera>()->SetOrthographicSize(2.7f);  // zoom x2
        AddSprite(scene, "red", {4, 0});
    });
    s.Frame();
    EXPECT_EQ(s.AtWorld(8, 0), kRed);
    EXPECT_EQ(s.AtWorld(4, 0), kBlack);
    cameraObject->GetComponent<Camera>()->SetOrthographicSize(5.4f);
    cameraObject->SetLocalScale({0.5f, 0.5f});  // the same zoom through the object
    s.Frame();
    EXPECT_EQ(s.AtWorld(8, 0), kRed);
    EXPECT_EQ(s.AtWorld(4, 0), kBlack);
    // Pictures are drawn for the zoomed scale, not stretched.
    EXPECT_FLOAT_EQ(cameraObject->GetComponent<Camera>()->PixelsPerUnit(192, 108), 20);
}

}  // namespace
}  // namespace lumo::testing
