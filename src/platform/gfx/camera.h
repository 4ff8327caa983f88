#pragma once
// An orthographic camera. Its object's position and rotation say where it looks (a camera
// turned 180 degrees shows the world upside down) and its scale zooms (0.5 shows half as much,
// so an animation can zoom by scaling the camera object); it draws the graphics whose object
// layer is in its culling mask into its viewport, after every camera of lower depth.

#include "platform/math/math.h"
#include "platform/scene/scene.h"

#include <cstdint>

namespace lumo {

enum class CameraClearFlags : int32_t {
    SolidColor = 0,  // fill the viewport with the background colour first
    Nothing = 1,     // draw over what earlier cameras left
};

class Camera : public Component {
public:
    // Half the height of the view in world units (5.4 shows the 10.8 units of the game's view).
    float OrthographicSize() const { return orthographicSize_; }
    void SetOrthographicSize(float size) { orthographicSize_ = size; }

    // Normalised viewport: x and y from the bottom-left corner of the screen, 0..1.
    Rect ViewportRect() const { return viewport_; }
    void SetViewportRect(Rect normalised) { viewport_ = normalised; }

    // Cameras draw in ascending depth; equal depths in the order they were enabled.
    float Depth() const { return depth_; }
    void SetDepth(float depth) { depth_ = depth; }

    CameraClearFlags ClearFlags() const { return clearFlags_; }
    void SetClearFlags(CameraClearFlags flags) { clearFlags_ = flags; }
    Color BackgroundColor() const { return background_; }
    void SetBackgroundColor(Color color) { background_ = color; }

    // Bit n set: objects on layer n are drawn. 0 draws nothing (a camera that only clears).
    uint32_t CullingMask() const { return cullingMask_; }
    void SetCullingMask(uint32_t mask) { cullingMask_ = mask; }

    // Drawn over everything this camera shows, canvases included (fades). Alpha 0: none.
    Color OverlayColor() const { return overlay_; }
    void SetOverlayColor(Color color) { overlay_ = color; }

    // --- Geometry for a screen of the given size in pixels
    Rect PixelViewport(int screenWidth, int screenHeight) const;
    // World units to window pixels (origin top left, y down).
    Affine2 WorldToPixels(int screenWidth, int screenHeight) const;
    Vec2 WorldToScreenPoint(Vec2 world, int screenWidth, int screenHeight) const;
    Vec2 ScreenToWorldPoint(Vec2 pixels, int screenWidth, int screenHeight) const;
    // Pixels per world unit in this camera's viewport.
    float PixelsPerUnit(int screenWidth, int screenHeight) const;

    void OnEnable() override;
    void OnDisable() override;

private:
    float orthographicSize_ = 5.4f;
    Rect viewport_{0, 0, 1, 1};
    float depth_ = 0;
    CameraClearFlags clearFlags_ = CameraClearFlags::SolidColor;
    Color background_{0, 0, 0, 1};
    uint32_t cullingMask_ = 0xFFFFFFFFu;
    Color overlay_ = Color::Clear();
};

}  // namespace lumo
