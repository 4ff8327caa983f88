#pragma once
// The Settings scene: the settings board, an overlay that the title menu loads over itself.

namespace lumo {

class App;
class Scene;

void BuildSettings(Scene& scene);
void RegisterSettingsScene(App& app);

}  // namespace lumo
