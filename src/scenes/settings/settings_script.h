#pragma once
// SettingsScript, class-wide side: the player's preferences read and applied before the first
// scene (audio engine and its settings, screen mode, vertical sync, frame pacing, screen flash),
// the game's action maps and the button names used in prompts.

#include "engine/engine.h"
#include "platform/scene/scene.h"

#include <cstdint>
#include <string>
#include <unordered_map>

namespace lumo {

class App;
class Camera;

class SettingsScript : public Component {
public:
    using TextMap = std::unordered_map<Action, std::string>;

    // --- Defaults and constants
    static constexpr int defaultEngine = 0;      // LSImplementation::Default
    static constexpr int defaultBufferSize = 0;  // DSPBufferSize::SystemDefault
    static constexpr int defaultFullScreen = 1;
    static constexpr int defaultQueuedFrames = 2;
    static constexpr bool forceAutoplay = false;
    static constexpr bool alphaLevels = false;
    static constexpr bool promoLinks = true;
    static constexpr bool showSettings = true;
    static constexpr int32_t mainMenuScene = 259;  // the StageSelect scene key

    // --- Static state
    // The engine chosen in the settings (takes effect at the next start); compare with
    // LumoStudio::implementation, the engine in use.
    static inline LSImplementation implementation = LSImplementation::Default;
    // The engine's windowsSettings record, edited in place.
    static inline LSWindowsSettings& settings = LumoStudio::settings.windowsSettings;
    static inline std::string deviceName = "System Default";
    static inline bool currentFullScreen = true;
    static inline int currentWidth = 0;
    static inline int currentHeight = 0;
    static inline bool hitSounds = false;
    // Which prompt names to use (copied from the engine by the menus).
    static inline bool controller = true;
    static inline bool mouse = false;
    // The settings board's disclaimer flag.
    static inline bool showingDisclaimer = false;

    static const ActionMapPtr nullActionMap;
    static const ActionMapPtr menuActionMap;
    static const ActionMapPtr gameActionMap;
    static const TextMap controllerTextMap;
    static const TextMap keyboardTextMap;
    static const TextMap mouseTextMap;

    // Launch hook, before the engine object is created.
    static void RuntimeInitializeOnLoad(App& app);
    // The prompts shown before the player has pressed anything: a pad's buttons only when one
    // is plugged in, else the keyboard's (here and in the engine's last-device flags).
    static void ChooseFirstPromptScheme(bool gamepadConnected);
    // Reads and applies every preference; `initial` also chooses the engine for this run.
    static void InitPreferences(App& app, bool initial);
    // Stores "Engine" = Portable and writes the preferences to disk.
    static void SetFallbackEngine(App& app);
    // Switches the main camera off, then asks the application to quit.
    static void Quit(App& app);
    // The enabled camera on the object named kMainCameraName, the active scene's first; null
    // when there is none.
    static Camera* MainCamera(App& app);
    static constexpr const char* kMainCameraName = "Main Camera";
    // The prompt text of an action ("" for actions without one).
    static std::string GetText(Action action);
    // Whole-screen flash effects are shown.
    static bool ScreenFlash() { return screenFlash; }

private:
    static inline bool screenFlash = true;
};

}  // namespace lumo
