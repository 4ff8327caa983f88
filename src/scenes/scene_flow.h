#pragma once

namespace lumo {
class App;

// Scene loading, transitions and the start-up scenes (SoundError, Invalid, ...).
void RegisterSceneFlow(App& app);
}  // namespace lumo
