#pragma once
// The interface between the game and an audio library back end. The engine facade
// (LumoStudio) holds exactly one for the whole run.
//
// Threads: most calls come from the main thread. Press handlers and the miss timer also call
// clockrunning, getclock, getposition and play from other threads; every back end keeps those
// safe there. The library calls into the game only through the two button callbacks and the
// error callback.

#include "engine/ls_settings.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>

namespace lumo {

namespace audio {
class AudioClip;
}

// Raised by a back end whose native library cannot be used (missing, lacking an export, wrong
// version). The facade catches it where a failure has a defined result.
class LSLibraryError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

class ILSLib {
public:
    // Sound ids: handles of loaded sounds; this one means none.
    static constexpr uint32_t INVALID_ID = 4294967295u;

    using ButtonCallback = std::function<void(uint32_t vkCode)>;
    using LoggerFunc = std::function<void(const std::string& msg)>;
    using DeviceCallback =
        std::function<void(const std::string& deviceId, const std::string& deviceName)>;

    virtual ~ILSLib() = default;

    // Start / restart output. ReinitAudio keeps every loaded sound, its id, data and position.
    // The native back end may write the device's buffer lengths back into `settings`.
    virtual bool InitAudio(LSSettings& settings) = 0;
    virtual bool ReinitAudio(LSSettings& settings) = 0;
    // major x 65536 + minor; 0 for the portable back end.
    virtual uint32_t getversion() = 0;
    // Seconds the output adds after a sample is mixed, as the device or stream reports it
    // (0 when unknown).
    virtual double OutputLatency() const { return 0; }
    // Calls `deviceCallback` once per output device before returning; false when the back end
    // cannot list devices.
    virtual bool enumaudiodevices(const DeviceCallback& deviceCallback) = 0;
    virtual void initinput(bool hasFocus, ButtonCallback onButtonDown,
                           ButtonCallback onButtonUp) = 0;
    // Low-level output start; exclusiveMs / sharedMs receive the device's buffer lengths.
    virtual bool initaudio(uint32_t frameRate, bool exclusive, float bufferMs, float extraMs,
                           bool useSleep, bool useMmcss, float& exclusiveMs, float& sharedMs,
                           const std::optional<std::string>& deviceId) = 0;
    virtual void onfocus(bool hasFocus) = 0;
    virtual void freeinput() = 0;
    virtual void freeaudio() = 0;
    virtual float getglobalvolume() = 0;
    virtual void setglobalvolume(float volume) = 0;
    virtual bool pauseaudio() = 0;
    virtual void unpauseaudio() = 0;
    virtual uint64_t getmaxsample() = 0;
    virtual float getlimiterscale() = 0;
    virtual float getlimiterthreshold() = 0;  // dBFS
    virtual void setlimiterthreshold(float limiterThresholdDbfs) = 0;
    virtual float getlimiterrelease() = 0;  // ms
    virtual void setlimiterrelease(float limiterReleaseMs) = 0;
    // Once per frame on the main thread, before the facade processes button events.
    virtual void tick() = 0;
    virtual void seterrorfunc(LoggerFunc loggerFunc, bool duplicate) = 0;
    virtual void setacceptmouseinput(bool acceptMouseInput) = 0;

    // The audio clock: seconds since startclock on the output's time base.
    virtual void startclock() = 0;
    virtual bool clockrunning() = 0;
    virtual double getclock() = 0;
    virtual void stopclock() = 0;

    virtual float getduckvolume() = 0;  // dB
    virtual void setduckvolume(float duckVolumeDb) = 0;
    virtual float getduckhold() = 0;  // ms
    virtual void setduckhold(float duckHoldMs) = 0;
    virtual float getduckrelease() = 0;  // ms
    virtual void setduckrelease(float duckReleaseMs) = 0;

    // Per sound. One instance plays at a time: play, playfrom and a scheduled start restart it.
    virtual void play(uint32_t id) = 0;
    virtual void playfrom(uint32_t id, double seconds) = 0;
    virtual void stop(uint32_t id) = 0;  // never fails, also for an id that is not loaded
    virtual double getposition(uint32_t id) = 0;
    virtual void setposition(uint32_t id, double seconds) = 0;
    virtual bool isplaying(uint32_t id) = 0;
    virtual uint32_t loadfile(const std::string& filename, uint32_t bus) = 0;
    // `size` bytes of interleaved 16-bit signed little-endian stereo PCM at `frequency` Hz.
    virtual uint32_t loaddata(const uint8_t* data, uint32_t size, uint32_t frequency,
                              uint32_t bus) = 0;
    // The game's clip, to be played exactly as loaddata would play its 16-bit stereo bytes,
    // handed over without making them: a back end that plays the clip's own samples answers
    // the sound id (INVALID_ID when it cannot load it); the others answer nothing, and the
    // caller converts the clip for loaddata.
    virtual std::optional<uint32_t> loadclip(const std::shared_ptr<const audio::AudioClip>&,
                                             uint32_t /*bus*/) {
        return std::nullopt;
    }
    virtual void unload(uint32_t id) = 0;
    // Start soundId when the position of referenceId reaches `seconds`.
    virtual void schedulesound(uint32_t soundId, uint32_t referenceId, double seconds) = 0;
    // Start soundId when the clock reaches `seconds`.
    virtual void scheduleclock(uint32_t soundId, double seconds) = 0;
    virtual void unschedule(uint32_t soundId) = 0;
    virtual bool isscheduled(uint32_t id) = 0;
    virtual float getgain(uint32_t id) = 0;  // dB
    virtual void setgain(uint32_t id, float gainDb) = 0;
    virtual float getvolume(uint32_t id) = 0;  // linear 0..1
    virtual void setvolume(uint32_t id, float volume) = 0;
    virtual float getfade(uint32_t id) = 0;  // linear 0..1
    virtual void setfade(uint32_t id, float fade) = 0;
    virtual float getpan(uint32_t id) = 0;  // -1 left .. 1 right
    virtual void setpan(uint32_t id, float pan) = 0;
    virtual float getspeed(uint32_t id) = 0;
    virtual void setspeed(uint32_t id, float speed) = 0;
    virtual bool getloop(uint32_t id) = 0;
    virtual void setloop(uint32_t id, bool loop) = 0;
    virtual bool getduckmusic(uint32_t id) = 0;
    virtual void setduckmusic(uint32_t id, bool duckMusic) = 0;
};

}  // namespace lumo
