#include "engine/lumo_studio.h"

#include "engine/decibels.h"
#include "engine/ls_portable.h"
#include "engine/ls_windows.h"
#include "platform/app/app.h"
#include "platform/log/log.h"
#include "platform/threads/threads.h"

#include <mutex>
#include <unordered_set>
#include <utility>

namespace lumo {

namespace {

// A registered callback and the component whose lifetime it is bound to.
struct Registration {
    LumoStudio::CallbackDelegate callback;
    Ref<const Component> owner;
    bool bound = false;  // false: no owner, lives until replaced

    bool Live() const { return !bound || owner.Get() != nullptr; }
};

// One callback per key: written on the main thread, read on whichever thread reports buttons.
// Writers publish a new map; readers take the current one under a lock held only for the
// pointer copy, and call outside it.
template <class Key>
class CallbackTable {
public:
    using Map = std::unordered_map<Key, Registration>;

    void Set(Key key, Registration registration) {
        auto next = std::make_shared<Map>();
        if (auto current = Snapshot()) {
            for (const auto& [k, r] : *current) {
                if (r.Live()) next->emplace(k, r);  // forget callbacks whose owner is gone
            }
        }
        (*next)[key] = std::move(registration);
        std::lock_guard lock(mutex_);
        map_ = std::move(next);
    }
    std::shared_ptr<const Map> Snapshot() const {
        std::lock_guard lock(mutex_);
        return map_;
    }
    void Clear() {
        std::lock_guard lock(mutex_);
        map_.reset();
    }
    // Calls the key's callback if it has one whose owner is alive. The owner's destruction
    // waits for the call to return.
    void Call(Key key) const {
        auto map = Snapshot();
        if (!map) return;
        auto it = map->find(key);
        if (it == map->end() || !it->second.callback) return;
        const Registration& r = it->second;
        if (!r.bound) {
            r.callback();
        } else if (LifelineCall call = r.owner.Enter()) {
            r.callback();
        }
    }

private:
    mutable std::mutex mutex_;
    std::shared_ptr<const Map> map_;
};

struct InputTables {
    CallbackTable<uint32_t> onVkeyDown;
    CallbackTable<uint32_t> onVkeyUp;
    CallbackTable<Action> onActionDown;
    CallbackTable<Action> onActionUp;
    ConcurrentQueue<std::pair<uint32_t, bool>> keyEvents;

    mutable std::mutex mapMutex;
    ActionMapPtr vkeyToAction = LumoStudio::nullActionMap;

    // Main thread only.
    std::unordered_set<uint32_t> keysDown;
    std::unordered_set<uint32_t> keysUp;
    std::unordered_set<Action> actionsDown;
    std::unordered_set<Action> actionsUp;

