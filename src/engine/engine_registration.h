#pragma once

namespace lumo {
class App;

// Launch hooks of the audio engine and its developer scenes (AudioCheck).
void RegisterEngine(App& app);
}  // namespace lumo
