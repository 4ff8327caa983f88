#pragma once
// LumoSceneManager: every scene change of the game. A load pauses the audio first (a broken
// audio system sends the player to the sound-error scene instead), loads the scene by its key's
// name (a key whose scene is not in the scene list lands in "Invalid"), and once the scene has
// loaded writes the preferences, saves the progress and resumes the audio. The first load asked
// for wins: another one asked for while it is still on its way is ignored.

#include "platform/routine/routine.h"
#include "platform/scene/scene.h"
#include "scenes/flow/scene_key.h"

#include <functional>
#include <string>

namespace lumo {

class App;

class LumoSceneManager {
public:
    LumoSceneManager() = delete;

    // Synchronous (at the end of this frame). `suppressError` has no effect.
    static void LoadScene(App& app, SceneKey scene, bool suppressError = false);
    // Loads in the background and activates the new scene no earlier than `minWait` seconds
    // of frame time after the call.
    static StepRoutine LoadSceneAsync(App& app, SceneKey scene, float minWait);
    // The name in the scene list. Keys without a stage group are legacy numbers: logged, then
    // resolved through LegacyScene.
    static std::string GetSceneName(SceneKey scene);
    // The key named like the active scene; Invalid when none is.
    static SceneKey GetActiveSceneKey(App& app);
    // Runs once after a load requested here: preferences, save data, audio.
    static void OnSceneLoaded(App& app, Scene& scene, LoadSceneMode mode);

    // A scene load asked for here (or any scene-replacing load) has not been carried out yet.
    static bool Loading(App& app);

    // How the progress gets saved after each load (a no-op until set).
    static void SetSaveHook(std::function<void()> hook);

private:
    // The name to load: the key's scene, or "Invalid" when that is not in the scene list.
    static std::string ResolveName(App& app, SceneKey scene);
    static void RegisterOnSceneLoaded(App& app);
    // True (logged at debug level) while another load is on its way.
    static bool RefuseSecondLoad(App& app, SceneKey scene);
};

}  // namespace lumo
