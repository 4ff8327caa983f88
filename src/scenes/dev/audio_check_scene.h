#pragma once

namespace lumo {
class App;

// The AudioCheck developer scene: the engine clock starts with the scene, a click is scheduled
// on it at seconds 1.0 and 1.5, and every Confirm press plays the click at once.
void RegisterAudioCheckScene(App& app);
}  // namespace lumo
