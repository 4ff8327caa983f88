#include "publisher/service_button.h"

namespace lumo {

void ServiceButton::Click() {
    if (!interactable || !IsActiveAndEnabled()) return;
    const auto handlers = onClick_;  // a handler may add another
    for (const auto& handler : handlers)
        handler();
}

}  // namespace lumo
