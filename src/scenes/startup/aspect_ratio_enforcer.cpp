/*
 * Fits camera viewports to a 16:9 area and sets up the black camera behind them. Register hooks
 * scene loading so that cameras receive this component, which then checks the screen size every
 * frame through Apply and Fit. Fit changes the viewport only when the size differs from the last
 * one it used.
 */
#include "scenes/startup/aspect_ratio_enforcer.h"

#include "platform/app/app.h"
#include "platform/gfx/camera.h"

#include <limits>

namespace lumo {

void AspectRatioEnforcer::Register(App& app) {
    app.Scenes().AddSceneLoadedListener(
        [](Scene& scene, LoadSceneMode) { AttachToCameras(scene); });
    app.AddLaunchHook(LaunchPhase::AfterFirstScene, &AspectRatioEnforcer::RuntimeInitializeOnLoad);
}

void AspectRatioEnforcer::RuntimeInitializeOnLoad(App& app) {
    SceneManager& scenes = app.Scenes();
    if (scenes.Persistent().Find(kBackgroundCameraName, true)) return;
    Scene* scene = scenes.ActiveScene();
    SceneObject* object =
        (scene ? *scene : scenes.Persistent()).CreateObject(kBackgroundCameraName);
    auto* camera = object->AddComponent<Camera>();
    // The lowest 32-bit integer as depth puts this camera before the others in drawing order, so
    // its black is painted over by their pictures and remains only in the bars.
    camera->SetDepth(static_cast<float>(std::numeric_limits<int32_t>::min()));
    camera->SetClearFlags(CameraClearFlags::SolidColor);
    camera->SetBackgroundColor({0, 0, 0, 1});
    // An empty mask means no objects are drawn; the camera only clears.
    camera->SetCullingMask(0);
    // Makes the object outlive the scene it was created in, where the search at the top can find
    // it on a later call.
    object->DontDestroyOnLoad();
}

void AspectRatioEnforcer::AttachToCameras(Scene& scene) {
    for (Camera* camera : scene.FindComponents<Camera>(true)) {
        SceneObject* object = camera->Object();
        if (!object->GetComponent<AspectRatioEnforcer>())
            object->AddComponent<AspectRatioEnforcer>();
    }
}

// For 1280 x 1024, b is 1.25 / 1.778 = 0.703, giving a full-width strip of height 0.703 starting
// at 0.148. For 2560 x 1080, b is 1.333, giving width 0.75 starting at 0.125. The height must not
// be zero; Fit checks that first.
Rect AspectRatioEnforcer::ViewportFor(float width, float height) {
    const float b = (width / height) / kTargetAspect;
    if (b < 1) return {0, (1 - b) / 2, 1, b};  // taller than 16:9: bars above and below
    return {(1 - 1 / b) / 2, 0, 1 / b, 1};     // wider: bars left and right
}

void AspectRatioEnforcer::Start() {
    Apply();
}

void AspectRatioEnforcer::Update() {
    Apply();
}

void AspectRatioEnforcer::Apply() {
    const Screen& screen = GetApp().GetScreen();
    Fit(static_cast<float>(screen.Width()), static_cast<float>(screen.Height()));
}

void AspectRatioEnforcer::Fit(float width, float height) {
    Camera* camera = Object()->GetComponent<Camera>();
    // A minimised window has no size to fit.
    if (!camera || !(width > 0 && height > 0)) return;
    if (savedResolution_) {
        const float dx = width - savedResolution_->x, dy = height - savedResolution_->y;
        // Compares the squared distance with a tiny limit instead of testing floats for equality;
        // a change of one pixel gives 1 and passes.
        if (dx * dx + dy * dy < 9.9999994e-11f) return;
    }
    savedResolution_ = Vec2{width, height};
    camera->SetViewportRect(ViewportFor(width, height));
}

}  // namespace lumo
