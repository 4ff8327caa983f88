/*
 * Keeps a fade as the inverse of an overlay colour's alpha and puts that colour on screen. SetFade
 * only stores the alpha; LateUpdate later hands the colour to the Camera looked up in Awake, and
 * OnGui fills the window itself when there is no such camera.
 */
#include "scenes/flow/camera_script.h"

#include "platform/app/app.h"
#include "platform/gfx/camera.h"
#include "platform/render/renderer.h"

#include <algorithm>

namespace lumo {

float CameraScript::Fade() const {
    return 1.0f - std::clamp(cameraFade.a, 0.0f, 1.0f);
}

void CameraScript::SetFade(float value) {
    cameraFade.a = 1.0f - std::clamp(value, 0.0f, 1.0f);
}

void CameraScript::Awake() {
    // The base call runs SetFade(1), so an alpha passed to the constructor is cleared here and
    // only its colour channels survive.
    Fader::Awake();
    camera_ = Object()->GetComponent<Camera>();
}

void CameraScript::LateUpdate() {
    if (Camera* camera = camera_.Get()) {
        Color c = cameraFade;
        c.a = std::clamp(c.a, 0.0f, 1.0f);
        camera->SetOverlayColor(c);
    }
}

void CameraScript::OnGui() {
    if (camera_.Get() || cameraFade.a <= 0) return;
    Renderer* r = GetApp().GetRenderer();
    if (r == nullptr) return;
    Color c = cameraFade;
    c.a = std::min(c.a, 1.0f);
    r->FillRect({0, 0, static_cast<float>(r->Width()), static_cast<float>(r->Height())}, c);
}

}  // namespace lumo
