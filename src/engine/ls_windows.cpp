/*
 * Implements the audio library interface by forwarding to the native library's function table,
 * which each call obtains from LSDLL::Get(). Arguments are converted at this border: bools to the
 * library's own type, UTF-8 text to UTF-16. Callbacks travel the other way: the game's function
 * objects are stored in the shared NativeBinding, and the library receives plain functions that
 * look them up there. InitAudio checks the library version before initaudio opens the output, and
 * a successful initaudio records the mode and buffer lengths that OutputLatency reads.
 */
#include "engine/ls_windows.h"

#include "engine/engine_state.h"
#include "engine/ls_dll.h"
#include "platform/text/text.h"

#include <mutex>
#include <string>
#include <string_view>

namespace lumo {

namespace {

// Results coming back are compared with != 0 instead, so every nonzero value counts as true.
LSDLL::Bool B(bool value) {
    return value ? 1 : 0;
}

// The library calls plain C functions; these hand the calls on to the game's callbacks, kept
// with the engine's process-wide state.
NativeBinding& Binding() {
    // The C callbacks carry no object pointer, so they can only reach the game through this one
    // shared binding; registering callbacks again replaces the earlier ones, whichever LSWindows
    // object does it.
    return LumoStudio::state.native;
}

// Returns a copy made under the lock, so the caller runs the callback with the mutex released. A
// callback may therefore call initinput or seterrorfunc, which take the same mutex, without
// blocking on its own thread. The price is that a callback copied just before a replacement can
// still run once afterwards.
template <class Fn>
Fn Copy(Fn NativeBinding::*member) {
    NativeBinding& b = Binding();
    std::lock_guard lock(b.callbackMutex);
    return b.*member;
}

// With no callback stored, the copy is empty and the event is dropped.
void CallButtonDown(uint32_t vkCode) {
    if (auto fn = Copy(&NativeBinding::down)) fn(vkCode);
}

void CallButtonUp(uint32_t vkCode) {
    if (auto fn = Copy(&NativeBinding::up)) fn(vkCode);
}

void CallLogger(const char16_t* msg) {
    if (auto fn = Copy(&NativeBinding::logger)) fn(Utf16ToUtf8(msg));
}

void CallDevice(const char16_t* deviceId, const char16_t* deviceName) {
    // Called synchronously inside enumaudiodevices, on the calling thread.
    const ILSLib::DeviceCallback* fn = Binding().device;
    // The pointer is set only while enumaudiodevices runs, and the function behind it may itself
    // be empty, hence both tests.
    if (fn && *fn) (*fn)(Utf16ToUtf8(deviceId), Utf16ToUtf8(deviceName));
}

}  // namespace

LSWindows::~LSWindows() = default;

// Fails in two ways: a version mismatch throws LSLibraryError, while an output that does not open
// returns false and leaves the settings untouched. The version packs major in the upper 16 bits
// and minor in the lower, so 0x00020005 reads as 2.5; both parts must match exactly.
bool LSWindows::InitAudio(LSSettings& settings) {
    const uint32_t v = getversion();
    const uint32_t major = v >> 16;
    const uint32_t minor = v & 0xFFFF;
    if (major != LSDLL::LUMO_STUDIO_VERSION_MAJOR || minor != LSDLL::LUMO_STUDIO_VERSION_MINOR) {
        throw LSLibraryError("Invalid DLL version " + std::to_string(major) + "." +
                             std::to_string(minor) + " (expected " +
                             std::to_string(LSDLL::LUMO_STUDIO_VERSION_MAJOR) + "." +
                             std::to_string(LSDLL::LUMO_STUDIO_VERSION_MINOR) + ")");
    }
    Settings& s = settings.windowsSettings;
    // Only the length for the chosen mode is passed in; initaudio reports lengths for both modes
    // through its reference parameters.
    const float buffer = s.exclusive ? s.exclusiveBufferMs : s.sharedBufferMs;
    float exclusiveMs = 0;
    float sharedMs = 0;
    if (!initaudio(s.frequency, s.exclusive, buffer, s.extraMs, s.useSleep, s.useMmcss, exclusiveMs,
                   sharedMs, s.deviceId)) {
        return false;
    }
    // Only zero entries are filled in, so a length chosen by the user is kept. For example, in
    // shared mode with sharedBufferMs 0 and a reported 10, the record then holds 10, and a later
    // ReinitAudio with the same record asks for 10 instead of leaving the choice to the library.
    if (s.exclusiveBufferMs == 0) s.exclusiveBufferMs = exclusiveMs;
    if (s.sharedBufferMs == 0) s.sharedBufferMs = sharedMs;
    return true;
}

// The running output is released before the new one is tried, so after a failure the previous
// output is not restored.
bool LSWindows::ReinitAudio(LSSettings& settings) {
    freeaudio();
    return InitAudio(settings);
}

uint32_t LSWindows::getversion() {
    return LSDLL::Get().getversion();
}

bool LSWindows::enumaudiodevices(const DeviceCallback& deviceCallback) {
    LSDLL& dll = LSDLL::Get();
    NativeBinding& b = Binding();
    // Stores the address of the caller's function, not a copy. That holds only because the
    // enumeration is synchronous; the pointer is cleared afterwards so that it cannot outlive the
    // argument.
    b.device = &deviceCallback;
    const bool ok = dll.enumaudiodevices(&CallDevice) != 0;
    b.device = nullptr;
    return ok;
}

// The callbacks are stored before the library is told to start, so that an event arriving at once
// finds them. The inner block ends the lock before the library call, because CallButtonDown and
// CallButtonUp need the same mutex.
void LSWindows::initinput(bool hasFocus, ButtonCallback onButtonDown, ButtonCallback onButtonUp) {
    LSDLL& dll = LSDLL::Get();
    {
        NativeBinding& b = Binding();
        std::lock_guard lock(b.callbackMutex);
        b.down = std::move(onButtonDown);
        b.up = std::move(onButtonUp);
    }
    dll.initinput(B(hasFocus), &CallButtonDown, &CallButtonUp);
}

bool LSWindows::initaudio(uint32_t frameRate, bool exclusive, float bufferMs, float extraMs,
                          bool useSleep, bool useMmcss, float& exclusiveMs, float& sharedMs,
                          const std::optional<std::string>& deviceId) {
    LSDLL& dll = LSDLL::Get();
    // The converted id is a named local because the library gets a pointer into it. No device id
    // is passed as a null pointer, which is distinct from an empty string.
    std::u16string id = deviceId ? Utf8ToUtf16(*deviceId) : std::u16string();
    const bool ok =
        dll.initaudio(frameRate, B(exclusive), bufferMs, extraMs, B(useSleep), B(useMmcss),
                      &exclusiveMs, &sharedMs, deviceId ? id.c_str() : nullptr) != 0;
    // A failed attempt leaves the recorded values of the last success in place.
    if (ok) {
        exclusive_ = exclusive;
        exclusiveMs_ = exclusiveMs;
        sharedMs_ = sharedMs;
    }
    return ok;
}

// Converts the buffer length of the mode last opened from milliseconds to seconds: 10 ms gives
// 0.01.
double LSWindows::OutputLatency() const {
    return (exclusive_ ? exclusiveMs_ : sharedMs_) / 1000.0;
}

// Follows the same order as initinput: store the logger under the lock, release it, then register
// CallLogger.
void LSWindows::seterrorfunc(LoggerFunc loggerFunc, bool duplicate) {
    LSDLL& dll = LSDLL::Get();
    {
        NativeBinding& b = Binding();
        std::lock_guard lock(b.callbackMutex);
        b.logger = std::move(loggerFunc);
    }
    dll.seterrorfunc(&CallLogger, B(duplicate));
}

uint32_t LSWindows::loadfile(const std::string& filename, uint32_t bus) {
    LSDLL& dll = LSDLL::Get();
    std::u16string name = Utf8ToUtf16(filename);
    return dll.loadfile(name.c_str(), bus);
}

// The rest pass straight through.
void LSWindows::onfocus(bool hasFocus) {
    LSDLL::Get().onfocus(B(hasFocus));
}
void LSWindows::freeinput() {
    LSDLL::Get().freeinput();
}
void LSWindows::freeaudio() {
    LSDLL::Get().freeaudio();
}
float LSWindows::getglobalvolume() {
    return LSDLL::Get().getglobalvolume();
}
void LSWindows::setglobalvolume(float volume) {
    LSDLL::Get().setglobalvolume(volume);
}
bool LSWindows::pauseaudio() {
    return LSDLL::Get().pauseaudio() != 0;
}
void LSWindows::unpauseaudio() {
    LSDLL::Get().unpauseaudio();
}
uint64_t LSWindows::getmaxsample() {
    return LSDLL::Get().getmaxsample();
}
float LSWindows::getlimiterscale() {
    return LSDLL::Get().getlimiterscale();
}
float LSWindows::getlimiterthreshold() {
    return LSDLL::Get().getlimiterthreshold();
}
void LSWindows::setlimiterthreshold(float v) {
    LSDLL::Get().setlimiterthreshold(v);
}
float LSWindows::getlimiterrelease() {
    return LSDLL::Get().getlimiterrelease();
}
void LSWindows::setlimiterrelease(float v) {
    LSDLL::Get().setlimiterrelease(v);
}
// No buttons are polled here, unlike in LSPortable::tick; presses arrive through CallButtonDown
// and CallButtonUp.
void LSWindows::tick() {
    LSDLL::Get().tick();
}
void LSWindows::setacceptmouseinput(bool accept) {
    LSDLL::Get().setacceptmouseinput(B(accept));
}
void LSWindows::startclock() {
    LSDLL::Get().startclock();
}
bool LSWindows::clockrunning() {
    return LSDLL::Get().clockrunning() != 0;
}
double LSWindows::getclock() {
    return LSDLL::Get().getclock();
}
void LSWindows::stopclock() {
    LSDLL::Get().stopclock();
}
float LSWindows::getduckvolume() {
    return LSDLL::Get().getduckvolume();
}
void LSWindows::setduckvolume(float v) {
    LSDLL::Get().setduckvolume(v);
}
float LSWindows::getduckhold() {
    return LSDLL::Get().getduckhold();
}
void LSWindows::setduckhold(float v) {
    LSDLL::Get().setduckhold(v);
}
float LSWindows::getduckrelease() {
    return LSDLL::Get().getduckrelease();
}
void LSWindows::setduckrelease(float v) {
    LSDLL::Get().setduckrelease(v);
}
void LSWindows::play(uint32_t id) {
    LSDLL::Get().play(id);
}
void LSWindows::playfrom(uint32_t id, double s) {
    LSDLL::Get().playfrom(id, s);
}
void LSWindows::stop(uint32_t id) {
    LSDLL::Get().stop(id);
}
double LSWindows::getposition(uint32_t id) {
    return LSDLL::Get().getposition(id);
}
void LSWindows::setposition(uint32_t id, double s) {
    LSDLL::Get().setposition(id, s);
}
bool LSWindows::isplaying(uint32_t id) {
    return LSDLL::Get().isplaying(id) != 0;
}
// Hands over the caller's own pointer; no copy of the data is made on this side.
uint32_t LSWindows::loaddata(const uint8_t* data, uint32_t size, uint32_t frequency, uint32_t bus) {
    return LSDLL::Get().loaddata(data, size, frequency, bus);
}
void LSWindows::unload(uint32_t id) {
    LSDLL::Get().unload(id);
}
void LSWindows::schedulesound(uint32_t soundId, uint32_t referenceId, double seconds) {
    LSDLL::Get().schedulesound(soundId, referenceId, seconds);
}
void LSWindows::scheduleclock(uint32_t soundId, double s) {
    LSDLL::Get().scheduleclock(soundId, s);
}
void LSWindows::unschedule(uint32_t soundId) {
    LSDLL::Get().unschedule(soundId);
}
bool LSWindows::isscheduled(uint32_t id) {
    return LSDLL::Get().isscheduled(id) != 0;
}
float LSWindows::getgain(uint32_t id) {
    return LSDLL::Get().getgain(id);
}
// The gain goes through unconverted, whereas LSPortable keeps its gain as a linear factor.
void LSWindows::setgain(uint32_t id, float v) {
    LSDLL::Get().setgain(id, v);
}
float LSWindows::getvolume(uint32_t id) {
    return LSDLL::Get().getvolume(id);
}
void LSWindows::setvolume(uint32_t id, float v) {
    LSDLL::Get().setvolume(id, v);
}
float LSWindows::getfade(uint32_t id) {
    return LSDLL::Get().getfade(id);
}
void LSWindows::setfade(uint32_t id, float v) {
    LSDLL::Get().setfade(id, v);
}
float LSWindows::getpan(uint32_t id) {
    return LSDLL::Get().getpan(id);
}
void LSWindows::setpan(uint32_t id, float v) {
    LSDLL::Get().setpan(id, v);
}
float LSWindows::getspeed(uint32_t id) {
    return LSDLL::Get().getspeed(id);
}
void LSWindows::setspeed(uint32_t id, float v) {
    LSDLL::Get().setspeed(id, v);
}
bool LSWindows::getloop(uint32_t id) {
    return LSDLL::Get().getloop(id) != 0;
}
void LSWindows::setloop(uint32_t id, bool v) {
    LSDLL::Get().setloop(id, B(v));
}
bool LSWindows::getduckmusic(uint32_t id) {
    return LSDLL::Get().getduckmusic(id) != 0;
}
void LSWindows::setduckmusic(uint32_t id, bool v) {
    LSDLL::Get().setduckmusic(id, B(v));
}

}  // namespace lumo
