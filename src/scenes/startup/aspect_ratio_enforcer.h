#pragma once
// Letterboxing: keeps a scene camera's picture at 16:9 whatever the window's shape, with bars
// above and below or left and right. The bars are filled by one persistent camera that only
// clears to black, below every other camera.

#include "platform/math/math.h"
#include "platform/scene/scene.h"

#include <optional>

namespace lumo {

class App;
class Camera;

class AspectRatioEnforcer : public Component {
public:
    static constexpr float kTargetAspect = 1.7777778f;  // 16:9
    static constexpr const char* kBackgroundCameraName = "Background Camera";

    // Puts an enforcer on every camera of every scene as it loads, and the background camera
    // in place once the first scene has loaded.
    static void Register(App& app);
    // Launch hook, right after the first scene has loaded: creates the persistent background
    // camera (once).
    static void RuntimeInitializeOnLoad(App& app);
    // Adds an enforcer to each camera of the scene that has none.
    static void AttachToCameras(Scene& scene);

    // The normalised viewport that shows 16:9 whole and centred on a w x h screen.
    static Rect ViewportFor(float width, float height);

    // Fits the camera to a screen of w x h pixels unless that is the size it was last fitted
    // to (what every frame does with the screen's size).
    void Fit(float width, float height);

    void Start() override;
    void Update() override;

private:
    void Apply();

    std::optional<Vec2> savedResolution_;
};

}  // namespace lumo
