#include "scenes/startup/invalid_script.h"

#include "platform/app/app.h"
#include "platform/log/log.h"
#include "scenes/flow/lumo_scene_manager.h"

namespace lumo {

void InvalidScript::Register(App& app) {
    app.Scenes().Register(kSceneName, [](Scene& scene) {
        scene.CreateObject("Invalid")->AddComponent<InvalidScript>();
    });
}

void InvalidScript::Awake() {
    log::Error("Invalid scene loaded");
    // Without a title scene the redirect would land here again, every frame.
    if (!GetApp().Scenes().Has(LumoSceneManager::GetSceneName(SceneKey::TitleScreen))) return;
    LumoSceneManager::LoadScene(GetApp(), SceneKey::TitleScreen, false);
}

}  // namespace lumo
