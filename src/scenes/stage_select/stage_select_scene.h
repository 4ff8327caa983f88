#pragma once
// The StageSelect scene (a stand-in until the menus exist).

namespace lumo {

class App;
class Scene;

void BuildStageSelect(Scene& scene);
void RegisterStageSelectScene(App& app);

}  // namespace lumo
