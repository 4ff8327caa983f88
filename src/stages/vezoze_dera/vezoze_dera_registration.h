#pragma once

namespace lumo {
class App;

// The workshop stage's scenes.
void RegisterVezozeDera(App& app);
}  // namespace lumo
