#pragma once

namespace lumo {
class App;

// The beat timing core's launch hooks (the beat display, after the first scene).
void RegisterTiming(App& app);
}  // namespace lumo
