/*
 * Turns a camera's settings and its object's transform into pixel geometry, and keeps the camera
 * registered with Graphics while it is enabled. The conversions build on PixelViewport, and both
 * point conversions go through WorldToPixels, so they agree with each other. Nothing is cached
 * between calls.
 */
#include "platform/gfx/camera.h"

#include "platform/app/app.h"
#include "platform/gfx/graphics.h"
#include "platform/scene/scene.h"

#include <algorithm>
#include <cmath>

namespace lumo {

void Camera::OnEnable() {
    GetApp().GetGraphics().Add(this);
}

void Camera::OnDisable() {
    GetApp().GetGraphics().Remove(this);
}

Rect Camera::PixelViewport(int screenWidth, int screenHeight) const {
    const float w = static_cast<float>(screenWidth), h = static_cast<float>(screenHeight);
    const float x0 = std::clamp(viewport_.x, 0.0f, 1.0f);
    const float x1 = std::clamp(viewport_.x + viewport_.width, 0.0f, 1.0f);
    const float y0 = std::clamp(viewport_.y, 0.0f, 1.0f);
    const float y1 = std::clamp(viewport_.y + viewport_.height, 0.0f, 1.0f);
    // Whole pixels, so neighbouring viewports neither overlap nor leave a gap.
    const float left = std::round(x0 * w), right = std::round(x1 * w);
    // Screen y runs down but viewport y runs up, so the top comes from y1: y 0.5 and height 0.5 on
    // 1080 rows give 0 to 540.
    const float top = std::round((1 - y1) * h), bottom = std::round((1 - y0) * h);
    return {left, top, std::max(0.0f, right - left), std::max(0.0f, bottom - top)};
}

float Camera::PixelsPerUnit(int screenWidth, int screenHeight) const {
    const Rect vp = PixelViewport(screenWidth, screenHeight);
    float zoom = 1;
    if (const SceneObject* o = Object()) {
        zoom = std::sqrt(std::abs(o->WorldMatrix().Determinant()));
        // Written negated so that NaN, like a collapsed scale, falls back to 1.
        if (!(zoom > 1e-6f)) zoom = 1;
    }
    // 1080 pixels at size 5.4 give 100; an object scaled to 0.5 gives 200.
    return vp.height / (2 * std::max(orthographicSize_, 1e-4f) * zoom);
}

Affine2 Camera::WorldToPixels(int screenWidth, int screenHeight) const {
    const Rect vp = PixelViewport(screenWidth, screenHeight);
    // Leaves the zoom out, since the inverse view below already applies the object's scale.
    const float ppu = vp.height / (2 * std::max(orthographicSize_, 1e-4f));
    // The view is the camera object's frame: its position, rotation and scale (zoom).
    const Affine2 view = Object() ? Object()->WorldMatrix().Inverse() : Affine2{};
    const Affine2 pixels{ppu, 0, 0, -ppu, vp.x + vp.width * 0.5f, vp.y + vp.height * 0.5f};
    return pixels * view;
}

Vec2 Camera::WorldToScreenPoint(Vec2 world, int screenWidth, int screenHeight) const {
    return WorldToPixels(screenWidth, screenHeight).Apply(world);
}

Vec2 Camera::ScreenToWorldPoint(Vec2 pixels, int screenWidth, int screenHeight) const {
    return WorldToPixels(screenWidth, screenHeight).Inverse().Apply(pixels);
}

}  // namespace lumo
