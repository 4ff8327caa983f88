#pragma once

namespace lumo {
class App;

// The sea stage's scenes.
void RegisterDozederAdadovi(App& app);
}  // namespace lumo
