#include "scenes/flow/lumo_scene_manager.h"

#include "engine/lumo_studio.h"
#include "platform/app/app.h"
#include "platform/log/log.h"

#include <memory>

namespace lumo {

namespace {

std::function<void()>& SaveHook() {
    static std::function<void()> hook;
    return hook;
}

}  // namespace

void LumoSceneManager::SetSaveHook(std::function<void()> hook) {
    SaveHook() = std::move(hook);
}

std::string LumoSceneManager::GetSceneName(SceneKey scene) {
    if (StageOf(scene) != Stage::Legacy) return ToString(scene);
    log::Warning("LegacyScene encountered: {0}", ToString(scene));
    if (auto name = LegacySceneName(static_cast<LegacyScene>(scene))) return std::string(*name);
    return ToString(scene);
}

std::string LumoSceneManager::ResolveName(App& app, SceneKey scene) {
    std::string name = GetSceneName(scene);
    if (app.Scenes().Has(name)) return name;
    return std::string(*SceneKeyName(SceneKey::Invalid));
}

SceneKey LumoSceneManager::GetActiveSceneKey(App& app) {
    return SceneKeyFromName(app.Scenes().ActiveSceneName()).value_or(SceneKey::Invalid);
}

void LumoSceneManager::LoadScene(App& app, SceneKey scene, bool /*suppressError*/) {
    log::Info("Loading scene: {0} (sync)", GetSceneName(scene));
    if (!LumoStudio::PauseAudio()) {
        app.Scenes().LoadScene(ResolveName(app, SceneKey::SoundError));
        return;
    }
    app.Scenes().LoadScene(ResolveName(app, scene));
    RegisterOnSceneLoaded(app);
}

StepRoutine LumoSceneManager::LoadSceneAsync(App& app, SceneKey scene, float minWait) {
    log::Info("Loading scene: {0} (async)", GetSceneName(scene));
    if (!LumoStudio::PauseAudio()) {
        app.Scenes().LoadScene(ResolveName(app, SceneKey::SoundError));
        co_return;
    }
    const double start = app.Time().time;
    std::shared_ptr<AsyncOperation> operation =
        app.Scenes().LoadSceneAsync(ResolveName(app, scene));
    if (!operation) co_return;
    operation->SetAllowSceneActivation(false);
    // The platform holds a load at 0.9 until activation is allowed.
    while (operation->Progress() < 0.9f)
        co_await NextFrame{};
    while (app.Time().time - start < minWait)
        co_await NextFrame{};
    operation->SetAllowSceneActivation(true);
    RegisterOnSceneLoaded(app);
}

void LumoSceneManager::RegisterOnSceneLoaded(App& app) {
    auto id = std::make_shared<int>(0);
    *id = app.Scenes().AddSceneLoadedListener([&app, id](Scene& scene, LoadSceneMode mode) {
        app.Scenes().RemoveSceneLoadedListener(*id);
        OnSceneLoaded(app, scene, mode);
    });
}

void LumoSceneManager::OnSceneLoaded(App& app, Scene& /*scene*/, LoadSceneMode /*mode*/) {
    app.GetPrefs().Save();
    if (SaveHook()) SaveHook()();
    LumoStudio::UnpauseAudio();
}

}  // namespace lumo
