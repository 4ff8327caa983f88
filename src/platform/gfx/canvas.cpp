/*
 * Keeps a canvas registered with Graphics while enabled, so graphics below it can be matched to
 * it.
 */
#include "platform/gfx/canvas.h"

#include "platform/app/app.h"
#include "platform/gfx/camera.h"
#include "platform/gfx/graphics.h"

namespace lumo {

void Canvas::OnEnable() {
    GetApp().GetGraphics().Add(this);
}

void Canvas::OnDisable() {
    GetApp().GetGraphics().Remove(this);
}

}  // namespace lumo