    ActionMapPtr CurrentMap() const {
        std::lock_guard lock(mapMutex);
        return vkeyToAction;
    }
};

InputTables& Tables() {
    static InputTables tables;
    return tables;
}

Action MappedAction(const ActionMapPtr& map, uint32_t vkCode) {
    if (!map) return Action::None;
    auto it = map->find(vkCode);
    return it == map->end() ? Action::None : it->second;
}

// Runs a library call; a library that cannot be used answers `fallback` (its failure was
// logged when it was first called).
template <class Fn, class T>
auto Guard(Fn&& fn, T fallback) -> T {
    if (!LumoStudio::tslib) return fallback;
    try {
        return fn(*LumoStudio::tslib);
    } catch (const LSLibraryError&) {
        return fallback;
    }
}

template <class Fn>
void GuardVoid(Fn&& fn) {
    if (!LumoStudio::tslib) return;
    try {
        fn(*LumoStudio::tslib);
    } catch (const LSLibraryError&) {
    }
}

}  // namespace

const ActionMapPtr LumoStudio::nullActionMap = std::make_shared<const ActionMap>();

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
    InstantiateTemplate(app);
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

bool LumoStudio::Create() {
    if (instance) {
        log::Error("Only one instance of LumoStudio should be created");
        Destroy();
        return false;
    }
    instance = this;
    if (!GetScene()->IsPersistent()) Object()->DontDestroyOnLoad();
    ResetInput();  // nothing left over from an earlier run in this process

    if (implementation == LSImplementation::Default) implementation = LSImplementation::Windows;
    switch (implementation) {
        case LSImplementation::Portable:
            tslib = std::make_unique<LSPortable>(GetApp());
            break;
        case LSImplementation::Windows:
            tslib = std::make_unique<LSWindows>();
            break;
        default:
            log::Error("Invalid implementation: {0}", ImplementationName(implementation));
            tslib = std::make_unique<LSPortable>(GetApp());
            break;
    }

    onButtonDown = [](uint32_t vkCode) { OnButtonDown(vkCode); };
    onButtonUp = [](uint32_t vkCode) { OnButtonUp(vkCode); };
    logError = [](const std::string& msg) { LogError(msg); };

    hasFocus = GetApp().HasFocus();
    try {
        tslib->seterrorfunc(logError, true);
        tslib->initinput(hasFocus, onButtonDown, onButtonUp);
        InitAudio();
        SetLimiterThreshold(limiterThreshold);
        SetLimiterRelease(limiterRelease);
    } catch (const LSLibraryError& e) {
        // The first scene load finds the audio broken (PauseAudio) and goes to the sound error
        // scene.
        audioOkay = false;
        log::Error("The audio engine could not start [engine={0}]: {1}",
                   ImplementationName(implementation), e.what());
        return false;
    }
    return true;
}

void LumoStudio::InitAudio() {
    if (!tslib) return;
    audioOkay = tslib->InitAudio(settings);
    SetVolume(settings.volume);
    if (!audioOkay) {
        log::Error("Failed to init audio [engine={0}]", ImplementationName(implementation));
        log::Info("{0}", ToIndentedJson(settings));
    }
}

void LumoStudio::ReinitAudio() {
    if (!tslib) return;
    try {
        audioOkay = tslib->ReinitAudio(settings);
        SetVolume(settings.volume);
    } catch (const LSLibraryError&) {
        audioOkay = false;
    }
    if (!audioOkay) {
        log::Error("Failed to reinit audio [engine={0}]", ImplementationName(implementation));
        log::Info("{0}", ToIndentedJson(settings));
    }
}

bool LumoStudio::PauseAudio() {
    if (!tslib) return false;
    try {
        return tslib->pauseaudio();
    } catch (...) {
        return false;
    }
}

void LumoStudio::UnpauseAudio() {
    GuardVoid([](ILSLib& lib) { lib.unpauseaudio(); });
}

void LumoStudio::StartClock() {
    GuardVoid([](ILSLib& lib) { lib.startclock(); });
}

void LumoStudio::StopClock() {
    GuardVoid([](ILSLib& lib) { lib.stopclock(); });
}

double LumoStudio::Clock() {
    return Guard([](ILSLib& lib) { return lib.getclock(); }, 0.0);
}

bool LumoStudio::ClockRunning() {
    return Guard([](ILSLib& lib) { return lib.clockrunning(); }, false);
}

float LumoStudio::Volume() {
    return Guard([](ILSLib& lib) { return lib.getglobalvolume(); }, settings.volume);
}

void LumoStudio::SetVolume(float value) {
    settings.volume = value;
    GuardVoid([&](ILSLib& lib) { lib.setglobalvolume(value); });
}

// --- Limiter and ducking

float LumoStudio::LimiterThreshold() const {
    return Guard([](ILSLib& lib) { return lib.getlimiterthreshold(); }, limiterThreshold);
}

void LumoStudio::SetLimiterThreshold(float value) {
    limiterThreshold = value;
    GuardVoid([&](ILSLib& lib) { lib.setlimiterthreshold(value); });
}

float LumoStudio::LimiterRelease() const {
    return Guard([](ILSLib& lib) { return lib.getlimiterrelease(); }, limiterRelease);
}

void LumoStudio::SetLimiterRelease(float value) {
    limiterRelease = value;
    GuardVoid([&](ILSLib& lib) { lib.setlimiterrelease(value); });
}

float LumoStudio::DuckVolume() const {
    return Guard([](ILSLib& lib) { return lib.getduckvolume(); }, duckVolume);
}

void LumoStudio::SetDuckVolume(float value) {
    duckVolume = value;
    GuardVoid([&](ILSLib& lib) { lib.setduckvolume(value); });
}

float LumoStudio::DuckHold() const {
    return Guard([](ILSLib& lib) { return lib.getduckhold(); }, duckHold);
}

void LumoStudio::SetDuckHold(float value) {
    duckHold = value;
    GuardVoid([&](ILSLib& lib) { lib.setduckhold(value); });
}

float LumoStudio::DuckRelease() const {
    return Guard([](ILSLib& lib) { return lib.getduckrelease(); }, duckRelease);
}

void LumoStudio::SetDuckRelease(float value) {
    duckRelease = value;
    GuardVoid([&](ILSLib& lib) { lib.setduckrelease(value); });
}

float LumoStudio::MaxSample() const {
    return Guard([](ILSLib& lib) { return static_cast<float>(lib.getmaxsample()); }, 0.0f);
}

float LumoStudio::LimiterScale() const {
    return Guard([](ILSLib& lib) { return lib.getlimiterscale(); }, 0.0f);
}

float LumoStudio::LimiterThresholdLinear() const {
    return static_cast<float>(
        Decibels::DecibelsToLinear(Decibels::LinearToDecibels(32767.0) + LimiterThreshold()));
}

// --- Input

void LumoStudio::SetActionMap(ActionMapPtr actionMap) {
    if (!actionMap) actionMap = nullActionMap;
    InputTables& t = Tables();
    std::lock_guard lock(t.mapMutex);
    t.vkeyToAction = std::move(actionMap);
}

ActionMapPtr LumoStudio::CurrentActionMap() {
    return Tables().CurrentMap();
}

namespace {

Registration Bind(LumoStudio::CallbackDelegate callback, const Component* owner) {
    Registration r;
    r.callback = std::move(callback);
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
    return !Tables().actionsDown.empty();
}

void LumoStudio::OnButtonDown(uint32_t vkCode) {
    controller.store(vkCode >= 192 && vkCode < 224);
    mouse.store(vkCode == 1 || vkCode == 2);
    InputTables& t = Tables();
    t.keyEvents.Push({vkCode, true});
    t.onVkeyDown.Call(vkCode);
    Action action = MappedAction(t.CurrentMap(), vkCode);
    if (action != Action::None) t.onActionDown.Call(action);
}

void LumoStudio::OnButtonUp(uint32_t vkCode) {
    InputTables& t = Tables();
    t.keyEvents.Push({vkCode, false});
    t.onVkeyUp.Call(vkCode);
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
    const bool focus = hasFocus && !overlayOpen;
    GuardVoid([&](ILSLib& lib) { lib.onfocus(focus); });
}

// --- Frame loop

void LumoStudio::FrameStep() {
    GuardVoid([](ILSLib& lib) { lib.tick(); });
    InputTables& t = Tables();
    t.keysDown.clear();
    t.keysUp.clear();
    t.actionsDown.clear();
    t.actionsUp.clear();
    ActionMapPtr map = t.CurrentMap();
    std::pair<uint32_t, bool> event;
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
    if (instance != this) return;
    GuardVoid([](ILSLib& lib) {
        lib.freeinput();
        lib.freeaudio();
    });
    instance = nullptr;
    // The back end works on this app's audio and scenes, which end with it.
    tslib.reset();
}

}  // namespace lumo
