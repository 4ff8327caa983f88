#pragma once

namespace lumo {
class App;

// Registers every scene, launch hook and frame pass of the game with the app.
void RegisterGame(App& app);
}  // namespace lumo
