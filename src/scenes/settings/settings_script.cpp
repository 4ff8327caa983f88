/*
 * Turns the stored preferences into running state and keeps the key tables and prompt names of the
 * game. At launch RuntimeInitializeOnLoad picks the prompt scheme and then calls InitPreferences,
 * which updates the stored layout, lets EngineForRun choose the audio engine and applies the audio
 * and screen settings. The results live in static members shared with LumoStudio, so they must be
 * set before the engine is created from them. GetText reads the prompt flags, and Quit relies on
 * MainCamera to find the camera to switch off.
 */
#include "scenes/settings/settings_script.h"

#include "platform/app/app.h"
#include "platform/gfx/camera.h"
#include "platform/input/device_events.h"
#include "platform/log/log.h"

#include <vector>

namespace lumo {

namespace {

// Turns the tables around: rows are written action first, but the result is keyed by input code,
// so the row for Confirm with three codes becomes three entries. A code listed under two actions
// would keep the later one.
ActionMapPtr MakeMap(
    std::initializer_list<std::pair<Action, std::initializer_list<uint32_t>>> rows) {
    auto map = std::make_shared<ActionMap>();
    for (const auto& [action, codes] : rows) {
        for (uint32_t code : codes)
            (*map)[code] = action;
    }
    return map;
}

}  // namespace

// Codes mean different things in the two maps: 27 is Cancel here but Quit in gameActionMap, so
// what a press does depends on which map is in use.
const ActionMapPtr SettingsScript::menuActionMap = MakeMap({
    {Action::Confirm, {32, 13, 195}},
    {Action::Cancel, {27, 196}},
    {Action::Up, {38, 87, 203, 211}},
    {Action::Down, {40, 83, 204, 212}},
    {Action::Left, {37, 65, 205, 214}},
    {Action::Right, {39, 68, 206, 213}},
});

const ActionMapPtr SettingsScript::gameActionMap = MakeMap({
    {Action::Quit, {27, 207}},
    {Action::Primary, {32, 13, 190, 88, 195, 1}},
    {Action::Secondary, {191, 90, 161, 160, 196, 2}},
});

// The three prompt tables cover the same three actions. An action added to just one of them would
// give an empty prompt under the other schemes.
const SettingsScript::TextMap SettingsScript::controllerTextMap = {
    {Action::Primary, "A"}, {Action::Confirm, "A"}, {Action::Cancel, "B"}};
const SettingsScript::TextMap SettingsScript::keyboardTextMap = {
    {Action::Primary, "Space"}, {Action::Confirm, "Space"}, {Action::Cancel, "Esc"}};
const SettingsScript::TextMap SettingsScript::mouseTextMap = {
    {Action::Primary, "Left Click"}, {Action::Confirm, "Left Click"}, {Action::Cancel, "Esc"}};

// The flag is raised on each launch, so the disclaimer comes back in every run. Passing true makes
// this the call that also fixes the engine for the run.
void SettingsScript::RuntimeInitializeOnLoad(App& app) {
    showingDisclaimer = true;
    ChooseFirstPromptScheme(DeviceEvents::GamepadConnected());
    InitPreferences(app, true);
}

// Sets both the engine's flags and this class's copies, so that copying one to the other later
// does not change the prompts. With no pad both flags are false, which GetText takes as keyboard.
void SettingsScript::ChooseFirstPromptScheme(bool gamepadConnected) {
    LumoStudio::controller = gamepadConnected;
    LumoStudio::mouse = false;
    controller = gamepadConnected;
    mouse = false;
}

// The first match wins: a named option, then headless, then scripted, then the stored choice. An
// empty or unknown option falls through, so stored Windows with no option and an input script
// gives Portable. The result is only returned; the stored preference stays as it is.
LSImplementation SettingsScript::EngineForRun(LSImplementation stored, const std::string& option,
                                              bool headless, bool scripted) {
    LSImplementation run = stored;
    if (option == "default") {
        run = LSImplementation::Default;
    } else if (option == "portable") {
        run = LSImplementation::Portable;
    } else if (option == "custom") {
        run = LSImplementation::Windows;
    } else if (headless) {
        // Headless runs capture what the portable back end plays.
        run = LSImplementation::Portable;
    } else if (scripted) {
        // The native library reads the devices itself: scripted presses reach only the
        // portable back end's stages.
        run = LSImplementation::Portable;
        log::Info("Playing the input script through the portable audio engine for this run");
    }
    // Only a command line that names "default" or "custom" gets here, since a scripted run without
    // a recognised option has already been given Portable. The named engine is kept and the
    // warning explains the silence of the script.
    if (scripted && !headless && run != LSImplementation::Portable) {
        log::Warning(
            "The native audio engine hears only the devices: the input script's presses will not "
            "reach the stages (use --engine portable)");
    }
    return run;
}

// Each value is read with a default, so an empty store works too. A call with initial false
// applies everything again except the choice of the running engine.
void SettingsScript::InitPreferences(App& app, bool initial) {
    Prefs& prefs = app.GetPrefs();

    // 1. Bring the preferences to layout version 2.
    int version = prefs.GetInt("SettingsVersion", 0);
    // A version 1 store keeps its own frame count unless it is 0 or missing: 3 stays 3, 0 becomes
    // 2.
    if (version == 1) {
        if (prefs.GetInt("QueuedFrames", 0) == 0) prefs.SetInt("QueuedFrames", defaultQueuedFrames);
        version = 2;
    } else if (version == 0) {
        // With no version stored, VSync and QueuedFrames are overwritten whatever they held, and
        // end up as 1 and 2.
        prefs.SetInt("VSync", 1);
        prefs.SetInt("QueuedFrames", 0);
        if (prefs.GetInt("QueuedFrames", 0) == 0) prefs.SetInt("QueuedFrames", defaultQueuedFrames);
        version = 2;
    }
    prefs.SetInt("SettingsVersion", version);

    // 2. The engine: the preference, unless the command line names one for this run.
    implementation = static_cast<LSImplementation>(prefs.GetInt("Engine", defaultEngine));
    if (initial) {
        const AppOptions& o = app.Options();
        // Kept apart from implementation, which holds the stored choice, so a command line
        // override for one run does not show up as the player's setting.
        LumoStudio::implementation =
            EngineForRun(implementation, o.engine, app.Headless(), !o.inputScript.empty());
    }

    // 3. Output device of the native engine.
    std::string deviceId = prefs.GetString("DeviceId", "");
    // An empty id stands for no particular device: the optional is cleared instead of being given
    // an empty string.
    if (deviceId.empty()) {
        settings.deviceId.reset();
        deviceName = "System Default";
    } else {
        settings.deviceId = deviceId;
        deviceName = prefs.GetString("DeviceName", "Unknown Device");
    }

    // 4. Volume (before the engine exists this only stores it for InitAudio).
    LumoStudio::SetVolume(prefs.GetFloat("Volume", 1.0f));

    // 5, 6. Engine settings.
    settings.exclusive = prefs.GetInt("Exclusive", 0) != 0;
    settings.exclusiveBufferMs = prefs.GetFloat("ExclusiveBufferMs", 0.0f);
    settings.sharedBufferMs = prefs.GetFloat("SharedBufferMs", 0.0f);
    settings.useSleep = prefs.GetInt("UseSleep", 0) != 0;
    settings.useMmcss = prefs.GetInt("UseMmcss", 0) != 0;
    LumoStudio::settings.portableSettings.dspBufferSize =
        static_cast<DSPBufferSize>(prefs.GetInt("DSPBufferSize", defaultBufferSize));

    // 7. Screen mode and resolution, together.
    Screen& screen = app.GetScreen();
    const Resolution native = screen.NativeResolution();
    const bool fullScreen = prefs.GetInt("FullScreen", defaultFullScreen) != 0;
    int width = prefs.GetInt("ResolutionWidth", native.width);
    int height = prefs.GetInt("ResolutionHeight", native.height);
    // Both sizes must be positive to count; a width alone is ignored and the stored size is used.
    // The override is not written to the preferences.
    if (app.Options().width > 0 && app.Options().height > 0) {
        // --resolution wins for this run.
        width = app.Options().width;
        height = app.Options().height;
    }
    screen.SetResolution(width, height, fullScreen);

    // 8. Frame pacing.
    screen.SetVSyncCount(prefs.GetInt("VSync", 1));
    // Read after SetResolution, so it is the rate of the mode just asked for. The default target
    // is twice that: 144 gives 288, and an unknown rate of 0 counts as 60 and gives 120.
    const int refresh = screen.CurrentResolution().refreshRate;
    screen.SetTargetFrameRate(prefs.GetInt("FrameRate", 2 * (refresh > 0 ? refresh : 60)));
    screen.SetMaxQueuedFrames(prefs.GetInt("QueuedFrames", 0));

    // 9.
    screenFlash = prefs.GetInt("ScreenFlash", 1) != 0;
    // These record the size and mode requested, including a command line size, and are not read
    // back from the screen.
    currentFullScreen = fullScreen;
    currentWidth = width;
    currentHeight = height;
}

// Changes the store only: neither implementation nor the running engine is touched, so the choice
// counts from the next time the preferences are read.
void SettingsScript::SetFallbackEngine(App& app) {
    app.GetPrefs().SetInt("Engine", static_cast<int>(LSImplementation::Portable));
    app.GetPrefs().Save();
}

// The active scene is put in front of the full list and may appear in it again, which costs a
// repeated look but cannot change the result.
Camera* SettingsScript::MainCamera(App& app) {
    SceneManager& scenes = app.Scenes();
    std::vector<Scene*> order = scenes.AllScenes();
    if (Scene* active = scenes.ActiveScene()) order.insert(order.begin(), active);
    for (Scene* scene : order) {
        SceneObject* object = scene->Find(kMainCameraName);
        Camera* camera = object ? object->GetComponent<Camera>() : nullptr;
        // A scene whose camera is switched off does not end the search; the next scene is tried.
        if (camera != nullptr && camera->Enabled()) return camera;
    }
    return nullptr;
}

void SettingsScript::Quit(App& app) {
    // Nothing more is drawn while the application closes.
    if (Camera* camera = MainCamera(app)) camera->SetEnabled(false);
    app.Quit();
}

// The pad outranks the mouse, and the keyboard is what remains: Confirm reads "A" whenever
// controller is set, else "Left Click" with mouse set, else "Space".
std::string SettingsScript::GetText(Action action) {
    const TextMap& map = controller ? controllerTextMap : mouse ? mouseTextMap : keyboardTextMap;
    auto it = map.find(action);
    return it == map.end() ? std::string() : it->second;
}

}  // namespace lumo
