#pragma once

namespace lumo {
class App;

// The composition root: registers every scene, launch hook and frame pass of the game with
// the app. Only this layer knows every subsystem, so the libraries below depend one way.
void RegisterGame(App& app);

// The settings start-up and then the engine object's launch hook, in that order: the stored
// preferences choose the engine, its settings and the volume before the engine is created.
void RegisterEngineStartup(App& app);
}  // namespace lumo
