/*
 * Registers the group with the app's Graphics when enabled and removes it when disabled.
 */
#include "platform/gfx/sorting_group.h"

#include "platform/app/app.h"
#include "platform/gfx/graphics.h"

namespace lumo {

void SortingGroup::OnEnable() {
    GetApp().GetGraphics().Add(this);
}

void SortingGroup::OnDisable() {
    GetApp().GetGraphics().Remove(this);
}

}  // namespace lumo
