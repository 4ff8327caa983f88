#pragma once

namespace lumo {
class App;

// The engine object's launch hook. The settings start-up that chooses its back end and volume
// must be registered before it (the composition root does).
void RegisterEngine(App& app);
}  // namespace lumo
