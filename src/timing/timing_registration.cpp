#include "timing/timing_registration.h"

#include "platform/app/app.h"

namespace lumo {

void RegisterTiming(App& app) {
    (void)app;
}

}  // namespace lumo
