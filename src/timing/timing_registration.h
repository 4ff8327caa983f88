#pragma once

namespace lumo {
class App;

// The beat timing core's launch hooks and developer scenes (TimingCheck).
void RegisterTiming(App& app);
}  // namespace lumo
