#include "platform/gfx/raster_cache.h"

#include "platform/gfx/gfx.h"
#include "platform/gfx/gfx_test_scene.h"
#include "platform/gfx/mask_compose.h"

#include <fmt/format.h>
#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <string>
#include <vector>

namespace lumo::testing {
namespace {

// A drawing with curves, strokes and translucency, so that pictures differ at every scale.
std::string Badge(int hue) {
    return fmt::format(
        "<svg xmlns=\"http://www.w3.org/2000/svg\" viewBox=\"0 0 300 200\">"
        "<ellipse cx=\"150\" cy=\"100\" rx=\"140\" ry=\"90\" fill=\"hsl({0},70%,50%)\" "
        "stroke=\"#202020\" stroke-width=\"9\"/>"
        "<path d=\"M40 160 Q150 {1} 260 160\" fill=\"none\" stroke=\"#ffffff\" "
        "stroke-opacity=\"0.6\" stroke-width=\"17\"/></svg>",
        hue, 20 + hue / 4);
}

const std::vector<float> kScales = {10, 13.5f, 17.25f, 25, 41};

TEST(RasterCache, BudgetDropsTheLeastRecentlyDrawnPicturesFirst) {
    SpriteLibrary library(0);
    SpriteHandle a = library.FromSvg("a", SolidSvg("#ff0000"));
    SpriteHandle b = library.FromSvg("b", SolidSvg("#00ff00"));
    // 2 x 2 units: 20, 40 and 80 pixels a side, 4 bytes a pixel.
    a->RasterAt(10, 1);
    a->RasterAt(20, 2);
    a->RasterAt(40, 3);
    b->RasterAt(10, 1);
    RasterCache& cache = library.Cache();
    cache.Collect(4);
    EXPECT_EQ(cache.Bytes(), 1600u + 6400u + 25600u + 1600u);

    // Spare pictures of a sprite go before the only picture of another, oldest first.
    cache.SetBudget(30000);
    cache.Collect(10);
    EXPECT_EQ(a->RasterCount(), 1u);
    EXPECT_NE(a->Cached({40, 40}), nullptr);
    EXPECT_EQ(b->RasterCount(), 1u);
    EXPECT_EQ(cache.Bytes(), 25600u + 1600u);

    // What the last frames drew stays, even over the budget.
    b->RasterAt(10, 10);
    cache.SetBudget(1000);
    cache.Collect(11);
    EXPECT_EQ(a->RasterCount(), 0u);
    EXPECT_EQ(b->RasterCount(), 1u);
    EXPECT_EQ(cache.Bytes(), 1600u);
    EXPECT_EQ(cache.Evicted(), 3u);

    // A dropped picture is drawn again when it is needed.
    EXPECT_EQ(a->RasterAt(40, 12).width, 80);
    EXPECT_EQ(a->RasterizeCount(), 4);
}

// Pictures from the workers, waited for or taken over by the main thread, are the very
// pixels the main thread draws alone, each drawn once.
TEST(RasterCacheThreaded, WorkersDrawTheSamePicturesAsTheMainThread) {
    std::vector<std::vector<PixelBuffer>> expected;
    {
        SpriteLibrary reference(0);
        for (int i = 0; i < 4; ++i) {
            SpriteHandle s = reference.FromSvg(fmt::format("badge{0}", i), Badge(i * 80));
            expected.emplace_back();
            for (float scale : kScales)
                expected.back().push_back(s->RasterAt(scale, 1).rgba);
        }
    }
    SpriteLibrary library(3);
    std::vector<SpriteHandle> sprites;
    for (int i = 0; i < 4; ++i)
        sprites.push_back(library.FromSvg(fmt::format("badge{0}", i), Badge(i * 80)));
    RasterCache& cache = library.Cache();
    for (const SpriteHandle& s : sprites) {
        for (float scale : kScales)
            EXPECT_TRUE(cache.Request(s, {scale, scale}, false));
    }
    EXPECT_FALSE(cache.Request(sprites[0], {10, 10}, false)) << "already queued";
    // Half of them are needed at once: queued ones are drawn here, running ones waited for.
    for (size_t i = 0; i < sprites.size(); i += 2) {
        for (size_t k = kScales.size(); k-- > 0;) {
            const SpriteRaster& r = sprites[i]->RasterAt(kScales[k], 1);
            EXPECT_EQ(r.rgba, expected[i][k]) << i << " at " << kScales[k];
        }
    }
    cache.Finish(2);
    EXPECT_EQ(cache.Pending(), 0u);
    for (size_t i = 0; i < sprites.size(); ++i) {
        EXPECT_EQ(sprites[i]->RasterCount(), kScales.size());
        EXPECT_EQ(sprites[i]->RasterizeCount(), static_cast<int>(kScales.size()));
        for (size_t k = 0; k < kScales.size(); ++k) {
            const SpriteRaster* r = sprites[i]->Cached({kScales[k], kScales[k]});
            ASSERT_NE(r, nullptr);
            EXPECT_EQ(r->rgba, expected[i][k]) << i << " at " << kScales[k];
        }
    }
}

TEST(RasterCacheThreaded, ALaterRefinementOfASpriteReplacesOnesStillQueued) {
    SpriteLibrary library(1);
    std::vector<SpriteHandle> busy;
    for (int i = 0; i < 6; ++i)
        busy.push_back(library.FromSvg(fmt::format("busy{0}", i), Badge(i * 50)));
    SpriteHandle zooming = library.FromSvg("zooming", Badge(200));
    RasterCache& cache = library.Cache();
    // The one worker has plenty queued ahead of the zoom steps.
    for (const SpriteHandle& s : busy)
        cache.Request(s, {41, 41}, false);
    for (float scale : kScales)
        cache.Request(zooming, {scale, scale}, true);
    cache.Finish(1);
    EXPECT_NE(zooming->Cached({41, 41}), nullptr) << "the last step asked for";
    EXPECT_LT(zooming->RasterizeCount(), static_cast<int>(kScales.size()));
    for (const SpriteHandle& s : busy)
        EXPECT_NE(s->Cached({41, 41}), nullptr) << "preloads are never replaced";
}

// With a size to keep, a sprite keeps its only picture up to that size over the budget (a
// stand-in for when it comes back), its spare pictures still go, and larger ones go too.
TEST(RasterCache, OnlyPicturesUpToTheKeptSizeStayOverTheBudget) {
    SpriteLibrary library(0);
    SpriteHandle a = library.FromSvg("a", SolidSvg("#ff0000"));
    SpriteHandle b = library.FromSvg("b", SolidSvg("#00ff00"));
    a->RasterAt(10, 1);  // 1600 bytes
    a->RasterAt(40, 2);  // 25600 bytes
    b->RasterAt(80, 3);  // 102400 bytes
    RasterCache& cache = library.Cache();
    cache.SetKeepLastPictureBytes(30000);
    cache.SetBudget(0);
    cache.Collect(100);
    EXPECT_EQ(a->RasterCount(), 1u) << "a spare picture goes, the last one stays";
    EXPECT_EQ(b->RasterCount(), 0u) << "over the kept size";
    EXPECT_NE(a->Cached({40, 40}), nullptr) << "the older one was the spare";
    EXPECT_EQ(cache.Bytes(), 25600u);
}

// A window frees at most so many bytes of pictures a frame; the rest go in later frames.
TEST(RasterCache, DroppingIsSpreadOverFramesWhenCapped) {
    SpriteLibrary library(0);
    std::vector<SpriteHandle> sprites;
    for (int i = 0; i < 4; ++i) {
        sprites.push_back(library.FromSvg("s" + std::to_string(i), SolidSvg("#ff0000")));
        sprites.back()->RasterAt(10, 1);  // 1600 bytes each
    }
    RasterCache& cache = library.Cache();
    cache.SetBudget(0);
    cache.SetDropPerCollect(3000);  // two pictures' worth: the second one crosses it
    cache.Collect(10);
    EXPECT_EQ(cache.Evicted(), 2u);
    EXPECT_EQ(cache.Bytes(), 3200u);
    cache.Collect(11);
    EXPECT_EQ(cache.Evicted(), 4u);
    EXPECT_EQ(cache.Bytes(), 0u);
}

// The texture of a dropped picture is handed to the next picture of its size, which fills it
// with its own pixels; only so many bytes of them are kept, the newest, and none too large.
TEST(RasterCache, ADroppedPicturesTextureServesTheNextOfItsSize) {
    GfxScene s;
    s.Build([](Scene&) {});
    Graphics& graphics = s.GetApp().GetGraphics();
    SpriteLibrary& library = graphics.Sprites();
    RasterCache& cache = library.Cache();
    cache.SetSpareTextureBytes(2000);  // one 20 x 20 texture
    SpriteHandle red = library.Get("red");
    SpriteHandle green = library.Get("green");
    SpriteHandle blue = library.Get("blue");
    graphics.TextureOf(red->RasterAt(10, 1));
    const SDL_Texture* blueTexture = graphics.TextureOf(blue->RasterAt(10, 2))->Native();
    cache.SetBudget(0);
    cache.Collect(10);
    EXPECT_EQ(red->RasterCount(), 0u);
    EXPECT_EQ(blue->RasterCount(), 0u);
    EXPECT_EQ(cache.SpareTextureBytes(), 1600u);
    // Another size finds none; the same size takes the one kept.
    EXPECT_EQ(cache.TakeSpareTexture(40, 40), nullptr);
    SpriteRaster& raster = green->RasterAt(10, 11);
    Texture* texture = graphics.TextureOf(raster);
    ASSERT_NE(texture, nullptr);
    EXPECT_EQ(texture->Native(), blueTexture) << "the newest dropped is the one kept";
    EXPECT_EQ(cache.SpareTextureBytes(), 0u);
    EXPECT_TRUE(raster.Uploaded());
    Renderer& r = *s.GetApp().GetRenderer();
    r.Clear(Color::Black());
    r.DrawTexture(*texture, {0, 0, 20, 20});
    int w = 0, h = 0;
    const std::vector<uint8_t> pixels = r.ReadPixels(&w, &h);
    EXPECT_EQ((Rgb{pixels[0], pixels[1], pixels[2]}), kGreen);

    cache.SetSpareTextureBytes(1 << 20, 1000);
    graphics.TextureOf(red->RasterAt(10, 12));
    graphics.TextureOf(blue->RasterAt(5, 12));  // 10 x 10
    cache.Collect(20);
    EXPECT_EQ(cache.SpareTextureBytes(), 400u) << "the 20 x 20 one is over the largest kept";
    EXPECT_EQ(cache.TakeSpareTexture(20, 20), nullptr);
}

// Pinned pictures are what a running scene can always draw: they stay whatever the budget,
// until the scene's pins are cleared.
TEST(RasterCache, PinnedPicturesStayOverTheBudgetUntilThePinsAreCleared) {
    SpriteLibrary library(0);
    SpriteHandle a = library.FromSvg("a", SolidSvg("#ff0000"));
    SpriteHandle b = library.FromSvg("b", SolidSvg("#00ff00"));
    a->RasterAt(10, 1);
    a->RasterAt(40, 2);
    b->RasterAt(10, 3);
    RasterCache& cache = library.Cache();
    cache.Pin(a, {40, 40});
    cache.SetBudget(0);
    cache.Collect(100);
    EXPECT_EQ(a->RasterCount(), 1u);
    EXPECT_NE(a->Cached({40, 40}), nullptr) << "pinned";
    EXPECT_EQ(b->RasterCount(), 0u);
    EXPECT_EQ(cache.Bytes(), 25600u);
    cache.ClearPins();
    cache.Collect(101);
    EXPECT_EQ(a->RasterCount(), 0u);
    EXPECT_EQ(cache.Bytes(), 0u);
}

// In a window, what objects still inactive since the scene was built will show is drawn
// while the scene loads and kept: showing them later draws nothing on the main thread.
TEST(RasterCacheThreaded, AWindowedSceneDrawsAheadWhatItsInactiveObjectsShowLater) {
    GfxScene s;
    s.GetApp().GetGraphics().SetExactRasters(false);
    SpriteRenderer* green = nullptr;
    s.Build([&](Scene& scene) {
        AddSprite(scene, "red", {-3, 0});
        green = AddSprite(scene, "green", {3, 0});
        green->Object()->SetActive(false);
    });
    s.Frame();
    RasterCache& cache = s.GetApp().GetGraphics().Sprites().Cache();
    cache.Finish(s.GetApp().Time().frameCount);
    const SpriteHandle sprite = s.GetApp().GetGraphics().Sprites().Get("green");
    ASSERT_EQ(sprite->RasterCount(), 1u) << "drawn ahead";
    EXPECT_TRUE(cache.IsPinned(*sprite, {10, 10}));
    cache.SetBudget(0);
    for (int i = 0; i < 5; ++i)
        s.Frame();
    EXPECT_EQ(sprite->RasterCount(), 1u) << "kept over the budget while the scene runs";
    green->Object()->SetActive(true);
    s.Frame();
    EXPECT_EQ(s.AtWorld(3, 0), kGreen);
    EXPECT_EQ(sprite->RasterizeCount(), 1);
}

// A picture drawn ahead and never shown has pixels but no texture yet; at another scale it
// stands in (uploaded at once) rather than the frame drawing the sprite afresh.
TEST(RasterCacheThreaded, APictureDrawnAheadStandsInBeforeItWasEverUploaded) {
    GfxScene s;
    s.GetApp().GetGraphics().SetExactRasters(false);
    SpriteRenderer* green = nullptr;
    s.Build([&](Scene& scene) {
        green = AddSprite(scene, "green", {1, 0});
        green->Object()->SetActive(false);
    });
    s.Frame();
    RasterCache& cache = s.GetApp().GetGraphics().Sprites().Cache();
    cache.Finish(s.GetApp().Time().frameCount);
    const SpriteHandle sprite = s.GetApp().GetGraphics().Sprites().Get("green");
    ASSERT_NE(sprite->Cached({10, 10}), nullptr);
    ASSERT_FALSE(sprite->Cached({10, 10})->Uploaded());
    s.GetApp().Scenes().ActiveScene()->Find("Camera")->SetLocalScale({0.5f, 0.5f});
    green->Object()->SetActive(true);
    s.Frame();
    EXPECT_EQ(s.GetApp().GetGraphics().LastFrameStats().standIns, 1);
    EXPECT_EQ(sprite->RasterizeCount(), 1) << "nothing drawn on the main thread";
    EXPECT_EQ(s.AtWorld(1, 0), kGreen);
    cache.Finish(s.GetApp().Time().frameCount);
    s.Frame();
    EXPECT_NE(sprite->Cached({20, 20}), nullptr) << "the sharper one came in";
}

// A mask's picture that is opaque all over keeps no alpha plane and masks exactly as one
// that has it.
TEST(RasterCache, AnOpaqueMaskPictureHoldsNoPixels) {
    SpriteLibrary library(0);
    SpriteHandle solid = library.FromSvg("solid", SolidSvg("#ffffff"));
    SpriteHandle dotted =
        library.FromSvg("dotted",
                        "<svg xmlns=\"http://www.w3.org/2000/svg\" viewBox=\"0 0 200 200\">"
                        "<path d=\"M20 0 H200 V200 H0 V20 H20 Z\" fill=\"#fff\"/></svg>");
    SpriteHandle red = library.FromSvg("red", SolidSvg("#ff0000"));
    const SpriteRaster& s = solid->MaskRasterAt({10, 10}, 1);
    EXPECT_TRUE(s.opaque);
    EXPECT_TRUE(s.alpha.empty());
    EXPECT_EQ(s.Bytes(), 0u);
    EXPECT_EQ(s.AlphaAt(3, 7), 255);
    const SpriteRaster& d = dotted->MaskRasterAt({10, 10}, 1);
    EXPECT_FALSE(d.opaque);
    ASSERT_EQ(d.alpha.size(), 400u);
    // The same mask as a picture that kept its alpha plane (all 255), to compare with.
    SpriteRaster plane;
    plane.width = s.width;
    plane.height = s.height;
    plane.alpha.assign(static_cast<size_t>(s.width) * static_cast<size_t>(s.height), 255);
    const SpriteRaster& source = red->RasterAt(10, 1);
    // Half off the red square's edge and turned a little; the dotted mask's clear corner
    // pixel lands off the picture, so it counts as opaque here too.
    const Affine2 toMask = Affine2::FromTRS({7.3f, -4.6f}, 11.0f, {1, 1});
    const Affine2 shifted = Affine2::FromTRS({-9.6f, 3.2f}, -4.0f, {1.3f, 0.8f});
    struct Case {
        const char* name;
        std::vector<MaskLayer> fast, reference;
    };
    const Case cases[] = {
        {"opaque alone", {{&s, toMask}}, {{&plane, toMask}}},
        {"opaque against a plane", {{&s, toMask}}, {{&d, toMask}}},
        {"two opaque", {{&s, toMask}, {&s, shifted}}, {{&plane, toMask}, {&plane, shifted}}},
        {"opaque and a plane", {{&d, shifted}, {&s, toMask}}, {{&d, shifted}, {&plane, toMask}}},
    };
    for (const Case& c : cases) {
        for (bool inside : {true, false}) {
            std::vector<uint8_t> fast, reference, coverage;
            ComposeMasked(source, c.fast, inside, true, {}, fast, coverage);
            ComposeMasked(source, c.reference, inside, true, {}, reference, coverage);
            EXPECT_EQ(fast, reference) << c.name << (inside ? ", inside" : ", outside");
        }
    }
}

// A mask's coverage, drawn alone, is the alpha of the colour picture at every width (cairo pads
// the rows of one it draws alone).
TEST(RasterCache, MaskPicturesOfAnyWidthAreTheAlphaOfTheColourOnes) {
    SpriteLibrary library(0);
    SpriteHandle badge = library.FromSvg("badge", Badge(40));
    for (float scale : {10.0f, 10.34f, 10.67f, 11.0f}) {
        SCOPED_TRACE(scale);
        std::string error;
        auto mask = badge->Rasterize({scale, scale}, &error, true);
        auto colour = badge->Rasterize({scale, scale}, &error, false);
        ASSERT_EQ(mask->width, colour->width);
        ASSERT_EQ(mask->alpha.size(), static_cast<size_t>(mask->width) * mask->height);
        size_t differ = 0;
        for (size_t i = 0; i < mask->alpha.size(); ++i)
            differ += mask->alpha[i] != colour->rgba[i * 4 + 3];
        EXPECT_EQ(differ, 0u);
    }
}

// In a window a picture is drawn no larger than 16 MB: a large sprite seen close up is drawn
// whole scale steps short of the zoom (never below the unzoomed scale); headless is exact.
TEST(RasterCache, AWindowKeepsPicturesToASizeHeadlessDrawsThemExact) {
    SpriteLibrary library(0);
    SpriteHandle big = library.FromSvg("big", SolidSvg("#ff0000", 150, 150));
    SpriteHandle huge = library.FromSvg("huge", SolidSvg("#ff0000", 400, 400));
    SpriteHandle small = library.FromSvg("small", SolidSvg("#ff0000"));
    DrawContext ctx;
    ctx.rasterBase = 10;
    ctx.pixelsPerUnit = 20;  // zoomed in twice
    const Affine2 none;
    struct Case {
        const char* name;
        const SpriteHandle& sprite;
        bool window;
        float expected;
    };
    const Case cases[] = {
        {"big, headless", big, false, 20},
        {"big, window: three steps up from 10", big, true, 10 * std::exp2(3.0f / 8.0f)},
        {"small, window", small, true, 20},
        {"huge, window: not below the unzoomed scale", huge, true, 10},
    };
    for (const Case& c : cases) {
        ctx.windowCap = c.window;
        const Vec2 ppu = ctx.PictureScaleFor(*c.sprite, none);
        EXPECT_NEAR(ppu.x, c.expected, 1e-3f) << c.name;
        EXPECT_EQ(ppu.x, ppu.y) << c.name;
    }
    ctx.windowCap = true;
    const Vec2 ppu = ctx.PictureScaleFor(*big, none);
    EXPECT_LE(4.0 * std::ceil(150 * ppu.x) * std::ceil(150 * ppu.y), 16.0 * 1024 * 1024);
}

// A bounded wait gives up while a worker still draws, takes in what came, and says when
// nothing is left (a new scene is held back a frame at a time this way).
TEST(RasterCacheThreaded, FinishWithinStopsWaitingAndSaysWhetherAllCameIn) {
    SpriteLibrary library(1);
    SpriteHandle small = library.FromSvg("small", Badge(10));
    SpriteHandle large = library.FromSvg("large", Badge(90));
    RasterCache& cache = library.Cache();
    EXPECT_TRUE(cache.FinishWithin(1, std::chrono::milliseconds(0))) << "nothing asked for";
    ASSERT_TRUE(cache.Request(small, {10, 10}, false));
    ASSERT_TRUE(cache.Request(large, {2000, 2000}, false));  // 6000 x 4000 pixels
    EXPECT_FALSE(cache.FinishWithin(1, std::chrono::milliseconds(0)));
    EXPECT_TRUE(cache.FinishWithin(2, std::chrono::seconds(60)));
    EXPECT_EQ(cache.Pending(), 0u);
    EXPECT_NE(small->Cached({10, 10}), nullptr);
    EXPECT_NE(large->Cached({2000, 2000}), nullptr);
}

// In a window, a camera zoom draws the picture it has, scaled, and takes the sharper one in
// when a worker has drawn it; headless, the zoomed frame is exact at once.
TEST(RasterCacheThreaded, ZoomDrawsAStandInUntilTheSharperPictureArrives) {
    for (bool exact : {false, true}) {
        SCOPED_TRACE(exact ? "exact" : "windowed");
        GfxScene s;
        SceneObject* camera = nullptr;
        SpriteRenderer* red = nullptr;
        s.GetApp().GetGraphics().SetExactRasters(exact);
        s.Build([&](Scene& scene) {
            camera = scene.Find("Camera");
            red = AddSprite(scene, "red", {0, 0});
        });
        s.Frame();
        const Sprite& sprite = *red->GetSprite();
        EXPECT_EQ(sprite.RasterCount(), 1u);
        camera->SetLocalScale({0.5f, 0.5f});
        s.Frame();
        const GraphicsStats& stats = s.GetApp().GetGraphics().LastFrameStats();
        EXPECT_EQ(stats.standIns, exact ? 0 : 1);
        EXPECT_EQ(s.AtWorld(1.9f, 0), kRed);
        EXPECT_EQ(s.AtWorld(2.1f, 0), kBlack);
        EXPECT_EQ(sprite.Cached({20, 20}) != nullptr, exact);
        s.GetApp().GetGraphics().Sprites().Cache().Finish(s.GetApp().Time().frameCount);
        s.Frame();
        EXPECT_EQ(s.GetApp().GetGraphics().LastFrameStats().standIns, 0);
        EXPECT_NE(sprite.Cached({20, 20}), nullptr);
        EXPECT_EQ(s.AtWorld(1.9f, 0), kRed);
        EXPECT_EQ(sprite.RasterizeCount(), 2);
    }
}

// While a camera zooms, a sharper stand-in or one a step short of the zoom is drawn scaled and
// no picture is drawn for every step; one that would look soft is refined, one picture at a
// time; once the zoom settles, the exact picture comes in.
TEST(RasterCacheThreaded, AZoomRefinesWhereAStandInLooksSoftAndOnceItSettles) {
    struct Case {
        const char* name;
        float toScale;  // the camera object's scale the zoom ends at (1: unzoomed)
        int mostWhileZooming;
    };
    const Case cases[] = {
        {"zooming out: the sharper picture stands in throughout", 2.0f, 0},
        // 10 to 20 pixels a unit is 8 steps; a refinement whenever it falls three short.
        {"zooming in: refined whenever the stand-in falls behind", 0.5f, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        GfxScene s;
        s.GetApp().GetGraphics().SetExactRasters(false);
        SceneObject* camera = nullptr;
        SpriteRenderer* red = nullptr;
        s.Build([&](Scene& scene) {
            camera = scene.Find("Camera");
            red = AddSprite(scene, "red", {0, 0});
        });
        RasterCache& cache = s.GetApp().GetGraphics().Sprites().Cache();
        auto frame = [&] {
            s.Frame();
            // Workers as quick as the test wants: every picture asked for is in by the next.
            cache.Finish(s.GetApp().Time().frameCount);
        };
        frame();
        const Sprite& sprite = *red->GetSprite();
        ASSERT_EQ(sprite.RasterizeCount(), 1);
        constexpr int kZoomFrames = 24;
        for (int i = 1; i <= kZoomFrames; ++i) {
            const float t = static_cast<float>(i) / kZoomFrames;
            const float scale = std::exp2(std::log2(c.toScale) * t);
            camera->SetLocalScale({scale, scale});
            frame();
            EXPECT_EQ(s.AtWorld(0, 0), kRed) << "frame " << i;
        }
        EXPECT_LE(sprite.RasterizeCount() - 1, c.mostWhileZooming);
        const float settled = 10.0f / c.toScale;
        EXPECT_EQ(sprite.Cached({settled, settled}), nullptr) << "not refined mid-zoom";
        for (int i = 0; i < 12; ++i)
            frame();
        const SpriteRaster* exact = sprite.Cached({settled, settled});
        ASSERT_NE(exact, nullptr) << "refined once the zoom settled";
        EXPECT_TRUE(exact->Uploaded());
        EXPECT_EQ(s.GetApp().GetGraphics().LastFrameStats().standIns, 0);
        EXPECT_EQ(s.AtWorld(0.9f * 1.0f / c.toScale, 0), kRed);
    }
}

// The driver clears a new texture whole as it makes it: pictures that have a stand-in get new
// textures of at most 2 MB a frame, or one larger one, and all of them get there.
TEST(RasterCacheThreaded, PicturesWithStandInsMakeOneLargeTextureAFrame) {
    GfxScene s;
    Graphics& graphics = s.GetApp().GetGraphics();
    graphics.SetExactRasters(false);
    // At 20 pixels a unit: 400 x 400 (0.6 MB, leaving the frame room to upload more) and
    // 800 x 800 (2.4 MB).
    graphics.Sprites().FromSvg("big red", SolidSvg("#ff0000", 20, 20));
    graphics.Sprites().FromSvg("big green", SolidSvg("#00ff00", 40, 40));
    SceneObject* camera = nullptr;
    SpriteRenderer* red = nullptr;
    SpriteRenderer* green = nullptr;
    s.Build([&](Scene& scene) {
        camera = scene.Find("Camera");
        red = AddSprite(scene, "big red", {-10, 0});
        green = AddSprite(scene, "big green", {20, 0}, 1);
    });
    RasterCache& cache = graphics.Sprites().Cache();
    s.Frame();
    camera->SetLocalScale({0.5f, 0.5f});
    s.Frame();
    cache.Finish(s.GetApp().Time().frameCount);
    const Sprite& a = *red->GetSprite();
    const Sprite& b = *green->GetSprite();
    ASSERT_NE(a.Cached({20, 20}), nullptr);
    ASSERT_NE(b.Cached({20, 20}), nullptr);
    int frames = 0;
    while (!(a.Cached({20, 20})->Uploaded() && b.Cached({20, 20})->Uploaded()) && frames < 40) {
        s.Frame();
        ++frames;
        EXPECT_LE(graphics.LastFrameStats().newTextures, 1) << "frame " << frames;
        EXPECT_EQ(s.AtWorld(-0.5f, 0), kRed);
        EXPECT_EQ(s.AtWorld(0.5f, 0), kGreen);
    }
    EXPECT_TRUE(a.Cached({20, 20})->Uploaded());
    EXPECT_TRUE(b.Cached({20, 20})->Uploaded());
    EXPECT_GE(frames, 4) << "3 MB in all, 1 MB a frame";
}

// While a new scene is held back for a picture still being drawn, the pictures that are in are
// uploaded, so its first frame does not upload them all at once; a masked sprite's picture
// keeps its pixels.
TEST(RasterCacheThreaded, AHeldBackSceneUploadsThePicturesThatAreIn) {
    GfxScene s(1920, 1080);  // 100 pixels a unit
    Graphics& graphics = s.GetApp().GetGraphics();
    graphics.SetExactRasters(false);
    // Many translucent circles over 2000 x 1000 pixels: slow to draw.
    std::string slow = "<svg xmlns=\"http://www.w3.org/2000/svg\" viewBox=\"0 0 2000 1000\">";
    for (int i = 0; i < 400; ++i)
        slow += fmt::format(
            "<circle cx=\"{0}\" cy=\"{1}\" r=\"{2}\" fill=\"hsl({3},60%,50%)\" "
            "fill-opacity=\"0.3\"/>",
            (i * 37) % 2000, (i * 53) % 1000, 200 + i % 300, i % 360);
    slow += "</svg>";
    graphics.Sprites().FromSvg("slow", slow);
    SpriteRenderer* red = nullptr;
    SpriteRenderer* green = nullptr;
    s.Build([&](Scene& scene) {
        AddSprite(scene, "slow", {0, 0}, -1);
        red = AddSprite(scene, "red", {-3, 0});
        green = AddSprite(scene, "green", {3, 0});
        green->SetMaskInteraction(SpriteMaskInteraction::VisibleOutsideMask);
    });
    s.Frame();
    if (!graphics.LastFrameStats().held) GTEST_SKIP() << "the slow picture was drawn at once";
    const SpriteRaster* r = red->GetSprite()->Cached({100, 100});
    const SpriteRaster* g = green->GetSprite()->Cached({100, 100});
    ASSERT_NE(r, nullptr);
    ASSERT_NE(g, nullptr);
    EXPECT_TRUE(r->Uploaded());
    EXPECT_FALSE(r->HasPixels());
    EXPECT_FALSE(g->Uploaded());
    EXPECT_TRUE(g->HasPixels());
}

// A picture drawn plain keeps only its texture; when a mask later covers its sprite, its
// pixels are drawn again and the masked picture is the one an always-masked sprite shows.
TEST(RasterCache, APictureKeptAsATextureCanBeMaskedLater) {
    auto build = [](GfxScene& s, SpriteRenderer** red) {
        s.Build([&](Scene& scene) {
            *red = AddSprite(scene, "red", {0, 0});
            SceneObject* m = scene.CreateObject("Mask");
            m->SetLocalPosition({0.5f, 0});
            m->AddComponent<SpriteMask>("mask");
        });
    };
    GfxScene later;
    SpriteRenderer* red = nullptr;
    later.GetApp().GetGraphics().SetExactRasters(false);
    build(later, &red);
    later.Frame();
    const SpriteRaster* plain = red->GetSprite()->Cached({10, 10});
    ASSERT_NE(plain, nullptr);
    EXPECT_TRUE(plain->Uploaded());
    EXPECT_FALSE(plain->HasPixels());
    red->SetMaskInteraction(SpriteMaskInteraction::VisibleInsideMask);
    later.Frame();

    GfxScene always;
    SpriteRenderer* red2 = nullptr;
    build(always, &red2);
    red2->SetMaskInteraction(SpriteMaskInteraction::VisibleInsideMask);
    always.Frame();
    for (float x = -1.2f; x <= 1.2f; x += 0.1f) {
        EXPECT_EQ(later.AtWorld(x, 0), always.AtWorld(x, 0)) << "at " << x;
    }
    EXPECT_EQ(later.AtWorld(0.5f, 0), kRed);
    EXPECT_EQ(later.AtWorld(-0.5f, 0), kBlack);
}

}  // namespace
}  // namespace lumo::testing
