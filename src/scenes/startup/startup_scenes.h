#pragma once
// The scenes between launch and the title menu: the logo, the build disclaimer and the
// audio-engine disclaimer.

namespace lumo {

class App;
class Scene;

// The sound-error screen, on the board of the disclaimers.
void BuildSoundError(Scene& scene);

// Registers "Startup" (the logo, where a run begins), "AlphaDisclaimer" and
// "EngineDisclaimer".
void RegisterStartupScenes(App& app);

}  // namespace lumo
