/*
 * Draws a swinging, jumping logo from a single component. The Swing() routine owns the object's x
 * and Update() owns its y; each writes the other's coordinate back unchanged, so the two motions
 * combine. OnGui() turns the resulting position into pixels and paints the background first, then
 * the logo, the texts and the press ticks.
 */
#include "scenes/dev/demo_scene.h"

#include "platform/app/app.h"
#include "platform/log/log.h"
#include "platform/render/debug_text.h"
#include "platform/render/renderer.h"

#include <cmath>
#include <vector>

namespace lumo {

namespace {

constexpr float kPi = 3.14159265f;

// Swings the logo from side to side by a routine; Space makes it jump and flash.
class DemoLogoScript : public Component {
public:
    void Start() override { StartRoutine(Swing()); }

    void Update() override {
        if (GetApp().Input().GetKeyDown(KeyCode::Space)) {
            ++presses_;
            jump_ = 1.0f;
            log::Info("Demo: Space pressed at {0:.3f}", GetApp().Time().time);
        }
        // Falls by 3 per second, so a jump lasts about a third of a second. As jump_ runs from 1
        // down to 0, the height rises from 0, peaks at 1.5 when jump_ is 0.5, and returns to 0.
        jump_ = std::max(0.0f, jump_ - static_cast<float>(GetApp().Time().deltaTime) * 3.0f);
        Vec2 p = Object()->LocalPosition();
        Object()->SetLocalPosition({p.x, std::sin(jump_ * kPi) * 1.5f});
    }

    void OnGui() override {
        Renderer* r = GetApp().GetRenderer();
        if (!r) return;
        // World units of a 19.2 x 10.8 view centred on the origin.
        const float scale = r->Height() / 10.8f;
        // World y grows upwards and pixel y downwards, hence the minus. At 1920 x 1080 the scale
        // is 100, so {5, 1.5} lands on pixel {1460, 390}.
        auto toPixels = [&](Vec2 w) {
            return Vec2{r->Width() * 0.5f + w.x * scale, r->Height() * 0.5f - w.y * scale};
        };
        r->FillRect({0, 0, static_cast<float>(r->Width()), static_cast<float>(r->Height())},
                    {0.09f, 0.10f, 0.18f, 1});
        Vec2 centre = toPixels(Object()->Position());
        const float radius = 1.2f * scale;
        Color ring = jump_ > 0 ? Color{1, 0.95f, 0.6f, 1} : Color{1, 0.78f, 0.25f, 1};
        Disc(*r, centre, radius, ring);
        Disc(*r, centre, radius * 0.72f, {0.98f, 0.45f, 0.35f, 1});
        Disc(*r, centre + Vec2{-radius * 0.25f, -radius * 0.25f}, radius * 0.2f, {1, 1, 1, 0.85f});
        if (DebugText* text = GetApp().GetDebugText()) {
            const int size = r->Height() / 14;
            text->Draw("<b>Lumo</b>", {0, r->Height() * 0.1f, static_cast<float>(r->Width()), 0},
                       size, {1, 0.9f, 0.7f, 1}, HorizontalAlign::Center);
            text->Draw(fmt::format("Space: <color=#7fe6b2>{0}</color>  节拍", presses_),
                       {20, r->Height() - 40.0f - size, 600, 0}, size / 2, Color::White());
        }
        // One tick per press along the bottom.
        for (int i = 0; i < presses_ && i < 40; ++i) {
            r->FillRect({20.0f + i * 18.0f, r->Height() - 40.0f, 12, 20}, {0.5f, 0.9f, 0.7f, 1});
        }
    }

private:
    StepRoutine Swing() {
        for (;;) {
            // One step of 0.25 a frame, so the speed follows the frame rate. 0.25 is exact in a
            // float, so x reaches 5 without drift.
            for (float x = -5; x <= 5; x += 0.25f) {
                Object()->SetLocalPosition({x, Object()->LocalPosition().y});
                co_await NextFrame{};
            }
            co_await WaitSeconds{0.5};
            for (float x = 5; x >= -5; x -= 0.25f) {
                Object()->SetLocalPosition({x, Object()->LocalPosition().y});
                co_await NextFrame{};
            }
            co_await WaitSeconds{0.5};
        }
    }

    static void Disc(Renderer& r, Vec2 c, float radius, Color color) {
        constexpr int kSegments = 48;
        std::vector<Vertex> v;
        std::vector<int> idx;
        v.push_back({c, color, {}});
        // The loop includes kSegments: the last rim vertex repeats the first place and closes the
        // circle. Vertex 0 is the centre, so rim point i has index i + 1 and the first triangle,
        // at i = 1, is {0, 1, 2}.
        for (int i = 0; i <= kSegments; ++i) {
            float a = 2 * kPi * i / kSegments;
            v.push_back({{c.x + std::cos(a) * radius, c.y + std::sin(a) * radius}, color, {}});
            if (i > 0) idx.insert(idx.end(), {0, i, i + 1});
        }
        r.DrawGeometry(nullptr, v, idx);
    }

    int presses_ = 0;
    float jump_ = 0;
};

}  // namespace

void RegisterDemoScene(App& app) {
    app.Scenes().Register(
        "Demo", [](Scene& scene) { scene.CreateObject("Logo")->AddComponent<DemoLogoScript>(); });
}

}  // namespace lumo
