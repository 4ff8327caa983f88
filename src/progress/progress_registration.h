#pragma once

namespace lumo {
class App;

// The save data start-up before the first scene, saving after every scene load and at quit.
void RegisterProgress(App& app);
}  // namespace lumo
