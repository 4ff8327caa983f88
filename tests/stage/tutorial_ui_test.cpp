// The dialogue box and tutorial overlay as the builders make them, drawn headless over a
// backdrop: a Chinese line in the box, the prompt bouncing, the ribbon and the counter.
#include "stage/ui_builders.h"

#include "engine/engine.h"
#include "platform/anim/anim.h"
#include "platform/app/app.h"
#include "platform/gfx/gfx.h"
#include "platform/log/log.h"
#include "stage/dialogue.h"
#include "stage/overlay_states.h"
#include "support/test_support.h"
#include "timing/timing_test_util.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace lumo {
namespace {

class OpenTheBox : public Component {
public:
    explicit OpenTheBox(Dialogue* dialogue) : dialogue_(dialogue) {}
    void Start() override {
        dialogue_->Play(
            "让我们做点什么！我会把钉子放下，你用锤子敲进去。跟着节拍，在钉子"
            "经过锤子下面的时候按下按键。");
    }

private:
    Dialogue* dialogue_;
};

struct Rgb {
    int r, g, b;
};

// Pixels near a colour in a box of reference pixels (origin at the centre, y up).
int CountNear(const test::Image& image, int x0, int y0, int x1, int y1, Rgb c, int tolerance) {
    int n = 0;
    for (int y = 540 - y1; y < 540 - y0; ++y) {
        for (int x = 960 + x0; x < 960 + x1; ++x) {
            const uint8_t* p = image.At(x, y);
            if (std::abs(p[0] - c.r) < tolerance && std::abs(p[1] - c.g) < tolerance &&
                std::abs(p[2] - c.b) < tolerance)
                ++n;
        }
    }
    return n;
}

// The box opened over the overlay, drawn at 1 s; `labels` false hides the overlay's labels as
// the tutorials do while a line is up.
test::Image DrawUi(const test::TempDir& dir, bool labels) {
    const auto shot = dir / "ui.png";
    AppOptions o;
    o.headless = true;
    o.virtualTime = true;
    o.dataDir = dir.Path().string();
    o.seconds = 1.05;
    o.screenshots = {{1.0, shot.string()}};
    LumoStudio::tslib = std::make_unique<timingtest::ClockLib>();
    App app(o);
    log::Capture capture;
    app.Scenes().Register("Ui", [labels](Scene& scene) {
        auto* camera = scene.CreateObject("Camera")->AddComponent<Camera>();
        camera->SetBackgroundColor({0.16f, 0.09f, 0.05f, 1});
        scene.CreateObject("Wall")->AddComponent<SpriteRenderer>("results/results_bg");
        SceneObject* canvas = BuildUiCanvas(scene, {});
        DialogueBox box = BuildDialogueBox(scene, {.canvas = canvas});
        TutorialOverlay overlay =
            BuildTutorialOverlay(scene, {.canvas = canvas, .instruction = "跟着节拍敲钉子！"});
        if (!labels) ShowTutorialLabels(overlay.text, overlay.number, false);
        scene.CreateObject("Opener")->AddComponent<OpenTheBox>(box.dialogue);
    });
    app.SetFirstScene("Ui");
    EXPECT_EQ(app.Run(), 0);
    LumoStudio::tslib.reset();
    for (const auto& record : capture.Records())
        EXPECT_EQ(record.level, log::Level::Info) << record.message;
    return test::ReadPng(shot);
}

TEST(TutorialUi, BoxAndOverlayAreDrawnWhereTheBuildersPutThem) {
    test::TempDir dir;
    test::Image image = DrawUi(dir, true);
    ASSERT_EQ(image.width, 1920);
    // The cream box across the bottom, with dark text in it.
    EXPECT_GT(CountNear(image, -700, -450, 700, -260, {0xFF, 0xF6, 0xE4}, 12), 120000);
    EXPECT_GT(CountNear(image, -680, -420, 680, -280, {0x3B, 0x24, 0x16}, 50), 4000);
    // The prompt is up after the reveal, in the box's lower right corner.
    EXPECT_GT(CountNear(image, 640, -470, 700, -420, {0xE8, 0x83, 0x3A}, 40), 300);
    // The ribbon at the top and the gold badge of the counter beside it.
    EXPECT_GT(CountNear(image, -500, 400, 280, 480, {0xE8, 0x83, 0x3A}, 30), 20000);
    EXPECT_GT(CountNear(image, 480, 340, 640, 510, {0xF2, 0xB5, 0x44}, 30), 3000);
}

TEST(TutorialUi, HiddenLabelsTakeTheirRibbonAndCounterWithThem) {
    test::TempDir dir;
    test::Image image = DrawUi(dir, false);
    ASSERT_EQ(image.width, 1920);
    EXPECT_GT(CountNear(image, -700, -450, 700, -260, {0xFF, 0xF6, 0xE4}, 12), 120000);
    EXPECT_LT(CountNear(image, -500, 400, 280, 480, {0xE8, 0x83, 0x3A}, 30), 500);
    EXPECT_LT(CountNear(image, 480, 340, 640, 510, {0xF2, 0xB5, 0x44}, 30), 300);
}

}  // namespace
}  // namespace lumo
