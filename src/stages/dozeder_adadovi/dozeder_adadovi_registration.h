#pragma once

namespace lumo {
class App;

// The sea stage's scenes: the stage and its tutorial.
void RegisterDozederAdadovi(App& app);
}  // namespace lumo
