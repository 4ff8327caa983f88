/*
 * Exercises real fonts from lookup to pixels: names are resolved to installed files, FontCache
 * opens faces by size and weight, and TextCache turns a request into an image. Rendered images are
 * judged by Measure, which sums up their visible pixels, rather than against stored pictures, so
 * small differences between glyph shapes do not matter. Counters and version numbers show when the
 * caches did work again. The tests need the WenQuanYi Micro Hei font to be installed.
 */
#include "platform/log/log.h"
#include "platform/text/text.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

namespace lumo {
namespace {

// oneColour starts out true and stays so for an image without ink, so it says something only
// together with a check that there are visible pixels.
struct Ink {
    int pixels = 0;  // with any coverage
    int maxAlpha = 0;
    long totalAlpha = 0;
    bool oneColour = true;
};

// Clear pixels are skipped whatever their colour. The rest must match exactly, soft glyph edges
// included: coverage may show only in alpha, and colour multiplied by alpha would fail here.
Ink Measure(const TextImage& image, uint8_t r, uint8_t g, uint8_t b) {
    Ink ink;
    for (int y = 0; y < image.height; ++y) {
        for (int x = 0; x < image.width; ++x) {
            const uint8_t* p = image.Pixel(x, y);
            if (p[3] == 0) {
                continue;
            }
            ++ink.pixels;
            ink.maxAlpha = std::max<int>(ink.maxAlpha, p[3]);
            ink.totalAlpha += p[3];
            ink.oneColour = ink.oneColour && p[0] == r && p[1] == g && p[2] == b;
        }
    }
    return ink;
}

TEST(Fonts, GameFontIsFoundThroughTheSystem) {
    auto byResource = FindFontFile("msyhl");
    ASSERT_TRUE(byResource.has_value()) << "fonts-wqy-microhei is not installed";
    EXPECT_NE(byResource->find("wqy-microhei"), std::string::npos) << *byResource;
    // Both the resource name and the family name must lead to the same file, while an unknown
    // family gives nothing instead of a substitute.
    EXPECT_EQ(FindFontFile("WenQuanYi Micro Hei"), byResource);
    EXPECT_FALSE(FindFontFile("No Such Family 4711").has_value());
}

TEST(Fonts, CacheOpensEachSizeAndWeightOnce) {
    FontCache fonts;
    auto file = fonts.Resolve("msyhl");
    ASSERT_TRUE(file.has_value());
    FontFace* regular = fonts.Get(*file, 24, false);
    ASSERT_NE(regular, nullptr);
    EXPECT_EQ(fonts.Get(*file, 24, false), regular);
    EXPECT_NE(fonts.Get(*file, 24, true), regular);
    EXPECT_NE(fonts.Get(*file, 32, false), regular);
    // Three distinct keys were asked for: 24 regular, 24 bold and 32 regular.
    EXPECT_EQ(fonts.OpenCount(), 3u);

    log::Capture capture;
    EXPECT_EQ(fonts.Get({"/nonexistent/font.ttf", 0}, 24, false), nullptr);
    EXPECT_EQ(fonts.Get({"/nonexistent/font.ttf", 0}, 24, false), nullptr);
    EXPECT_EQ(fonts.Get({"/nonexistent/font.ttf", 0}, 32, true), nullptr);
    // Counted before the failing Resolve below, which logs an error of its own.
    EXPECT_EQ(capture.Records().size(), 1u);  // reported once per file, not per size
    EXPECT_FALSE(fonts.Resolve("No Such Family 4711").has_value());
    EXPECT_TRUE(
        capture.Contains(log::Level::Error, "Text: font No Such Family 4711 is not installed"));
}

// Works on Linux only. The descriptor used to read the directory is counted as well, but in each
// call alike, so it cancels out when two results are compared.
size_t OpenFiles() {
    size_t n = 0;
    for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator("/proc/self/fd"))
        ++n;
    return n;
}

// Text that scales on screen asks for a new pixel size every frame: the open faces (each
// holding the font file open) stay bounded, and text drawn all the while keeps its face.
TEST(Fonts, ScalingTextKeepsABoundedNumberOfFontsOpen) {
    FontCache fonts;
    auto file = fonts.Resolve("msyhl");
    ASSERT_TRUE(file.has_value());
    // Taken after Resolve, so whatever the lookup leaves open belongs to the baseline.
    const size_t filesBefore = OpenFiles();
    FontFace* steady = fonts.Get(*file, 24, false);
    ASSERT_NE(steady, nullptr);
    // Asks for four times as many sizes as may stay open, even ones in bold. The 24 px face is the
    // oldest but is requested in each round, so dropping faces by age instead of last use would
    // lose it.
    for (int size = 30; size < 30 + 4 * static_cast<int>(FontCache::kMaxOpenFaces); ++size) {
        ASSERT_NE(fonts.Get(*file, size, size % 2 == 0), nullptr) << size;
        EXPECT_EQ(fonts.Get(*file, 24, false), steady) << "the face in use stays open";
    }
    EXPECT_LE(fonts.OpenCount(), FontCache::kMaxOpenFaces);
    EXPECT_LE(OpenFiles(), filesBefore + FontCache::kMaxOpenFaces);
    fonts.Clear();
    EXPECT_LE(OpenFiles(), filesBefore);
}

TEST(TextRendering, ChineseLineInTheRunsColour) {
    FontCache fonts;
    TextCache cache(fonts);
    TextRequest request;
    request.text = "<color=#FF8000>你好，世界</color>";
    request.style.size = 32;
    const RenderedText& shown = cache.Render(request);
    // At size 32 a full-width character advances about 32 px; 28 leaves some slack.
    ASSERT_GT(shown.image.width, 5 * 28);  // five full-width characters
    ASSERT_GE(shown.image.height, 32);
    Ink ink = Measure(shown.image, 255, 128, 0);
    EXPECT_GT(ink.pixels, 200);
    EXPECT_EQ(ink.maxAlpha, 255);
    EXPECT_TRUE(ink.oneColour);
}

TEST(TextRendering, ColourAlphaAndBoldReachThePixels) {
    FontCache fonts;
    TextCache cache(fonts);
    TextRequest request;
    request.style.size = 32;
    request.text = "<color=#00FF0080>钉子</color>";
    Ink half = Measure(cache.Render(request).image, 0, 255, 0);
    EXPECT_TRUE(half.oneColour);
    // The run's alpha 0x80 scales the coverage, so a fully covered pixel ends at 128, give or take
    // rounding.
    EXPECT_NEAR(half.maxAlpha, 128, 1);

    request.text = "钉子";
    Ink regular = Measure(cache.Render(request).image, 255, 255, 255);
    request.text = "<b>钉子</b>";
    Ink bold = Measure(cache.Render(request).image, 255, 255, 255);
    // Bold must add at least a tenth more ink in total; multiplying before dividing keeps the
    // integer arithmetic precise.
    EXPECT_GT(bold.totalAlpha, regular.totalAlpha * 11 / 10);
}

TEST(TextRendering, DifferentCharactersGiveDifferentGlyphs) {
    // A missing glyph would draw the same box for both.
    FontCache fonts;
    // Separate caches, because a and b are references into them and a second Render on one cache
    // could replace the first image.
    TextCache first(fonts);
    TextCache second(fonts);
    TextRequest request;
    request.text = "锤";
    const TextImage& a = first.Render(request).image;
    request.text = "钉";
    const TextImage& b = second.Render(request).image;
    // With equal widths, a difference in the bytes comes from the glyphs and not from the image
    // size.
    ASSERT_EQ(a.width, b.width);
    EXPECT_NE(a.rgba, b.rgba);
}

TEST(TextRendering, CacheRendersOnlyWhenTheRequestChanges) {
    FontCache fonts;
    TextCache cache(fonts);
    TextRequest request;
    request.text = "第一页<br>第二页<br>第三页";
    request.style.size = 24;
    request.box = {300, 30};
    // A box 30 high holds one line at size 24, hence three pages. Counting them lays the text out
    // but renders nothing, as the counters below confirm.
    EXPECT_EQ(cache.PageCount(request), 3);

    uint64_t version = cache.Render(request).version;
    cache.Render(request);
    EXPECT_EQ(cache.Render(request).version, version);
    EXPECT_EQ(cache.RenderCount(), 1);

    request.page = 2;  // a new page: rendered again, not laid out again
    EXPECT_NE(cache.Render(request).version, version);
    EXPECT_EQ(cache.RenderCount(), 2);
    EXPECT_EQ(cache.LayoutCount(), 1);
    // The image has the size of the box, not of the text in it.
    EXPECT_EQ(cache.Render(request).image.width, 300);
    EXPECT_EQ(cache.Render(request).image.height, 30);

    request.page = 4;  // past the last page: a clear box
    // The colour passed is irrelevant, since only the number of visible pixels is checked.
    Ink none = Measure(cache.Render(request).image, 0, 0, 0);
    EXPECT_EQ(none.pixels, 0);

    request.text = "新的";
    cache.Render(request);
    EXPECT_EQ(cache.LayoutCount(), 2);
    // The page count follows the new text even though the request still asks for page 4.
    EXPECT_EQ(cache.Render(request).pageCount, 1);
}

}  // namespace
}  // namespace lumo
