// Sprites from SVG: the art convention (viewBox units, pivot), rasterisation at scale steps, the
// per-scale cache, and the placeholder for missing or broken drawings.

#include "platform/gfx/gfx.h"
#include "platform/gfx/svg_document.h"
#include "platform/log/log.h"
#include "support/test_support.h"

#include <gtest/gtest.h>

namespace lumo {
namespace {

constexpr const char* kArrow =
    "<?xml version=\"1.0\"?>\n<!-- a comment with <svg inside -->\n"
    "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"9999\" height=\"1\" viewBox=\"0 0 300 120\""
    " data-pivot=\"18 60\"><rect x=\"0\" y=\"0\" width=\"150\" height=\"120\" fill=\"#ff0000\"/>"
    "</svg>";

TEST(SvgPivot, ReadFromTheRootElementOnly) {
    struct Case {
        const char* svg;
        bool found;
        Vec2 pivot;
    };
    const Case cases[] = {
        {"<svg viewBox='0 0 10 10' data-pivot='3 4'/>", true, {3, 4}},
        {"<svg viewBox=\"0 0 10 10\" data-pivot=\" 2.5, 7 \">", true, {2.5f, 7}},
        {"<svg viewBox=\"0 0 10 10\"><g data-pivot=\"1 1\"/></svg>", false, {}},
        {"<svg viewBox=\"0 0 10 10\" xdata-pivot=\"1 1\">", false, {}},
        {"<svg data-pivot=\"1\">", false, {}},
        {"<svg data-pivot=\"1 2 3\">", false, {}},
        {"<svg title='a > b' data-pivot='5 6'>", true, {5, 6}},
    };
    for (const Case& c : cases) {
        auto pivot = ReadSvgPivot(c.svg);
        ASSERT_EQ(pivot.has_value(), c.found) << c.svg;
        if (c.found) {
            EXPECT_FLOAT_EQ(pivot->x, c.pivot.x) << c.svg;
            EXPECT_FLOAT_EQ(pivot->y, c.pivot.y) << c.svg;
        }
    }
}

TEST(Sprite, ViewBoxUnitsAndPivotFollowTheArtConvention) {
    SpriteLibrary library;
    SpriteHandle arrow = library.FromSvg("arrow", kArrow);
    ASSERT_TRUE(arrow);
    EXPECT_FALSE(arrow->IsPlaceholder());
    // 100 user units are one world unit; width and height attributes are ignored.
    EXPECT_FLOAT_EQ(arrow->Size().x, 3.0f);
    EXPECT_FLOAT_EQ(arrow->Size().y, 1.2f);
    EXPECT_FLOAT_EQ(arrow->Pivot().x, 0.18f);
    EXPECT_FLOAT_EQ(arrow->Pivot().y, 0.6f);
    // Without data-pivot the pivot is the centre.
    SpriteHandle plain = library.FromSvg("plain", "<svg viewBox=\"0 0 50 80\"/>");
    EXPECT_FLOAT_EQ(plain->Pivot().x, 0.25f);
    EXPECT_FLOAT_EQ(plain->Pivot().y, 0.4f);
}

TEST(Sprite, RasterisedAtTheScaleAskedAndCachedPerScale) {
    SpriteLibrary library;
    SpriteHandle arrow = library.FromSvg("arrow", kArrow);
    SpriteRaster& at100 = arrow->RasterAt(100.0f, 1);
    EXPECT_EQ(at100.width, 300);
    EXPECT_EQ(at100.height, 120);
    // The left half is red, the right half empty (straight alpha).
    const uint8_t* left = &at100.rgba[(60 * 300 + 10) * 4];
    EXPECT_EQ(left[0], 255);
    EXPECT_EQ(left[3], 255);
    EXPECT_EQ(at100.AlphaAt(200, 60), 0);
    SpriteRaster& again = arrow->RasterAt(100, 2);
    EXPECT_EQ(&again, &at100);
    SpriteRaster& at50 = arrow->RasterAt(50, 3);
    EXPECT_EQ(at50.width, 150);
    EXPECT_EQ(arrow->RasterizeCount(), 2);
    EXPECT_EQ(arrow->RasterCount(), 2u);
    // Pictures unused since a frame go, except the newest.
    arrow->Trim(3);
    EXPECT_EQ(arrow->RasterCount(), 1u);
    EXPECT_EQ(arrow->RasterAt(50, 4).width, 150);
    EXPECT_EQ(arrow->RasterizeCount(), 2);
}

TEST(Sprite, StretchedPicturesAreDrawnStretched) {
    SpriteLibrary library;
    SpriteHandle arrow = library.FromSvg("arrow", kArrow);
    SpriteRaster& wide = arrow->RasterAt(Vec2{200, 100}, 1);
    EXPECT_EQ(wide.width, 600);
    EXPECT_EQ(wide.height, 120);
    // The red half is still exactly half of the picture.
    EXPECT_EQ(wide.AlphaAt(290, 60), 255);
    EXPECT_EQ(wide.AlphaAt(310, 60), 0);
}

TEST(Sprite, ScaleStepsAreExactAtTheBaseAndCoarseWhileZooming) {
    EXPECT_FLOAT_EQ(QuantizeScale(100, 100), 100);
    EXPECT_FLOAT_EQ(QuantizeScale(56.25f, 56.25f), 56.25f);
    // Steps of an eighth of an octave, at or above what is asked.
    const float step = 100 * std::exp2(1.0f / 8);
    EXPECT_FLOAT_EQ(QuantizeScale(100, 100.5f), step);
    EXPECT_FLOAT_EQ(QuantizeScale(100, step - 0.01f), step);
    EXPECT_FLOAT_EQ(QuantizeScale(100, 50), 50);
    EXPECT_GE(QuantizeScale(100, 77), 77);
    // A slow zoom from 1x to 1.5x meets only a handful of steps.
    int changes = 0;
    float last = 0;
    for (float zoom = 1; zoom <= 1.5f; zoom += 0.001f) {
        float q = QuantizeScale(100, 100 * zoom);
        if (q != last) ++changes, last = q;
    }
    EXPECT_LE(changes, 6);
}

TEST(Sprite, MissingFileGivesThePlaceholderAndOneErrorLine) {
    test::TempDir dir;
    SpriteLibrary library;
    library.AddSearchRoot(dir.Path());
    log::Capture capture;
    SpriteHandle missing = library.Get("nail_bent_early");
    ASSERT_TRUE(missing);
    EXPECT_TRUE(missing->IsPlaceholder());
    EXPECT_EQ(missing->Name(), "nail_bent_early");
    SpriteHandle again = library.Get("nail_bent_early");
    EXPECT_EQ(again, missing);
    auto errors = capture.Records();
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_EQ(errors[0].level, log::Level::Error);
    EXPECT_NE(errors[0].message.find("nail_bent_early"), std::string::npos);
    // The placeholder is a visible magenta box, a world unit across.
    SpriteRaster& raster = missing->RasterAt(100, 1);
    EXPECT_EQ(raster.width, 100);
    const uint8_t* centreish = &raster.rgba[(30 * 100 + 50) * 4];
    EXPECT_EQ(centreish[0], 255);
    EXPECT_EQ(centreish[1], 0);
    EXPECT_EQ(centreish[2], 255);
}

TEST(Sprite, BrokenFilesGiveThePlaceholderAndOneErrorLineEach) {
    test::TempDir dir;
    dir.Write("group/broken.svg", "<svg viewBox=\"0 0 10 10\"><rect</svg>");
    dir.Write("group/not_svg.svg", "<html><body/></html>");
    dir.Write("group/no_viewbox.svg", "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"10\"/>");
    dir.Write("other/good.svg",
              "<svg xmlns=\"http://www.w3.org/2000/svg\" viewBox=\"0 0 10 10\"/>");
    SpriteLibrary library;
    library.AddSearchRoot(dir.Path());
    for (const char* name : {"broken", "not_svg", "no_viewbox"}) {
        log::Capture capture;
        SpriteHandle s = library.Get(name);
        ASSERT_TRUE(s) << name;
        EXPECT_TRUE(s->IsPlaceholder()) << name;
        EXPECT_EQ(capture.Records().size(), 1u) << name;
    }
    // Found by name alone or by group and name: one sprite, named after its file.
    log::Capture capture;
    EXPECT_FALSE(library.Get("good")->IsPlaceholder());
    EXPECT_EQ(library.Get("other/good"), library.Get("good"));
    EXPECT_EQ(library.Get("other/good")->Name(), "good");
    EXPECT_TRUE(capture.Records().empty());
    EXPECT_EQ(library.Get(""), nullptr);
}

TEST(Sprite, OneNameInTwoGroupsIsReportedAndResolvedTheSameWayEveryTime) {
    test::TempDir dir;
    const std::string small = "<svg xmlns=\"http://www.w3.org/2000/svg\" viewBox=\"0 0 10 10\"/>";
    const std::string wide = "<svg xmlns=\"http://www.w3.org/2000/svg\" viewBox=\"0 0 50 10\"/>";
    dir.Write("b_stage/nail.svg", wide);
    dir.Write("a_stage/nail.svg", small);
    SpriteLibrary library;
    library.AddSearchRoot(dir.Path());
    log::Capture capture;
    EXPECT_FLOAT_EQ(library.Get("nail")->Size().x, 0.1f);  // the first group in name order
    EXPECT_FLOAT_EQ(library.Get("b_stage/nail")->Size().x, 0.5f);
    EXPECT_EQ(capture.Records().size(), 1u);
    EXPECT_EQ(capture.Records()[0].level, log::Level::Warning);
}

}  // namespace
}  // namespace lumo
