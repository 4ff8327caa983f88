/*
 * Puts the ILSLib interface on top of the native library, so the engine can call it without
 * knowing which back end is in use. LumoStudio holds the object and sets the order of calls:
 * seterrorfunc, initinput and InitAudio at creation, tick in the frame step, freeinput and
 * freeaudio at the end. A sound gets its id from loaddata or loadfile, and the per-sound calls
 * take that id until unload. Failures leave as LSLibraryError, which LumoSound catches around its
 * calls.
 */
#pragma once
// LSWindows: the audio library back end that forwards every operation to the native
// low-latency library "LumoStudio". The library is resolved by name at the first call; when it
// cannot be used, that call and every later one fails with LSLibraryError.

#include "engine/ils_lib.h"

#include <cstdint>

namespace lumo {

class LSWindows final : public ILSLib {
public:
    using Settings = LSWindowsSettings;

    LSWindows() = default;
    ~LSWindows() override;

    // Checks the library's version first: "Invalid DLL version {0}.{1} (expected {2}.{3})".
    bool InitAudio(LSSettings& settings) override;
    bool ReinitAudio(LSSettings& settings) override;
    uint32_t getversion() override;
    bool enumaudiodevices(const DeviceCallback& deviceCallback) override;
    // Both callbacks may run on the library's own input thread rather than the main one, so
    // whatever they touch must cope with calls from there.
    void initinput(bool hasFocus, ButtonCallback onButtonDown, ButtonCallback onButtonUp) override;
    // exclusiveMs and sharedMs are outputs for the caller, while bufferMs and extraMs are inputs.
    // An empty deviceId names no device.
    bool initaudio(uint32_t frameRate, bool exclusive, float bufferMs, float extraMs, bool useSleep,
                   bool useMmcss, float& exclusiveMs, float& sharedMs,
                   const std::optional<std::string>& deviceId) override;
    void onfocus(bool hasFocus) override;
    void freeinput() override;
    void freeaudio() override;
    float getglobalvolume() override;
    void setglobalvolume(float volume) override;
    bool pauseaudio() override;
    void unpauseaudio() override;
    uint64_t getmaxsample() override;
    float getlimiterscale() override;
    double OutputLatency() const override;
    float getlimiterthreshold() override;
    void setlimiterthreshold(float limiterThresholdDbfs) override;
    float getlimiterrelease() override;
    void setlimiterrelease(float limiterReleaseMs) override;
    void tick() override;
    void seterrorfunc(LoggerFunc loggerFunc, bool duplicate) override;
    void setacceptmouseinput(bool acceptMouseInput) override;
    void startclock() override;
    bool clockrunning() override;
    double getclock() override;
    void stopclock() override;
    float getduckvolume() override;
    void setduckvolume(float duckVolumeDb) override;
    float getduckhold() override;
    void setduckhold(float duckHoldMs) override;
    float getduckrelease() override;
    void setduckrelease(float duckReleaseMs) override;
    void play(uint32_t id) override;
    void playfrom(uint32_t id, double seconds) override;
    void stop(uint32_t id) override;
    double getposition(uint32_t id) override;
    void setposition(uint32_t id, double seconds) override;
    bool isplaying(uint32_t id) override;
    uint32_t loadfile(const std::string& filename, uint32_t bus) override;
    // size counts bytes, but frequency counts frames per second: LumoSound passes interleaved
    // 16-bit stereo at 4 bytes a frame, so one second at 48000 Hz is 192000 bytes.
    uint32_t loaddata(const uint8_t* data, uint32_t size, uint32_t frequency,
                      uint32_t bus) override;
    void unload(uint32_t id) override;
    // soundId is the sound that will start, and referenceId is the one whose position is watched.
    // LumoSound refuses an unloaded reference beforehand, because the library would take the
    // invalid id for the clock.
    void schedulesound(uint32_t soundId, uint32_t referenceId, double seconds) override;
    void scheduleclock(uint32_t soundId, double seconds) override;
    void unschedule(uint32_t soundId) override;
    bool isscheduled(uint32_t id) override;
    float getgain(uint32_t id) override;
    void setgain(uint32_t id, float gainDb) override;
    float getvolume(uint32_t id) override;
    void setvolume(uint32_t id, float volume) override;
    float getfade(uint32_t id) override;
    void setfade(uint32_t id, float fade) override;
    float getpan(uint32_t id) override;
    void setpan(uint32_t id, float pan) override;
    float getspeed(uint32_t id) override;
    void setspeed(uint32_t id, float speed) override;
    bool getloop(uint32_t id) override;
    void setloop(uint32_t id, bool loop) override;
    bool getduckmusic(uint32_t id) override;
    void setduckmusic(uint32_t id, bool duckMusic) override;

private:
    // What the last successful initaudio reported, in ms.
    bool exclusive_ = false;
    float exclusiveMs_ = 0;
    float sharedMs_ = 0;
};

}  // namespace lumo
