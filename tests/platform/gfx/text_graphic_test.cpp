// Text components: rich text paged through a label, re-rendering only on change, canvas
// placement, and a plain text component with a font loaded by resource name.

#include "gfx_test_scene.h"

namespace lumo::testing {
namespace {

// Six short lines in a box that holds two: three pages.
constexpr const char* kThreePages =
    "<b>第一页</b> one\nline two\n<color=#00FF00>page two</color>\nline four<br>第三页\nlast";

int LitPixels(GfxScene& s, int x0, int y0, int x1, int y1) {
    int lit = 0;
    for (int y = y0; y < y1; ++y) {
        for (int x = x0; x < x1; ++x) {
            Rgb c = s.At(x, y);
            if (c.r + c.g + c.b > 200) ++lit;
        }
    }
    return lit;
}

TEST(TextLabel, RichTextTurnsPagesCountedFromOne) {
    GfxScene s(384, 216);
    TextLabel* label = nullptr;
    s.Build([&](Scene& scene) {
        label = scene.CreateObject("Label")->AddComponent<TextLabel>(kThreePages);
        label->SetFontSize(40);
        label->SetBoxSize({8, 1.0f});  // 100 reference pixels: two lines of 40 pixels
        label->SetOverflow(TextOverflow::Page);
    });
    EXPECT_EQ(label->PageCount(), 3);
    EXPECT_EQ(label->Page(), 1);
    s.Frame();
    const int page1 = LitPixels(s, 0, 0, 384, 216);
    EXPECT_GT(page1, 50);
    EXPECT_EQ(label->RenderCount(), 1);
    s.Frame();
    EXPECT_EQ(label->RenderCount(), 1);  // nothing changed, nothing rendered

    label->SetPage(2);
    s.Frame();
    EXPECT_EQ(label->RenderCount(), 2);
    // Page two starts with the green line.
    bool green = false;
    for (int y = 0; y < 216 && !green; ++y) {
        for (int x = 0; x < 384 && !green; ++x) {
            Rgb c = s.At(x, y);
            green = c.g > 200 && c.r < 60 && c.b < 60;
        }
    }
    EXPECT_TRUE(green);
    label->SetPage(4);  // past the last page: nothing shows
    s.Frame();
    EXPECT_EQ(LitPixels(s, 0, 0, 384, 216), 0);
    label->SetPage(3);
    label->SetText(kThreePages);  // the same text again is no change
    s.Frame();
    EXPECT_EQ(label->RenderCount(), 4);
}

TEST(TextLabel, AlphaFadesWithoutRenderingAgain) {
    GfxScene s(384, 216);
    TextLabel* label = nullptr;
    s.Build([&](Scene& scene) {
        label = scene.CreateObject("Label")->AddComponent<TextLabel>("<b>WWWW</b>");
        label->SetFontSize(60);
    });
    s.Frame();
    const Rgb full = s.AtWorld(0, 0);
    label->SetColor({1, 1, 1, 0.5f});
    s.Frame();
    EXPECT_EQ(label->RenderCount(), 1);
    int brightest = 0;
    for (int y = 90; y < 126; ++y) {
        for (int x = 150; x < 234; ++x)
            brightest = std::max(brightest, s.At(x, y).r);
    }
    EXPECT_NEAR(brightest, 128, 3);
    (void)full;
}

TEST(TextLabel, CanvasTextFollowsTheViewportAndThePivot) {
    GfxScene s(384, 216);
    s.Build([&](Scene& scene) {
        SceneObject* canvas = scene.CreateObject("Canvas");
        canvas->AddComponent<Canvas>();
        SceneObject* o = scene.CreateObject("Corner", canvas);
        o->SetLocalPosition({-960, 540});  // the top-left corner in reference pixels
        auto* label = o->AddComponent<TextLabel>("<b>███</b>");
        label->SetFontSize(100);
        label->SetPivot({0, 1});
    });
    s.Frame();
    // The text hangs from the top-left corner: lit near it, dark in the opposite corner.
    EXPECT_GT(LitPixels(s, 0, 0, 60, 30), 100);
    EXPECT_EQ(LitPixels(s, 300, 150, 384, 216), 0);
}

TEST(PlainText, FontLoadedByResourceNameShowsTextAsWritten) {
    log::Capture capture;
    FontHandle font = Font::Load("msyhl");
    ASSERT_TRUE(font);
    EXPECT_EQ(font->Name(), "msyhl");
    EXPECT_EQ(Font::Load("no such font resource"), nullptr);
    EXPECT_TRUE(
        capture.Contains(log::Level::Error, "Font resource no such font resource not found"));

    GfxScene s(384, 216);
    PlainText* plain = nullptr;
    PlainText* fontless = nullptr;
    s.Build([&](Scene& scene) {
        SceneObject* o = scene.CreateObject("Plain");
        o->SetLocalPosition({0, 2});
        plain = o->AddComponent<PlainText>();
        plain->SetFont(font);
        plain->SetText("<b>x</b>");  // shown as written: seven characters
        plain->SetFontSize(40);
        SceneObject* f = scene.CreateObject("Fontless");
        f->SetLocalPosition({0, -2});
        fontless = f->AddComponent<PlainText>();
        fontless->SetText("nothing to draw it with");
    });
    s.Frame();
    EXPECT_GT(LitPixels(s, 0, 40, 384, 100), 30);
    EXPECT_EQ(LitPixels(s, 0, 120, 384, 216), 0);
    // Eight pixels high at this scale; seven characters are far wider than one bold "x".
    int left = 384, right = 0;
    for (int y = 40; y < 100; ++y) {
        for (int x = 0; x < 384; ++x) {
            Rgb c = s.At(x, y);
            if (c.r + c.g + c.b > 200) left = std::min(left, x), right = std::max(right, x);
        }
    }
    EXPECT_GT(right - left, 20);
}

TEST(PlainText, StretchesOverItsParentLabel) {
    GfxScene s(384, 216);
    PlainText* overlay = nullptr;
    s.Build([&](Scene& scene) {
        SceneObject* o = scene.CreateObject("Label");
        auto* label = o->AddComponent<TextLabel>("hidden");
        label->SetBoxSize({10, 2});
        label->SetPivot({0, 0});
        label->SetEnabled(false);
        SceneObject* child = scene.CreateObject("MyText", o);
        overlay = child->AddComponent<PlainText>();
        overlay->SetFont(Font::Load("msyhl"));
        overlay->SetStretchToParent(true);
        overlay->SetAlignment(HorizontalAlign::Left, VerticalAlign::Top);
        overlay->SetText("██");
        overlay->SetFontSize(40);
    });
    s.Frame();
    // The parent's box starts at the origin and rises 2 units: the text sits at its top left.
    EXPECT_GT(LitPixels(s, 192, 68, 230, 90), 50);
    EXPECT_EQ(LitPixels(s, 0, 0, 190, 216), 0);
}

}  // namespace
}  // namespace lumo::testing
