#pragma once
// A screen-space subtree: graphics below a canvas are laid out in the 1920 x 1080 reference
// resolution (origin at the viewport centre, y up, 1 unit = 1 reference pixel; a sprite's
// 100 SVG units are 100 reference pixels) and scaled to the viewport of the canvas's camera,
// so letterboxing applies. A canvas draws over the world its camera shows.

#include "platform/scene/scene.h"

namespace lumo {

class Camera;

class Canvas : public Component {
public:
    static constexpr float kReferenceWidth = 1920;
    static constexpr float kReferenceHeight = 1080;

    // Null: the camera of greatest depth that draws anything (culling mask not 0).
    Camera* TargetCamera() const { return camera_.Get(); }
    void SetTargetCamera(Camera* camera) { camera_ = camera; }

    // Canvases draw in ascending order, after the world.
    int SortingOrder() const { return sortingOrder_; }
    void SetSortingOrder(int order) { sortingOrder_ = order; }

    void OnEnable() override;
    void OnDisable() override;

private:
    Ref<Camera> camera_;
    int sortingOrder_ = 0;
};

}  // namespace lumo
