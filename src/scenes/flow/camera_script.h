#pragma once
// CameraScript: the scene camera's full-screen overlay as a fader. Fade 1 is a clear overlay,
// 0 is the overlay's colour at full alpha. Scenes fade in by FadeIn(), which first makes the
// overlay opaque and then clears it. With a Camera on the same object the overlay is the
// camera's (drawn over everything it shows); without one it covers the whole window.

#include "platform/math/math.h"
#include "platform/scene/object_ref.h"
#include "scenes/flow/fader.h"

namespace lumo {

class Camera;

class CameraScript : public Fader {
public:
    static constexpr float kFadeSeconds = 0.1f;
    // Drawn over everything else of the scene.
    static constexpr int kUpdateOrder = 1000;

    explicit CameraScript(Color overlay = {0, 0, 0, 0}) : cameraFade(overlay) {}

    // 1 - clamp(alpha, 0, 1) of the overlay colour.
    float Fade() const override;
    // alpha = 1 - clamp(value, 0, 1); the colour stays.
    void SetFade(float value) override;

    using Fader::FadeIn;
    using Fader::FadeOut;
    StepRoutine FadeIn() { return FadeBetween(kFadeSeconds, 0, 1); }
    StepRoutine FadeOut() { return FadeOut(kFadeSeconds); }

    // The full-screen image's colour and alpha.
    Color cameraFade;

    int UpdateOrder() const override { return kUpdateOrder; }
    void Awake() override;
    void LateUpdate() override;
    void OnGui() override;

private:
    Ref<Camera> camera_;
};

}  // namespace lumo
