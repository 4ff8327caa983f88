/*
 * Runs the engine's single audio and input hub, whose shared state is mostly static. Create picks
 * a back end, hooks up its error and button callbacks and starts the audio; later audio calls go
 * through CallLibrary, with a fallback where an answer is needed. Button events take two paths:
 * callbacks fire at once on the reporting thread, while a queue carries the same events to
 * FrameStep, which builds the per-frame key and action sets. LateUpdate keeps the library in line
 * with the limiter and ducking fields. OnDestroy frees input and audio and drops the back end.
 */
#include "engine/lumo_studio.h"

#include "engine/decibels.h"
#include "engine/engine_state.h"
#include "engine/ls_portable.h"
#include "engine/ls_windows.h"
#include "platform/app/app.h"
#include "platform/input/device_events.h"
#include "platform/input/input_recorder.h"
#include "platform/log/log.h"

#include <algorithm>
#include <cmath>
#include <mutex>
#include <utility>

namespace lumo {

namespace {

// A missing map and an unmapped key give the same None, which the callers treat as no action to
// report.
Action MappedAction(const ActionMapPtr& map, uint32_t vkCode) {
    if (!map) return Action::None;
    auto it = map->find(vkCode);
    return it == map->end() ? Action::None : it->second;
}

InputTables& Tables() {
    return LumoStudio::state.input;
}

}  // namespace

const ActionMapPtr LumoStudio::nullActionMap = std::make_shared<const ActionMap>();
EngineState LumoStudio::state;  // after nullActionMap, which it starts with

std::string_view ActionName(Action action) {
    switch (action) {
        case Action::None:
            return "None";
        case Action::Quit:
            return "Quit";
        case Action::Confirm:
            return "Confirm";
        case Action::Cancel:
            return "Cancel";
        case Action::Primary:
            return "Primary";
        case Action::Secondary:
            return "Secondary";
        case Action::Up:
            return "Up";
        case Action::Down:
            return "Down";
        case Action::Left:
            return "Left";
        case Action::Right:
            return "Right";
    }
    // Reached only by a value outside the listed enumerators, such as one cast from an integer.
    return "?";
}

std::string ImplementationName(LSImplementation implementation) {
    switch (implementation) {
        case LSImplementation::Default:
            return "Default";
        case LSImplementation::Portable:
            return "Portable";
        case LSImplementation::Windows:
            return "Windows";
        case LSImplementation::Count:
            return "Count";
    }
    // A number outside the enum is printed as it is, so Create's message about an invalid
    // implementation still shows what was set.
    return std::to_string(static_cast<int32_t>(implementation));
}

LumoStudio::LumoStudio() : LumoStudio(Data{}) {}

LumoStudio::LumoStudio(Data data)
    : limiterThreshold(data.limiterThreshold),
      limiterRelease(data.limiterRelease),
      duckVolume(data.duckVolume),
      duckHold(data.duckHold),
      duckRelease(data.duckRelease) {}

// --- Start-up and audio

void LumoStudio::BeforeSceneLoad(App& app) {
    LoadInputOffset(app);
    InstantiateTemplate(app);
}

double LumoStudio::OutputLatency() {
    return CallLibrary(0.0, [](ILSLib& lib) { return lib.OutputLatency(); });
}

double LumoStudio::InputOffset() {
    // Relaxed order is enough, as the offset is a single value and no other data is published
    // through it.
    return state.inputOffset.load(std::memory_order_relaxed);
}

void LumoStudio::SetInputOffset(App& app, double seconds) {
    // NaN would pass through the clamp unchanged, and lround has no usable result for it, so
    // non-finite input leaves the old offset in place.
    if (!std::isfinite(seconds)) return;
    seconds = std::clamp(seconds, -kMaxInputOffset, kMaxInputOffset);
    // The offset is rounded to whole milliseconds before both stores, so the running value equals
    // the one a later start will load. If the limit allows it, 0.0126 s becomes 13 ms and is kept
    // as 0.013.
    const int ms = static_cast<int>(std::lround(seconds * 1000));
    state.inputOffset.store(ms / 1000.0, std::memory_order_relaxed);
    app.GetPrefs().SetInt(kInputOffsetKey, ms);
}

void LumoStudio::LoadInputOffset(App& app) {
    const int limit = static_cast<int>(kMaxInputOffset * 1000);
    // The stored number is clamped again because the preferences may hold something SetInputOffset
    // did not write. A missing key counts as 0.
    const int ms = std::clamp(app.GetPrefs().GetInt(kInputOffsetKey, 0), -limit, limit);
    state.inputOffset.store(ms / 1000.0, std::memory_order_relaxed);
}

SceneObject* LumoStudio::InstantiateTemplate(App& app) {
    SceneObject* object = app.Scenes().Persistent().CreateObject("LumoStudio");
    // No batch is open here, so the component's creation step runs inside AddComponent.
    object->AddComponent<LumoStudio>(Data{});
    return object;
}

void LumoStudio::Awake() {
    Create();
}

// Returns false when this is a second instance or when the library calls did not get through.
// Awake ignores the result, so audioOkay is what tells the rest of the program.
bool LumoStudio::Create() {
    if (instance) {
        log::Error("Only one instance of LumoStudio should be created");
        // The static instance still points at the first object here, so this one's Update,
        // LateUpdate and OnDestroy do nothing and cannot disturb the running engine.
        Destroy();
        return false;
    }
    instance = this;
    if (!GetScene()->IsPersistent()) Object()->DontDestroyOnLoad();
    ResetInput();  // nothing left over from an earlier run in this process
    {
        std::lock_guard lock(state.failureMutex);
        state.reportedFailures.clear();  // a new engine reports its own failures
    }

    // Default is resolved before the switch, so the field and the log messages name the back end
    // really in use.
    if (implementation == LSImplementation::Default) implementation = LSImplementation::Windows;
    switch (implementation) {
        case LSImplementation::Portable:
            tslib = std::make_unique<LSPortable>(GetApp());
            break;
        case LSImplementation::Windows:
            tslib = std::make_unique<LSWindows>();
            // Its presses are judged on its own input thread, after the frame may have read them.
            if (InputRecorder* recorder = GetApp().Recorder()) recorder->SetJudgedElsewhere(true);
            break;
        default:
            log::Error("Invalid implementation: {0}", ImplementationName(implementation));
            // An unknown value is logged but not fatal: creation goes on with the portable back
            // end.
            tslib = std::make_unique<LSPortable>(GetApp());
            break;
    }

    onButtonDown = [](uint32_t vkCode) { OnButtonDown(vkCode); };
    onButtonUp = [](uint32_t vkCode) { OnButtonUp(vkCode); };
    logError = [](const std::string& msg) { LogError(msg); };

    // Read before the input starts, because initinput is told the focus state.
    hasFocus = GetApp().HasFocus();
    // A library that cannot be used stops creation at its first call; the first scene load
    // then finds the audio broken (PauseAudio) and goes to the sound error scene.
    const bool started = CallLibrary([](ILSLib& lib) {
                             lib.seterrorfunc(logError, true);
                             lib.initinput(hasFocus, onButtonDown, onButtonUp);
                         }) &&
                         StartAudio(false);
    // started only says that the calls got through. When InitAudio itself answers false, audioOkay
    // is already false, yet creation continues and the limiter is still set.
    if (!started) {
        audioOkay = false;
        return false;
    }
    // The ducking values are not sent here; LateUpdate sends them once it sees that the library
    // differs.
    SetLimiterThreshold(limiterThreshold);
    SetLimiterRelease(limiterRelease);
    return true;
}

// Logs each distinct message once until the next Create, since a broken library can fail again
// every frame. The lock covers only the set and is released before logging.
void LumoStudio::ReportLibraryFailure(const std::string& what) {
    {
        std::lock_guard lock(state.failureMutex);
        if (!state.reportedFailures.insert(what).second) return;
    }
    log::Error("The audio engine failed [engine={0}]: {1}", ImplementationName(implementation),
               what);
}

bool LumoStudio::StartAudio(bool reinit) {
    // No library counts as nothing to do rather than a failed call, and audioOkay is left as it
    // was.
    if (!tslib) return true;
    const bool called = CallLibrary([reinit](ILSLib& lib) {
        audioOkay = reinit ? lib.ReinitAudio(settings) : lib.InitAudio(settings);
    });
    // A call that failed never assigned audioOkay, so after a reinit it could still hold true from
    // the earlier start.
    if (!called) audioOkay = false;
    // The volume is sent again after every start, which also delivers a value set while the
    // library could not take it.
    if (called) SetVolume(settings.volume);
    if (!audioOkay) {
        if (reinit) {
            log::Error("Failed to reinit audio [engine={0}]", ImplementationName(implementation));
        } else {
            log::Error("Failed to init audio [engine={0}]", ImplementationName(implementation));
        }
        // The back end receives the settings by reference and may change them, so this shows their
        // state after the attempt.
        log::Info("{0}", ToIndentedJson(settings));
    }
    return called;
}

void LumoStudio::InitAudio() {
    StartAudio(false);
}

void LumoStudio::ReinitAudio() {
    StartAudio(true);
}

bool LumoStudio::PauseAudio() {
    // False also stands for a library that could not be called, which is how the first scene load
    // learns that the audio is broken.
    return CallLibrary(false, [](ILSLib& lib) { return lib.pauseaudio(); });
}

void LumoStudio::UnpauseAudio() {
    CallLibrary([](ILSLib& lib) { lib.unpauseaudio(); });
}

void LumoStudio::StartClock() {
    CallLibrary([](ILSLib& lib) { lib.startclock(); });
}

void LumoStudio::StopClock() {
    CallLibrary([](ILSLib& lib) { lib.stopclock(); });
}

double LumoStudio::Clock() {
    return CallLibrary(0.0, [](ILSLib& lib) { return lib.getclock(); });
}

bool LumoStudio::ClockRunning() {
    return CallLibrary(false, [](ILSLib& lib) { return lib.clockrunning(); });
}

float LumoStudio::Volume() {
    return CallLibrary(settings.volume, [](ILSLib& lib) { return lib.getglobalvolume(); });
}

void LumoStudio::SetVolume(float value) {
    // Stored before the call, so the value survives a failure, serves as the fallback in Volume
    // and is used by the next StartAudio.
    settings.volume = value;
    CallLibrary([&](ILSLib& lib) { lib.setglobalvolume(value); });
}

// --- Limiter and ducking

float LumoStudio::LimiterThreshold() const {
    return CallLibrary(limiterThreshold, [](ILSLib& lib) { return lib.getlimiterthreshold(); });
}

void LumoStudio::SetLimiterThreshold(float value) {
    // The field must change along with the library: LateUpdate treats it as the wanted value and
    // would otherwise push the old one back. The other limiter and ducking setters follow the same
    // rule.
    limiterThreshold = value;
    CallLibrary([&](ILSLib& lib) { lib.setlimiterthreshold(value); });
}

float LumoStudio::LimiterRelease() const {
    return CallLibrary(limiterRelease, [](ILSLib& lib) { return lib.getlimiterrelease(); });
}

void LumoStudio::SetLimiterRelease(float value) {
    limiterRelease = value;
    CallLibrary([&](ILSLib& lib) { lib.setlimiterrelease(value); });
}

float LumoStudio::DuckVolume() const {
    return CallLibrary(duckVolume, [](ILSLib& lib) { return lib.getduckvolume(); });
}

void LumoStudio::SetDuckVolume(float value) {
    duckVolume = value;
    CallLibrary([&](ILSLib& lib) { lib.setduckvolume(value); });
}

float LumoStudio::DuckHold() const {
    return CallLibrary(duckHold, [](ILSLib& lib) { return lib.getduckhold(); });
}

void LumoStudio::SetDuckHold(float value) {
    duckHold = value;
    CallLibrary([&](ILSLib& lib) { lib.setduckhold(value); });
}

float LumoStudio::DuckRelease() const {
    return CallLibrary(duckRelease, [](ILSLib& lib) { return lib.getduckrelease(); });
}

void LumoStudio::SetDuckRelease(float value) {
    duckRelease = value;
    CallLibrary([&](ILSLib& lib) { lib.setduckrelease(value); });
}

float LumoStudio::MaxSample() const {
    // The library counts in 64 bits, and a float holds whole numbers exactly only up to 16777216.
    return CallLibrary(0.0f, [](ILSLib& lib) { return static_cast<float>(lib.getmaxsample()); });
}

float LumoStudio::LimiterScale() const {
    return CallLibrary(0.0f, [](ILSLib& lib) { return lib.getlimiterscale(); });
}

float LumoStudio::LimiterThresholdLinear() const {
    // Adding decibels multiplies the linear value, so this scales 16-bit full scale by the
    // threshold: 0 dB gives 32767 and negative thresholds give less.
    return static_cast<float>(
        Decibels::DecibelsToLinear(Decibels::LinearToDecibels(32767.0) + LimiterThreshold()));
}

// --- Input

void LumoStudio::SetActionMap(ActionMapPtr actionMap) {
    // Null is replaced by the shared empty map, so clearing the map makes every key unmapped.
    if (!actionMap) actionMap = nullActionMap;
    InputTables& t = Tables();
    // Only the pointer is swapped under the lock. A thread still using the old map holds its own
    // reference, so that map stays alive until it is done.
    std::lock_guard lock(t.mapMutex);
    t.vkeyToAction = std::move(actionMap);
}

ActionMapPtr LumoStudio::CurrentActionMap() {
    return Tables().CurrentMap();
}

namespace {

CallbackRegistration Bind(LumoStudio::CallbackDelegate callback, const Component* owner) {
    CallbackRegistration r;
    r.callback = std::move(callback);
    // Remembers whether an owner was given at all, which the reference alone may not tell once the
    // owner is gone.
    r.bound = owner != nullptr;
    r.owner = Ref<const Component>(owner);
    return r;
}

}  // namespace

void LumoStudio::SetButtonDownCallback(CallbackDelegate callback, uint32_t vkCode,
                                       const Component* owner) {
    Tables().onVkeyDown.Set(vkCode, Bind(std::move(callback), owner));
}

void LumoStudio::SetButtonUpCallback(CallbackDelegate callback, uint32_t vkCode,
                                     const Component* owner) {
    Tables().onVkeyUp.Set(vkCode, Bind(std::move(callback), owner));
}

void LumoStudio::SetActionDownCallback(CallbackDelegate callback, Action action,
                                       const Component* owner) {
    Tables().onActionDown.Set(action, Bind(std::move(callback), owner));
}

void LumoStudio::SetActionUpCallback(CallbackDelegate callback, Action action,
                                     const Component* owner) {
    Tables().onActionUp.Set(action, Bind(std::move(callback), owner));
}

bool LumoStudio::GetKeyDown(uint32_t vkey) {
    // The set covers only the events taken in the latest FrameStep, so a key held down answers
    // true in the frame of its press and not after.
    return Tables().keysDown.contains(vkey);
}

bool LumoStudio::GetKeyUp(uint32_t vkey) {
    return Tables().keysUp.contains(vkey);
}

bool LumoStudio::GetActionDown(Action action) {
    return Tables().actionsDown.contains(action);
}

bool LumoStudio::GetActionUp(Action action) {
    return Tables().actionsUp.contains(action);
}

bool LumoStudio::AnyKeyDown() {
    // Looks at actions, not keys: a key the current map does not know does not count.
    return !Tables().actionsDown.empty();
}

namespace {
// The press OnButtonDown is reporting on this thread, until a judge takes it.
thread_local std::optional<LumoStudio::ReportedPress> reportedPress;

KeyCode KeyOfVkey(uint32_t vkCode) {
    for (const auto& [code, key] : LSPortable::vkeyToKeyCode) {
        if (code == vkCode) return key;
    }
    // A key outside the table is still reported as a press, just without a key code.
    return KeyCode::None;
}
}  // namespace

std::optional<LumoStudio::ReportedPress> LumoStudio::TakeReportedPress() {
    // Taking the press also clears it, so a second judge called for the same press gets nothing.
    return std::exchange(reportedPress, std::nullopt);
}

void LumoStudio::OnButtonDown(uint32_t vkCode) {
    // Stamped on arrival, on the device clock the frame's own reading of the press uses.
    reportedPress = ReportedPress{KeyOfVkey(vkCode), DeviceEvents::Ticks()};
    // Clears the press on every way out, even when a callback throws, so one that nobody took
    // cannot be mistaken for a later press on this thread.
    struct Done {
        ~Done() { reportedPress.reset(); }
    } done;
    // Both flags describe the latest press only: codes 192 to 223 set controller, while 224 clears
    // it. Releases leave them alone.
    controller.store(vkCode >= 192 && vkCode < 224);
    mouse.store(vkCode == 1 || vkCode == 2);
    InputTables& t = Tables();
    // Queued for the next FrameStep, while the callbacks below run now, on the calling thread.
    t.keyEvents.Push({vkCode, true});
    t.onVkeyDown.Call(vkCode);
    // The map is read after the key callback, so a callback that swaps the map already changes the
    // action of this same press.
    Action action = MappedAction(t.CurrentMap(), vkCode);
    if (action != Action::None) t.onActionDown.Call(action);
}

void LumoStudio::OnButtonUp(uint32_t vkCode) {
    InputTables& t = Tables();
    t.keyEvents.Push({vkCode, false});
    t.onVkeyUp.Call(vkCode);
    // The release is looked up in the map of this moment. If the map changed while the key was
    // held, the action released may differ from the one pressed.
    Action action = MappedAction(t.CurrentMap(), vkCode);
    if (action != Action::None) t.onActionUp.Call(action);
}

void LumoStudio::OnOverlayChange(bool open) {
    overlayOpen = open;
    ApplyFocus();
}

void LumoStudio::LogError(const std::string& msg) {
    log::Error("{0}", msg);
}

void LumoStudio::ApplyFocus() {
    // The library is told it has focus only when the window has it and no overlay covers it, so
    // closing the overlay in an unfocused window does not bring focus back.
    const bool focus = hasFocus && !overlayOpen;
    CallLibrary([&](ILSLib& lib) { lib.onfocus(focus); });
}

// --- Frame loop

void LumoStudio::FrameStep() {
    // Runs before the queue is drained, so a press reported during the tick still counts in this
    // frame.
    CallLibrary([](ILSLib& lib) { lib.tick(); });
    InputTables& t = Tables();
    t.keysDown.clear();
    t.keysUp.clear();
    t.actionsDown.clear();
    t.actionsUp.clear();
    // One map serves the whole drain, so a swap on another thread cannot split a frame's events
    // between two maps.
    ActionMapPtr map = t.CurrentMap();
    std::pair<uint32_t, bool> event;
    // A key pressed and released between two frames ends up in both sets, and repeated presses
    // within a frame merge into one entry.
    while (t.keyEvents.TryPop(event)) {
        const auto [code, down] = event;
        (down ? t.keysDown : t.keysUp).insert(code);
        Action action = MappedAction(map, code);
        if (action != Action::None) (down ? t.actionsDown : t.actionsUp).insert(action);
    }
}

void LumoStudio::ResetInput() {
    InputTables& t = Tables();
    t.onVkeyDown.Clear();
    t.onVkeyUp.Clear();
    t.onActionDown.Clear();
    t.onActionUp.Clear();
    std::pair<uint32_t, bool> event;
    // The popped events are thrown away, so old presses do not show up in the first frame.
    while (t.keyEvents.TryPop(event)) {
    }
    t.keysDown.clear();
    t.keysUp.clear();
    t.actionsDown.clear();
    t.actionsUp.clear();
    SetActionMap(nullActionMap);
}

void LumoStudio::Update() {
    if (instance == this) FrameStep();
}

void LumoStudio::LateUpdate() {
    if (instance != this || !tslib) return;
    // The getter falls back to the field itself when the library cannot answer, so the two compare
    // equal and nothing is sent. A direct write to the field is picked up here in the same frame
    // or the next.
    if (LimiterThreshold() != limiterThreshold) SetLimiterThreshold(limiterThreshold);
    if (LimiterRelease() != limiterRelease) SetLimiterRelease(limiterRelease);
    if (DuckVolume() != duckVolume) SetDuckVolume(duckVolume);
    if (DuckHold() != duckHold) SetDuckHold(duckHold);
    if (DuckRelease() != duckRelease) SetDuckRelease(duckRelease);
}

void LumoStudio::OnApplicationFocus(bool focus) {
    if (instance != this) return;
    hasFocus = focus;
    ApplyFocus();
}

void LumoStudio::OnDestroy() {
    // A rejected second instance must not free the library the first one is using.
    if (instance != this) return;
    CallLibrary([](ILSLib& lib) {
        lib.freeinput();
        lib.freeaudio();
    });
    // Lets a later LumoStudio register itself; Create refuses while this is set.
    instance = nullptr;
    // The back end works on this app's audio and scenes, which end with it.
    tslib.reset();
}

}  // namespace lumo
