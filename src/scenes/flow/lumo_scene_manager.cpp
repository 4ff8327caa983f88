/*
 * Carries a scene change from a key to a loaded scene. Both load functions refuse while a load is
 * pending, pause the audio, resolve the key to a listed name and start the load. They then
 * register a one-shot listener, which saves and resumes the audio once the scene is in.
 */
#include "scenes/flow/lumo_scene_manager.h"

#include "engine/lumo_studio.h"
#include "platform/app/app.h"
#include "platform/log/log.h"

#include <memory>

namespace lumo {

namespace {

// The hook lives in a function-local static, so it is created on first use and stays empty until
// SetSaveHook fills it.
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
    // A key below 256 has no stage bits and is read as an old number: 21 becomes "TitleScreen". A
    // number unknown there too comes back as its digits.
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

bool LumoSceneManager::Loading(App& app) {
    return app.Scenes().SingleLoadPending();
}

bool LumoSceneManager::RefuseSecondLoad(App& app, SceneKey scene) {
    if (!Loading(app)) return false;
    log::Debug("Not loading scene {0}: another scene is already loading", GetSceneName(scene));
    return true;
}

void LumoSceneManager::LoadScene(App& app, SceneKey scene, bool /*suppressError*/) {
    if (RefuseSecondLoad(app, scene)) return;
    log::Info("Loading scene: {0} (sync)", GetSceneName(scene));
    // When the pause fails, the sound-error scene loads without the listener, so neither the saves
    // nor UnpauseAudio follow that load.
    if (!LumoStudio::PauseAudio()) {
        app.Scenes().LoadScene(ResolveName(app, SceneKey::SoundError));
        return;
    }
    app.Scenes().LoadScene(ResolveName(app, scene));
    RegisterOnSceneLoaded(app);
}

namespace {

// A load held for activation belongs to the routine holding it: if the routine dies first (its
// scene went away, its object was switched off), the load is dropped rather than held for ever.
class HeldLoad {
public:
    HeldLoad(SceneManager& scenes, std::shared_ptr<AsyncOperation> operation)
        : scenes_(scenes), operation_(std::move(operation)) {}
    ~HeldLoad() {
        // Once activation has been allowed the load is past its hold, and destroying this object
        // leaves it alone.
        if (operation_ && !operation_->AllowSceneActivation()) scenes_.CancelLoad(operation_.get());
    }
    HeldLoad(const HeldLoad&) = delete;
    HeldLoad& operator=(const HeldLoad&) = delete;

private:
    SceneManager& scenes_;
    std::shared_ptr<AsyncOperation> operation_;
};

}  // namespace

StepRoutine LumoSceneManager::LoadSceneAsync(App& app, SceneKey scene, float minWait) {
    if (RefuseSecondLoad(app, scene)) co_return;
    log::Info("Loading scene: {0} (async)", GetSceneName(scene));
    if (!LumoStudio::PauseAudio()) {
        app.Scenes().LoadScene(ResolveName(app, SceneKey::SoundError));
        co_return;
    }
    // The wait is measured from before the load, so loading time counts towards minWait: with
    // minWait 0.5 and a 0.3 second load, about 0.2 seconds remain.
    const double start = app.Time().time;
    std::shared_ptr<AsyncOperation> operation =
        app.Scenes().LoadSceneAsync(ResolveName(app, scene));
    if (!operation) co_return;
    operation->SetAllowSceneActivation(false);
    const HeldLoad held(app.Scenes(), operation);
    // The platform holds a load at 0.9 until activation is allowed.
    while (operation->Progress() < 0.9f)
        co_await NextFrame{};
    while (app.Time().time - start < minWait)
        co_await NextFrame{};
    operation->SetAllowSceneActivation(true);
    RegisterOnSceneLoaded(app);
}

void LumoSceneManager::RegisterOnSceneLoaded(App& app) {
    // The listener needs its own id to remove itself, but the id is known only after adding it.
    // The shared int lets the lambda's copy see the value assigned afterwards.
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
