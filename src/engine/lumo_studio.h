#pragma once
// LumoStudio: the one persistent engine object. It creates the audio library back end, is the
// facade over its global operations (clock, volume, limiter, ducking, pause), turns raw button
// codes into game actions, and remembers which kind of device was used last.
//
// All state is class-wide: there is one engine per process. The fields the game uses are the
// static members below; everything else the engine keeps for the process is in `state`
// (engine/engine_state.h). The component only carries the five limiter and ducking values of
// its scene data.
//
// Threads: OnButtonDown/OnButtonUp run on the thread that reports the button (the native back
// end's input thread, or the main thread inside tick() for the portable one), and so do the
// callbacks registered here. Registration, SetActionMap and the per-frame sets belong to the
// main thread. Clock, ClockRunning and the button entry points are safe from any thread.

#include "engine/ils_lib.h"
#include "engine/ls_settings.h"
#include "platform/input/key_code.h"
#include "platform/scene/scene.h"

#include <atomic>
#include <cstdint>
#include <exception>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>

namespace lumo {

class App;
struct EngineState;

enum class Action : int32_t {
    None = -1,
    Quit = 0,
    Confirm = 1,
    Cancel = 2,
    Primary = 3,
    Secondary = 4,
    Up = 5,
    Down = 6,
    Left = 7,
    Right = 8,
};
std::string_view ActionName(Action action);

enum class LSImplementation : int32_t { Default = 0, Portable = 1, Windows = 2, Count = 3 };
// "Default", "Portable", "Windows", "Count", or the number for any other value.
std::string ImplementationName(LSImplementation implementation);

// Virtual-key code to action. Maps are shared, immutable once built: SetActionMap keeps the
// map object itself.
using ActionMap = std::unordered_map<uint32_t, Action>;
using ActionMapPtr = std::shared_ptr<const ActionMap>;

class LumoStudio : public Component {
public:
    using CallbackDelegate = std::function<void()>;
    using ButtonCallbackDelegate = ILSLib::ButtonCallback;
    using LoggerFunc = ILSLib::LoggerFunc;

    // Scene data of the engine object.
    struct Data {
        float limiterThreshold = -0.5f;  // dBFS
        float limiterRelease = 200.0f;   // ms
        float duckVolume = -9.0f;        // dB
        float duckHold = 40.0f;          // ms
        float duckRelease = 250.0f;      // ms
    };

    // Virtual-key codes (Windows numbering, gamepad range 195..218).
    static constexpr uint32_t VK_LBUTTON = 1;
    static constexpr uint32_t VK_RBUTTON = 2;
    static constexpr uint32_t VK_RETURN = 13;
    static constexpr uint32_t VK_ESCAPE = 27;
    static constexpr uint32_t VK_SPACE = 32;
    static constexpr uint32_t VK_LEFT = 37;
    static constexpr uint32_t VK_UP = 38;
    static constexpr uint32_t VK_RIGHT = 39;
    static constexpr uint32_t VK_DOWN = 40;
    static constexpr uint32_t VK_LSHIFT = 160;
    static constexpr uint32_t VK_RSHIFT = 161;
    static constexpr uint32_t VK_OEM_PERIOD = 190;
    static constexpr uint32_t VK_OEM_2 = 191;
    static constexpr uint32_t VK_GAMEPAD_A = 195;
    static constexpr uint32_t VK_GAMEPAD_B = 196;
    static constexpr uint32_t VK_GAMEPAD_X = 197;
    static constexpr uint32_t VK_GAMEPAD_Y = 198;
    static constexpr uint32_t VK_GAMEPAD_RIGHT_SHOULDER = 199;
    static constexpr uint32_t VK_GAMEPAD_LEFT_SHOULDER = 200;
    static constexpr uint32_t VK_GAMEPAD_LEFT_TRIGGER = 201;
    static constexpr uint32_t VK_GAMEPAD_RIGHT_TRIGGER = 202;
    static constexpr uint32_t VK_GAMEPAD_DPAD_UP = 203;
    static constexpr uint32_t VK_GAMEPAD_DPAD_DOWN = 204;
    static constexpr uint32_t VK_GAMEPAD_DPAD_LEFT = 205;
    static constexpr uint32_t VK_GAMEPAD_DPAD_RIGHT = 206;
    static constexpr uint32_t VK_GAMEPAD_MENU = 207;
    static constexpr uint32_t VK_GAMEPAD_VIEW = 208;
    static constexpr uint32_t VK_GAMEPAD_LEFT_THUMBSTICK_BUTTON = 209;
    static constexpr uint32_t VK_GAMEPAD_RIGHT_THUMBSTICK_BUTTON = 210;
    static constexpr uint32_t VK_GAMEPAD_LEFT_THUMBSTICK_UP = 211;
    static constexpr uint32_t VK_GAMEPAD_LEFT_THUMBSTICK_DOWN = 212;
    static constexpr uint32_t VK_GAMEPAD_LEFT_THUMBSTICK_RIGHT = 213;
    static constexpr uint32_t VK_GAMEPAD_LEFT_THUMBSTICK_LEFT = 214;
    static constexpr uint32_t VK_GAMEPAD_RIGHT_THUMBSTICK_UP = 215;
    static constexpr uint32_t VK_GAMEPAD_RIGHT_THUMBSTICK_DOWN = 216;
    static constexpr uint32_t VK_GAMEPAD_RIGHT_THUMBSTICK_RIGHT = 217;
    static constexpr uint32_t VK_GAMEPAD_RIGHT_THUMBSTICK_LEFT = 218;

