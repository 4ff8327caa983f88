/*
 * Lets the engine call a native audio library that is opened at run time instead of linked, so the
 * program can start without it. One macro list names each export with its signature; it is
 * expanded below into a null function pointer per export, and again in Load into the lookups that
 * fill them. Callers get the table from Get and call its members like functions, as in
 * LSDLL::Get().play(id). Get returns only a table with every pointer set and otherwise throws, so
 * its callers need no null checks.
 */
#pragma once
// LSDLL: the bindings to the exports of the native library "LumoStudio", resolved by name at
// the first call (libLumoStudio.so next to the executable, then the normal search path;
// LumoStudio.dll on Windows). Every export uses the C convention: strings are null-terminated
// UTF-16, bools 32-bit integers.

#include <cstdint>
#include <mutex>
#include <string>

namespace lumo {

// The aliases fix the types that cross the library boundary. Bool is a 32-bit integer because a
// C++ bool is usually one byte, and strings use char16_t because wchar_t is 32 bits wide on Linux
// and macOS. The callback types are plain function pointers, which carry no captured state, so
// whatever a callback needs has to be reachable from process-wide data such as NativeBinding.
struct LSDLL {
    using Bool = int32_t;
    using ButtonFn = void (*)(uint32_t vkCode);
    using LoggerFn = void (*)(const char16_t* msg);
    using DeviceFn = void (*)(const char16_t* deviceId, const char16_t* deviceName);

    // In the packing described at ILSLib::getversion (major x 65536 + minor), 0.6 is 0 x 65536 + 6
    // = 6.
    static constexpr uint16_t LUMO_STUDIO_VERSION_MAJOR = 0;
    static constexpr uint16_t LUMO_STUDIO_VERSION_MINOR = 6;
    static constexpr uint16_t VERSION[2] = {LUMO_STUDIO_VERSION_MAJOR, LUMO_STUDIO_VERSION_MINOR};

// Each entry is X(name, result, args). The name serves as both the member and the exported symbol,
// so it must match the library's spelling exactly. The parentheses around args keep its commas
// from splitting it into further macro arguments. X(play, void, (uint32_t)) becomes
// `void(*play)(uint32_t) = nullptr;` here and a lookup of "play" in Load. Load casts whatever
// address it finds, so neither compiler nor loader notices a signature that differs from the
// library's. Every entry is mandatory: adding one makes Load reject a library without it.
#define LUMO_LSDLL_EXPORTS(X)                                                      \
    X(getversion, uint32_t, ())                                                    \
    X(enumaudiodevices, Bool, (DeviceFn))                                          \
    X(initinput, void, (Bool, ButtonFn, ButtonFn))                                 \
    X(initaudio, Bool,                                                             \
      (uint32_t, Bool, float, float, Bool, Bool, float*, float*, const char16_t*)) \
    X(onfocus, void, (Bool))                                                       \
    X(freeinput, void, ())                                                         \
    X(freeaudio, void, ())                                                         \
    X(getglobalvolume, float, ())                                                  \
    X(setglobalvolume, void, (float))                                              \
    X(pauseaudio, Bool, ())                                                        \
    X(unpauseaudio, void, ())                                                      \
    X(getmaxsample, uint64_t, ())                                                  \
    X(getlimiterscale, float, ())                                                  \
    X(getlimiterthreshold, float, ())                                              \
    X(setlimiterthreshold, void, (float))                                          \
    X(getlimiterrelease, float, ())                                                \
    X(setlimiterrelease, void, (float))                                            \
    X(tick, void, ())                                                              \
    X(seterrorfunc, void, (LoggerFn, Bool))                                        \
    X(setacceptmouseinput, void, (Bool))                                           \
    X(startclock, void, ())                                                        \
    X(clockrunning, Bool, ())                                                      \
    X(getclock, double, ())                                                        \
    X(stopclock, void, ())                                                         \
    X(getduckvolume, float, ())                                                    \
    X(setduckvolume, void, (float))                                                \
    X(getduckhold, float, ())                                                      \
    X(setduckhold, void, (float))                                                  \
    X(getduckrelease, float, ())                                                   \
    X(setduckrelease, void, (float))                                               \
    X(play, void, (uint32_t))                                                      \
    X(playfrom, void, (uint32_t, double))                                          \
    X(stop, void, (uint32_t))                                                      \
    X(getposition, double, (uint32_t))                                             \
    X(setposition, void, (uint32_t, double))                                       \
    X(isplaying, Bool, (uint32_t))                                                 \
    X(loadfile, uint32_t, (const char16_t*, uint32_t))                             \
    X(loaddata, uint32_t, (const uint8_t*, uint32_t, uint32_t, uint32_t))          \
    X(unload, void, (uint32_t))                                                    \
    X(schedulesound, void, (uint32_t, uint32_t, double))                           \
    X(scheduleclock, void, (uint32_t, double))                                     \
    X(unschedule, void, (uint32_t))                                                \
    X(isscheduled, Bool, (uint32_t))                                               \
    X(getgain, float, (uint32_t))                                                  \
    X(setgain, void, (uint32_t, float))                                            \
    X(getvolume, float, (uint32_t))                                                \
    X(setvolume, void, (uint32_t, float))                                          \
    X(getfade, float, (uint32_t))                                                  \
    X(setfade, void, (uint32_t, float))                                            \
    X(getpan, float, (uint32_t))                                                   \
    X(setpan, void, (uint32_t, float))                                             \
    X(getspeed, float, (uint32_t))                                                 \
    X(setspeed, void, (uint32_t, float))                                           \
    X(getloop, Bool, (uint32_t))                                                   \
    X(setloop, void, (uint32_t, Bool))                                             \
    X(getduckmusic, Bool, (uint32_t))                                              \
    X(setduckmusic, void, (uint32_t, Bool))

// The helper macro is undefined right after use, but LUMO_LSDLL_EXPORTS stays defined because
// ls_dll.cpp expands it too.
#define LUMO_LSDLL_POINTER(name, result, args) result(*name) args = nullptr;
    LUMO_LSDLL_EXPORTS(LUMO_LSDLL_POINTER)
#undef LUMO_LSDLL_POINTER

    // The library's file name on this system.
    static const char* LibraryFileName();
    // The one binding table of the process (kept in LumoStudio::state). Resolves the library
    // and every export at the first call; throws LSLibraryError (this and every later call)
    // when that fails, saying which file was looked for and why it could not be used.
    static LSDLL& Get();

private:
    // Returns true only when the library opened and every export was found. Otherwise it writes
    // the reason to `why`, which must not be null; some pointers may already be set by then, and
    // Get keeps such a table from its callers. It takes no lock itself and relies on Get to hold
    // loadMutex.
    bool Load(std::string* why);
    void* handle = nullptr;  // the module Handle
};

}  // namespace lumo
