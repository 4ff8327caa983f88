/*
 * Checks how a camera viewport is fitted to a 16:9 picture, first as plain arithmetic and then
 * inside a headless app. The arithmetic test calls ViewportFor directly, while the app tests build
 * a LetterboxApp, boot it, run a frame and read back what was done to the cameras. One app test
 * follows the result down to rendered pixels and across a scene change; the other feeds sizes
 * straight to Fit. Scenes and the enforcer must be registered before Boot, because the first
 * scene's camera is expected to be fitted one frame later.
 */
#include "scenes/startup/aspect_ratio_enforcer.h"

#include "platform/app/app.h"
#include "platform/gfx/camera.h"
#include "platform/gfx/graphics.h"
#include "platform/log/log.h"
#include "platform/render/renderer.h"
#include "support/test_support.h"

#include <gtest/gtest.h>

#include <memory>

namespace lumo {
namespace {

// Compares within an absolute 1e-4, because the fitted values come from float division and need
// not be bit-equal to the table. The label goes into each message, since a failure reports a line
// in this helper and not the caller's.
void ExpectViewport(const Rect& got, const Rect& want, const char* what) {
    EXPECT_NEAR(got.x, want.x, 1e-4) << what;
    EXPECT_NEAR(got.y, want.y, 1e-4) << what;
    EXPECT_NEAR(got.width, want.width, 1e-4) << what;
    EXPECT_NEAR(got.height, want.height, 1e-4) << what;
}

TEST(AspectRatioEnforcer, ViewportKeepsSixteenByNineWholeAndCentred) {
    struct Row {
        const char* screen;
        float w, h;
        Rect viewport;
    };
    // 1080 / 1920 is 0.5625, and divided by 1.7777778 that gives about 0.3164 of the height. The
    // bars above and below then take about 0.3418 each.
    const float tall = (1080.0f / 1920.0f) / 1.7777778f;  // about a third
    // A narrow screen loses height and a wide one loses width. 1024x768 has aspect 1.3333, which
    // is 0.75 of 16:9, so the height is 0.75 and the left-over 0.25 is split into y = 0.125.
    // 2560x1080 is 1.3333 times too wide, so the width is 1 / 1.3333 = 0.75 and x is 0.125.
    for (const Row& r : {
             Row{"1920x1080", 1920, 1080, {0, 0, 1, 1}},
             Row{"3840x2160", 3840, 2160, {0, 0, 1, 1}},
             Row{"1024x768", 1024, 768, {0, 0.125f, 1, 0.75f}},
             Row{"1920x1200", 1920, 1200, {0, 0.05f, 1, 0.9f}},
             Row{"1080x1920", 1080, 1920, {0, (1 - tall) / 2, 1, tall}},
             Row{"2560x1080", 2560, 1080, {0.125f, 0, 0.75f, 1}},
             Row{"3440x1440", 3440, 1440, {(1 - 1 / 1.34375f) / 2, 0, 1 / 1.34375f, 1}},
         }) {
        const Rect vp = AspectRatioEnforcer::ViewportFor(r.w, r.h);
        ExpectViewport(vp, r.viewport, r.screen);
        // The picture inside is 16:9 in pixels.
        EXPECT_NEAR((vp.width * r.w) / (vp.height * r.h), 16.0 / 9.0, 1e-3) << r.screen;
    }
}

// A headless app with the enforcer registered, on a screen of the given size.
struct LetterboxApp {
    // Declared before the app so that it is destroyed after it: the app is given this directory's
    // path as its data directory.
    test::TempDir dir;
    std::unique_ptr<App> app;