    // Runs first in every frame, so everything else sees this frame's key and action sets.
    static constexpr int kUpdateOrder = -1000;

    // --- Static state
    // The last button that went down was a gamepad button (192..223) / a mouse button (1, 2).
    static inline std::atomic<bool> controller{true};
    static inline std::atomic<bool> mouse{false};
    static inline LumoStudio* instance = nullptr;
    // Chosen by the settings start-up before the engine is created; Default becomes Windows.
    static inline LSImplementation implementation = LSImplementation::Default;
    static inline LSSettings settings;
    static inline ButtonCallbackDelegate onButtonDown;
    static inline ButtonCallbackDelegate onButtonUp;
    static inline LoggerFunc logError;
    // The back end in use; owned here, released when the live engine object is destroyed.
    static inline std::unique_ptr<ILSLib> tslib;
    // The last audio (re)initialisation succeeded.
    static inline bool audioOkay = false;
    static inline bool hasFocus = false;
    static inline bool overlayOpen = false;
    // The map that maps nothing (the current map until a scene sets one).
    static const ActionMapPtr nullActionMap;
    // The rest of the process-wide state: callback maps, queued events, the per-frame sets,
    // the native binding. Its one owner; defined with the facade.
    static EngineState state;

    // The one way the engine calls its library. A call that fails with an error (the native
    // library cannot be used, its version is wrong) is reported to the error log once per
    // distinct failure and answers `fallback`; without a library it answers `fallback` too.
    template <class T, class Fn>
    static T CallLibrary(T fallback, Fn&& fn) {
        if (!tslib) return fallback;
        try {
            return fn(*tslib);
        } catch (const std::exception& e) {
            ReportLibraryFailure(e.what());
        } catch (...) {
            ReportLibraryFailure("unknown failure");
        }
        return fallback;
    }
    // The same for a call without a result: false when it could not be made.
    template <class Fn>
    static bool CallLibrary(Fn&& fn) {
        return CallLibrary(false, [&](ILSLib& lib) {
            fn(lib);
            return true;
        });
    }

    LumoStudio();
    explicit LumoStudio(Data data);

