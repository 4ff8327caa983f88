#pragma once

namespace lumo {
class App;

// "Demo": a developer scene that proves the frame loop: a logo moved by a routine that
// jumps on Space.
void RegisterDemoScene(App& app);
}  // namespace lumo