    // Prepares the app but does not boot it, so that each test can assert on Boot itself.
    LetterboxApp(int width, int height) {
        AppOptions o;
        o.headless = true;
        o.virtualTime = true;
        o.dataDir = dir.Path().string();
        o.width = width;
        o.height = height;
        app = std::make_unique<App>(o);
        AspectRatioEnforcer::Register(*app);
        // Opaque red makes the picture easy to tell from the bars: the red channel is 255 inside
        // and 0 outside.
        app->Scenes().Register("One", [](Scene& scene) {
            auto* camera = scene.CreateObject("Main Camera")->AddComponent<Camera>();
            camera->SetBackgroundColor({1, 0, 0, 1});
        });
        // The inactive spare camera is there to show that fitting does not skip cameras on
        // disabled objects.
        app->Scenes().Register("Two", [](Scene& scene) {
            scene.CreateObject("Main Camera")->AddComponent<Camera>();
            SceneObject* spare = scene.CreateObject("Spare Camera");
            spare->AddComponent<Camera>();
            spare->SetActive(false);
        });
        app->SetFirstScene("One");
    }
    // The destructor body runs before the members are destroyed, so the app shuts down while its
    // data directory object still exists.
    ~LetterboxApp() { app->Shutdown(); }
    // Searches all scenes and passes true to take in inactive objects, so a duplicate would be
    // counted wherever it was created.
    int BackgroundCameras() const {
        int n = 0;
        for (Scene* s : app->Scenes().AllScenes()) {
            for (Camera* c : s->FindComponents<Camera>(true)) {
                if (c->Object()->Name() == AspectRatioEnforcer::kBackgroundCameraName) ++n;
            }
        }
        return n;
    }
};

TEST(AspectRatioEnforcer, EverySceneCameraIsFittedAndOneBackgroundCameraFillsTheBars) {
    LetterboxApp t(1024, 768);
    ASSERT_TRUE(t.app->Boot());
    t.app->RunFrame();

    auto* main = t.app->Scenes().ActiveScene()->FindComponent<Camera>();
    ASSERT_NE(main, nullptr);
    EXPECT_NE(main->Object()->GetComponent<AspectRatioEnforcer>(), nullptr);
    ExpectViewport(main->ViewportRect(), {0, 0.125f, 1, 0.75f}, "first scene");

    SceneObject* bg = t.app->Scenes().Persistent().Find(AspectRatioEnforcer::kBackgroundCameraName);
    ASSERT_NE(bg, nullptr) << "persistent background camera";
    auto* camera = bg->GetComponent<Camera>();
    ASSERT_NE(camera, nullptr);
    // This is -2^31, a power of two that a float holds exactly, so an exact comparison is fine.
    EXPECT_EQ(camera->Depth(), -2147483648.0f);
    EXPECT_EQ(camera->ClearFlags(), CameraClearFlags::SolidColor);
    EXPECT_EQ(camera->BackgroundColor(), (Color{0, 0, 0, 1}));
    EXPECT_EQ(camera->CullingMask(), 0u);
    // Fitting this camera would shrink it to the picture area and leave the bars uncleared.
    EXPECT_EQ(bg->GetComponent<AspectRatioEnforcer>(), nullptr) << "it covers the whole screen";
    ExpectViewport(camera->ViewportRect(), {0, 0, 1, 1}, "background");

    // The picture: black bars above and below, the camera's red between them.
    int w = 0, h = 0;
    t.app->GetGraphics().Draw();
    auto pixels = t.app->GetScreen().GetRenderer()->ReadPixels(&w, &h);
    ASSERT_EQ(w, 1024);
    ASSERT_EQ(h, 768);
    // Four bytes per pixel with red first. The cast comes before the multiplication so that the
    // index is computed in size_t: pixel (0, 96) starts at 96 * 1024 * 4 = 393216.
    auto at = [&](int x, int y) { return &pixels[(static_cast<size_t>(y) * w + x) * 4]; };
    // 0.125 * 768 = 96, so the picture covers rows 96 to 671 and rows 95 and 672 are the innermost
    // bar rows. The sampled rows are symmetric, so the check holds whichever end rows are counted
    // from.
    for (int y : {0, 95, 672, 767}) {
        EXPECT_EQ(at(512, y)[0], 0) << "bar row " << y;
    }
    for (int y : {96, 384, 671}) {
        EXPECT_EQ(at(0, y)[0], 255) << "picture row " << y;
        EXPECT_EQ(at(1023, y)[0], 255) << "picture row " << y;
    }

    // The next scene's cameras, inactive ones too, are fitted; the background camera stays one.
    t.app->Scenes().LoadScene("Two");
    t.app->RunFrame();
    t.app->RunFrame();
    ASSERT_EQ(t.app->Scenes().ActiveSceneName(), "Two");
    for (Camera* c : t.app->Scenes().ActiveScene()->FindComponents<Camera>(true)) {
        EXPECT_NE(c->Object()->GetComponent<AspectRatioEnforcer>(), nullptr) << c->Object()->Name();
    }
    ExpectViewport(t.app->Scenes().ActiveScene()->FindComponent<Camera>()->ViewportRect(),
                   {0, 0.125f, 1, 0.75f}, "second scene");
    EXPECT_EQ(t.BackgroundCameras(), 1);
    // Repeats the start-up hook by hand; it has to notice the existing background camera instead
    // of adding a second one.
    AspectRatioEnforcer::RuntimeInitializeOnLoad(*t.app);
    EXPECT_EQ(t.BackgroundCameras(), 1) << "created once";
}

TEST(AspectRatioEnforcer, RefitsWhenTheScreenChangesSize) {
    LetterboxApp t(1920, 1080);
    ASSERT_TRUE(t.app->Boot());
    t.app->RunFrame();
    auto* main = t.app->Scenes().ActiveScene()->FindComponent<Camera>();
    auto* enforcer = main->Object()->GetComponent<AspectRatioEnforcer>();
    ASSERT_NE(enforcer, nullptr);
    ExpectViewport(main->ViewportRect(), {0, 0, 1, 1}, "16:9");

    // Sizes are passed in directly and no frame runs between the calls, so every viewport change
    // from here on comes from Fit or from the test itself.
    enforcer->Fit(1024, 768);  // the window was resized
    ExpectViewport(main->ViewportRect(), {0, 0.125f, 1, 0.75f}, "4:3");
    enforcer->Fit(2560, 1080);
    ExpectViewport(main->ViewportRect(), {0.125f, 0, 0.75f, 1}, "wide");

    // At an unchanged size the viewport is left as it is.
    main->SetViewportRect({0, 0, 0.5f, 0.5f});
    // The hand-set rectangle is a marker: a refit would put back x = 0.125 and width 0.75, so its
    // survival shows that Fit did nothing.
    enforcer->Fit(2560, 1080);
    ExpectViewport(main->ViewportRect(), {0, 0, 0.5f, 0.5f}, "same size");
    // A minimised window (no size) changes nothing either; the next real size refits.
    enforcer->Fit(0, 0);
    ExpectViewport(main->ViewportRect(), {0, 0, 0.5f, 0.5f}, "minimised");
    enforcer->Fit(1920, 1080);
    ExpectViewport(main->ViewportRect(), {0, 0, 1, 1}, "back to 16:9");
}

}  // namespace
}  // namespace lumo
