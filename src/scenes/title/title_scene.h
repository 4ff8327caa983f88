#pragma once

namespace lumo {

class App;
class Scene;

// The title screen's objects, sounds and music.
void BuildTitle(Scene& scene);
// Registers "TitleScreen".
void RegisterTitleScene(App& app);

}  // namespace lumo
