#pragma once
// A headless app with one scene built by the test, small solid-colour sprites, and pictures of
// what the cameras draw (through the screenshot path, or straight from the renderer).

#include "platform/app/app.h"
#include "platform/gfx/gfx.h"
#include "platform/log/log.h"
#include "platform/render/renderer.h"
#include "support/test_support.h"

#include <fmt/format.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

namespace lumo::testing {

struct Rgb {
    int r = 0, g = 0, b = 0;
    bool operator==(const Rgb&) const = default;
};

inline std::ostream& operator<<(std::ostream& os, const Rgb& c) {
    return os << fmt::format("rgb({0}, {1}, {2})", c.r, c.g, c.b);
}

// A rectangle of one colour, `w` x `h` world units, pivot at its centre unless given.
inline std::string SolidSvg(const char* colour, float w = 2, float h = 2, const char* pivot = "") {
    return fmt::format(
        "<svg xmlns=\"http://www.w3.org/2000/svg\" viewBox=\"0 0 {0} {1}\"{3}>"
        "<rect width=\"{0}\" height=\"{1}\" fill=\"{2}\"/></svg>",
        w * 100, h * 100, colour, *pivot ? fmt::format(" data-pivot=\"{0}\"", pivot) : "");
}

class GfxScene {
public:
    // Pixels per world unit is height / 10.8 for a full-screen camera: 10 at 192 x 108.
    explicit GfxScene(int width = 192, int height = 108, bool screenshotAtStart = false) {
        AppOptions o;
        o.headless = true;
        o.virtualTime = true;
        o.dataDir = dir_.Path().string();
        o.width = width;
        o.height = height;
        if (screenshotAtStart) o.screenshots.push_back({0, (dir_ / "shot.png").string()});
        app_ = std::make_unique<App>(o);
        auto& sprites = app_->GetGraphics().Sprites();
        sprites.FromSvg("red", SolidSvg("#ff0000"));
        sprites.FromSvg("green", SolidSvg("#00ff00"));
        sprites.FromSvg("blue", SolidSvg("#0000ff"));
        sprites.FromSvg("mask", SolidSvg("#ffffff", 1, 1));
    }

    App& GetApp() { return *app_; }

    // Builds the scene (with a full-screen camera clearing to black unless `camera` is false)
    // and boots.
    void Build(std::function<void(Scene&)> build, bool camera = true) {
        app_->Scenes().Register("Test", [build, camera](Scene& scene) {
            if (camera) scene.CreateObject("Camera")->AddComponent<Camera>();
            build(scene);
        });
        app_->SetFirstScene("Test");
        ASSERT_TRUE(app_->Boot());
    }

    // Runs a frame, then draws the cameras and reads the picture back.
    void Frame() {
        app_->RunFrame();
        Renderer* r = app_->GetRenderer();
        r->Clear(Color::Black());
        app_->GetGraphics().Draw();
        pixels_ = r->ReadPixels(&width_, &height_);
    }

    // The screenshot the first frame wrote (screenshotAtStart).
    test::Image Screenshot() {
        app_->RunFrame();
        app_->FinishScreenshots();
        return test::ReadPng(dir_ / "shot.png");
    }

    Rgb At(int x, int y) const {
        const uint8_t* p = &pixels_[(static_cast<size_t>(y) * width_ + x) * 4];
        return {p[0], p[1], p[2]};
    }
    // The pixel under a world point for the full-screen 16:9 camera at the origin.
    Rgb AtWorld(float x, float y) const {
        const float ppu = height_ / 10.8f;
        return At(static_cast<int>(width_ * 0.5f + x * ppu),
                  static_cast<int>(height_ * 0.5f - y * ppu));
    }

private:
    test::TempDir dir_;
    std::unique_ptr<App> app_;
    std::vector<uint8_t> pixels_;
    int width_ = 0, height_ = 0;
};

inline SpriteRenderer* AddSprite(Scene& scene, const char* sprite, Vec2 at, int order = 0,
                                 SceneObject* parent = nullptr) {
    SceneObject* o = scene.CreateObject(sprite, parent);
    o->SetLocalPosition(at);
    auto* r = o->AddComponent<SpriteRenderer>(sprite);
    r->SetSortingOrder(order);
    return r;
}

constexpr Rgb kRed{255, 0, 0};
constexpr Rgb kGreen{0, 255, 0};
constexpr Rgb kBlue{0, 0, 255};
constexpr Rgb kBlack{0, 0, 0};

}  // namespace lumo::testing
