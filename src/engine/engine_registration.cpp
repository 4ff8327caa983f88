#include "engine/engine_registration.h"

#include "platform/app/app.h"

namespace lumo {

void RegisterEngine(App& app) {
    (void)app;
}

}  // namespace lumo
