#pragma once
// SettingsScript, class-wide side: the player's preferences read and applied before the first
// scene (audio engine and its settings, screen mode, vertical sync, frame pacing, screen flash),
// the game's action maps and the button names used in prompts.
//
// An instance is the settings board of the Settings scene, an overlay the title menu loads on
// top of itself and opens on request: three pages of options moved through with the menu
// actions, every change applied at once and stored in the preferences, and a sound check.

#include "engine/engine.h"
#include "platform/app/screen.h"
#include "platform/math/math.h"
#include "platform/scene/scene.h"
#include "scenes/settings/settings_text.h"

#include <array>
#include <atomic>
#include <cstdint>
#include <map>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

namespace lumo {

class AnimatorComponent;
class App;
class Camera;
class CameraScript;
class LumoSound;
class TextLabel;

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
    // The board shows its disclaimer panel until the player confirms it once per run (read by
    // the Confirm callback, which may run on the input thread).
    static inline std::atomic<bool> showingDisclaimer{false};
    static const std::map<LSImplementation, std::string> engines;
    static const std::map<DSPBufferSize, std::string> buffers;

    // A reference, so it never depends on which library's statics are set up first.
    static inline const ActionMapPtr& nullActionMap = LumoStudio::nullActionMap;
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
    // The engine a run uses: the command line's choice, else the portable one for headless
    // and scripted windowed runs (the native library hears only the devices), else `stored`.
    static LSImplementation EngineForRun(LSImplementation stored, const std::string& option,
                                         bool headless, bool scripted);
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

    // --- The board
    // Scene data.
    struct BoardData {
        Camera* mainCamera = nullptr;  // the board's own, off when it is loaded over a scene
        TextLabel* text = nullptr;     // the option list
        TextLabel* description = nullptr;
        SceneObject* disclaimer = nullptr;
        TextLabel* soundCheck = nullptr;
        TextLabel* closePrompt = nullptr;  // on the board's plaque
        TextLabel* latency = nullptr;      // the audio page's measured output latency
        SceneObject* devInstructions = nullptr;
        LumoSound* moveSound = nullptr;
        LumoSound* changeSound = nullptr;
        LumoSound* testSound = nullptr;
        LumoSound* openSound = nullptr;
        LumoSound* closeSound = nullptr;
        CameraScript* cameraScript = nullptr;
        Color textColor = Color::White();
        Color valueColor = Color::White();
        Color selectColor = Color::White();
        Color lockedColor = Color::White();
        AnimatorComponent* board = nullptr;  // states Enter and Exit
        std::array<SceneObject*, 3> tabs{};
        std::array<TextLabel*, 3> labels{};
    };

    SettingsScript() = default;
    explicit SettingsScript(BoardData data) : board_(std::move(data)) {}

    bool IsOpen() const { return isOpen_.load(); }
    void Open();
    void Close();
    // The Confirm callback: the sound check (any thread).
    void OnConfirm();
    bool IsReset() const;
    int32_t GetPageCount() const { return SettingsText::PageCount(page_); }
    void ActivateTab(int32_t page);
    void RedrawText();
    // The display's resolutions that fit it, each size once, in the platform's order.
    std::vector<Resolution> GetResolutions();
    static int GetResolutionIndex(const Resolution& resolution,
                                  const std::vector<Resolution>& resolutions);
    // (id, name) of each output device, as the audio library lists them.
    static std::vector<std::pair<std::string, std::string>> GetDeviceList();
    static std::string Ellipsise(const std::string& input) {
        return SettingsText::Ellipsise(input);
    }
    // The selection after a vertical move of `v` on `page`: locked and missing audio rows are
    // skipped, and the selection wraps through the tab row (-1).
    static int32_t MoveSelection(int32_t selection, int32_t v, int32_t page,
                                 LSImplementation chosen, LSImplementation inUse);

    // "Output latency: 21.3 ms" for the latency the output reports, in seconds.
    static std::string LatencyLine(double seconds);
    static std::string OffsetLine(double seconds);

    int32_t Selection() const { return selection_.load(); }
    int32_t CurrentPage() const { return page_; }
    // What the texts show now.
    SettingsView View() const;

    void Awake() override;
    void Start() override;
    void Update() override;

private:
    static inline bool screenFlash = true;

    // One horizontal change of the selected option.
    void ChangeOption(int h);
    void ShowOptions(bool on);

    BoardData board_;
    std::atomic<bool> isOpen_{false};
    std::atomic<int32_t> selection_{-1};
    std::atomic<int32_t> page_{0};
    std::atomic<float> time_{-1};
    std::atomic<float> animate_{-1};
    uint64_t openGeneration_ = 0;
};

}  // namespace lumo