    // --- Start-up and audio
    // Launch hook: creates the engine object "LumoStudio" from its template.
    static void BeforeSceneLoad(App& app);
    // The engine object's template: a persistent object "LumoStudio" with its scene data.
    static SceneObject* InstantiateTemplate(App& app);
    static void InitAudio();
    static void ReinitAudio();
    // False when audio is broken (the library call failed): scene loads then go to the sound
    // error scene.
    static bool PauseAudio();
    static void UnpauseAudio();
    static void StartClock();
    static void StopClock();
    static double Clock();
    static bool ClockRunning();
    // Linear 0..1. Setting it before the engine exists only stores settings.volume.
    static float Volume();
    static void SetVolume(float value);
    // The player's calibrated input offset in seconds (positive: their presses land late),
    // taken off every judged press. Read from any thread; set on the main thread, which also
    // stores it in the preferences under kInputOffsetKey (whole milliseconds).
    static constexpr const char* kInputOffsetKey = "InputOffsetMs";
    static constexpr double kMaxInputOffset = 0.25;
    static double InputOffset();
    // Seconds the current engine's output adds, as its device reports it (0 when unknown).
    static double OutputLatency();
    static void SetInputOffset(App& app, double seconds);
    // Reads the stored offset (launch hook; a value out of range is clamped).
    static void LoadInputOffset(App& app);

    // --- Limiter and ducking (instance properties: read from the library, write both)
    float LimiterThreshold() const;  // dBFS
    void SetLimiterThreshold(float value);
    float LimiterRelease() const;  // ms
    void SetLimiterRelease(float value);
    float DuckVolume() const;  // dB
    void SetDuckVolume(float value);
    float DuckHold() const;  // ms
    void SetDuckHold(float value);
    float DuckRelease() const;  // ms
    void SetDuckRelease(float value);
    float MaxSample() const;
    float LimiterScale() const;
    // The threshold as a 16-bit sample amplitude.
    float LimiterThresholdLinear() const;

    // --- Input
    static void SetActionMap(ActionMapPtr actionMap);
    static ActionMapPtr CurrentActionMap();
    // One callback per key or action: registering again replaces it. A callback is bound to
    // its owner: once the owner is destroyed it is no longer called. A null owner binds the
    // callback to nothing (it stays until replaced).
    static void SetButtonDownCallback(CallbackDelegate callback, uint32_t vkCode,
                                      const Component* owner);
    static void SetButtonUpCallback(CallbackDelegate callback, uint32_t vkCode,
                                    const Component* owner);
    static void SetActionDownCallback(CallbackDelegate callback, Action action,
                                      const Component* owner);
    static void SetActionUpCallback(CallbackDelegate callback, Action action,
                                    const Component* owner);
    // Membership in this frame's sets (main thread).
    static bool GetKeyDown(uint32_t vkey);
    static bool GetKeyUp(uint32_t vkey);
    static bool GetActionDown(Action action);
    static bool GetActionUp(Action action);
    // At least one mapped action went down this frame.
    static bool AnyKeyDown();
    // The library's entry points.
    static void OnButtonDown(uint32_t vkCode);
    static void OnButtonUp(uint32_t vkCode);
    // The press OnButtonDown is reporting on the calling thread: its key and when it arrived
    // (DeviceEvents ticks). Only its first caller gets it, so a press is handed over once.
    struct ReportedPress {
        KeyCode key = KeyCode::None;
        uint32_t ticks = 0;
    };
    static std::optional<ReportedPress> TakeReportedPress();
    static void OnOverlayChange(bool overlayOpen);
    static void LogError(const std::string& msg);

    // --- Scene data (mirrored into the library by the late frame step)
    float limiterThreshold;
    float limiterRelease;
    float duckVolume;
    float duckHold;
    float duckRelease;

    // --- Frame loop
    int UpdateOrder() const override { return kUpdateOrder; }
    void Awake() override;
    void Update() override;      // the frame step
    void LateUpdate() override;  // pushes changed limiter and ducking values
    void OnApplicationFocus(bool focus) override;
    void OnDestroy() override;

    // The frame step without the component (tests drive it directly).
    static void FrameStep();
    // Clears the per-frame sets, the queued events and every registered callback, and sets
    // the current map to nullActionMap (a fresh run in the same process, e.g. tests).
    static void ResetInput();

private:
    static void ApplyFocus();
    static void ReportLibraryFailure(const std::string& what);
    // InitAudio and ReinitAudio; false when the library call failed with an error.
    static bool StartAudio(bool reinit);
    bool Create();
};

}  // namespace lumo
