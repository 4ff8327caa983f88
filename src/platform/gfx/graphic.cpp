/*
 * Keeps a graphic in the draw pass's list while it is enabled.
 */
#include "platform/gfx/graphic.h"

#include "platform/app/app.h"
#include "platform/gfx/graphics.h"

namespace lumo {

Graphic::Graphic() = default;

Graphic::~Graphic() {
    // The list holds raw pointers, so none may outlive its graphic.
    if (registeredWith_) registeredWith_->Remove(this);
}

void Graphic::OnEnable() {
    GetApp().GetGraphics().Add(this);
}

void Graphic::OnDisable() {
    GetApp().GetGraphics().Remove(this);
}

}  // namespace lumo
