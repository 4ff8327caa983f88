// The exports of libLumoStudio: one C function per operation, named as the game's binding looks
// them up. Strings are null-terminated UTF-16, bools 32-bit integers. Nothing else is visible.

#include <cstdio>
#include <memory>
#include <mutex>
#include <string>

#include "core/studio_engine.h"
#include "input_thread.h"
#include "pa_output.h"
#include "platform/log/log.h"
#include "platform/text/utf16.h"

// Gives the exports plain C names that can be looked up, and keeps them visible even when the
// build hides symbols by default.
#define LS_EXPORT extern "C" __attribute__((visibility("default")))

namespace lumostudio {

namespace {

constexpr uint32_t kVersionMajor = 0;
constexpr uint32_t kVersionMinor = 6;

using LoggerFn = void (*)(const char16_t* msg);
using DeviceFn = void (*)(const char16_t* deviceId, const char16_t* deviceName);
using Bool = int32_t;

// Everything the library holds; lives from the first call until the library is unloaded.
class Library {
public:
    // The engine starts at 48000 Hz, and opening an output later sets the real rate. Its error
    // callback uses Report, whose mutex and fields are declared before engine_ and so already
    // exist.
    Library() : engine_(48000, [this](const std::string& m) { Report(m); }) {}
    // Joins the input thread and stops the audio stream while the rest of the object is intact,
    // since both can still call Report and the output uses the engine.
    ~Library() {
        std::lock_guard lock(lifecycle_);
        input_.reset();
        output_.reset();
    }

    StudioEngine& Engine() { return engine_; }

    // May be called from any thread, including the input thread. The callback runs with
    // reportMutex_ held, so calls to it do not overlap, but it must not cause another report or
    // call seterrorfunc, because the mutex is not recursive.
    void Report(const std::string& message) {
        std::lock_guard lock(reportMutex_);
        // Without `duplicate`, a message repeated in a row (an input source failing again
        // and again) is reported once.
        if (!duplicate_ && message == lastMessage_) return;
        lastMessage_ = message;
        if (errorFn_) {
            // The converted text lives until the callback returns, so a receiver that wants to
            // keep it must copy it.
            const std::u16string text = lumo::Utf8ToUtf16(message);
            errorFn_(text.c_str());
        } else {
            std::fprintf(stderr, "LumoStudio: %s\n", message.c_str());
        }
    }

    void SetErrorFunc(LoggerFn fn, bool duplicate) {
        std::lock_guard lock(reportMutex_);
        errorFn_ = fn;
        duplicate_ = duplicate;
        // Forgotten so that a new callback also hears a message that the old one was given last.
        lastMessage_.clear();
    }

    // A second call is refused until FreeAudio. On failure output_ stays null, so the call can be
    // tried again, and the two latency results are not written. Either pointer may be null.
    bool InitAudio(const OutputRequest& request, float* exclusiveMs, float* sharedMs) {
        std::lock_guard lock(lifecycle_);
        if (output_) {
            Report("Audio is already initialised");
            return false;
        }
        output_ = PaOutput::Open(engine_, request, [this](const std::string& m) { Report(m); });
        if (!output_) return false;
        engine_.ResetClock();
        engine_.ResetMeters();
        if (exclusiveMs) *exclusiveMs = output_->DeviceLowLatencyMs();
        if (sharedMs) *sharedMs = output_->StreamLatencyMs();
        return true;
    }

    // Destroying the output stops the stream, while the engine stays for the next InitAudio. Does
    // nothing if no output is open.
    void FreeAudio() {
        std::lock_guard lock(lifecycle_);
        output_.reset();
    }

    bool AudioHealthy() {
        std::lock_guard lock(lifecycle_);
        return output_ && output_->Healthy();
    }

    void InitInput(bool hasFocus, InputThread::ButtonFn down, InputThread::ButtonFn up) {
        std::lock_guard lock(lifecycle_);
        // The old thread is joined before the new one is made. Assigning straight over input_
        // would build the new thread first, and both would report buttons for a while.
        input_.reset();
        focus_ = hasFocus;
        input_ = std::make_unique<InputThread>(hasFocus, acceptMouse_, down, up,
                                               [this](const std::string& m) { Report(m); });
    }

    // Waits for the input thread, so no button callback runs after this returns. It must not be
    // called from such a callback, which runs on that very thread.
    void FreeInput() {
        std::lock_guard lock(lifecycle_);
        input_.reset();
    }

    void OnFocus(bool hasFocus) {
        std::lock_guard lock(lifecycle_);
        focus_ = hasFocus;
        if (input_) input_->SetFocus(hasFocus);
    }

    void SetAcceptMouse(bool accept) {
        std::lock_guard lock(lifecycle_);
        // Kept here as well, so a setting made before InitInput reaches the thread that it starts.
        acceptMouse_ = accept;
        if (input_) input_->SetAcceptMouse(accept);
    }

private:
    // Guards the three fields below it. It may be taken while lifecycle_ is held, so code that
    // holds it must not take lifecycle_.
    std::mutex reportMutex_;
    LoggerFn errorFn_ = nullptr;
    bool duplicate_ = false;
    std::string lastMessage_;

    // Guards the output, the input thread and the settings kept for it. Calls that go to the
    // engine through E() do not take it.
    std::mutex lifecycle_;
    // Declared before output_ so that it is destroyed after it: the output's destructor still sets
    // the engine's clock.
    StudioEngine engine_;
    std::unique_ptr<PaOutput> output_;
    std::unique_ptr<InputThread> input_;
    bool focus_ = false;
    bool acceptMouse_ = true;
};

Library& Lib() {
    // Built by whichever call comes first; the language makes this happen once even if threads
    // race for it.
    static Library library;
    return library;
}

StudioEngine& E() {
    return Lib().Engine();
}

}  // namespace

}  // namespace lumostudio

// The platform audio code compiled into this library logs through the game's facade; here its
// warnings and errors go to the library's error callback instead.
namespace lumo::log {
void Write(Level level, std::string message) {
    // Messages of other levels are dropped.
    if (level == Level::Warning || level == Level::Error) lumostudio::Lib().Report(message);
}
}  // namespace lumo::log

using lumostudio::Bool;
using lumostudio::E;
using lumostudio::Lib;

LS_EXPORT uint32_t getversion() {
    // Major in the upper 16 bits, minor in the lower: version 0.6 is returned as 6.
    return (lumostudio::kVersionMajor << 16) | lumostudio::kVersionMinor;
}

// Calls fn once per stereo output before returning, with strings that are valid only during that
// call. The id is the bare device name that initaudio compares with; the name also shows the host
// API. Returns 1 even if no device was found, and 0 for a null fn or a failed start.
LS_EXPORT Bool enumaudiodevices(lumostudio::DeviceFn fn) {
    if (!fn) return 0;
    return lumostudio::PaOutput::EnumerateOutputs(
               [fn](const std::string& id, const std::string& name) {
                   const std::u16string id16 = lumo::Utf8ToUtf16(id);
                   const std::u16string name16 = lumo::Utf8ToUtf16(name);
                   fn(id16.c_str(), name16.c_str());
               },
               [](const std::string& m) { Lib().Report(m); })
               ? 1
               : 0;
}

LS_EXPORT void initinput(Bool hasFocus, void (*down)(uint32_t), void (*up)(uint32_t)) {
    Lib().InitInput(hasFocus != 0, down, up);
}

// The unnamed parameters are ignored, but they hold their places in the argument list that the
// caller uses. A frameRate of 0 takes the device's default rate, a bufferMs of 0 its low latency,
// and an empty device name the default output.
LS_EXPORT Bool initaudio(uint32_t frameRate, Bool /*exclusive*/, float bufferMs, float /*extraMs*/,
                         Bool /*useSleep*/, Bool /*useMmcss*/, float* exclusiveMs, float* sharedMs,
                         const char16_t* deviceId) {
    lumostudio::OutputRequest request;
    request.frameRate = frameRate;
    request.bufferMs = bufferMs;
    request.deviceName = lumo::Utf16ToUtf8(deviceId);
    return Lib().InitAudio(request, exclusiveMs, sharedMs) ? 1 : 0;
}

LS_EXPORT void onfocus(Bool hasFocus) {
    Lib().OnFocus(hasFocus != 0);
}
LS_EXPORT void freeinput() {
    Lib().FreeInput();
}
LS_EXPORT void freeaudio() {
    Lib().FreeAudio();
}
// This and the exports below that use E() go straight to the engine. It exists from the first
// call, so they do not depend on initaudio having succeeded.
LS_EXPORT float getglobalvolume() {
    return E().GlobalVolume();
}
LS_EXPORT void setglobalvolume(float volume) {
    E().SetGlobalVolume(volume);
}
// Pauses nothing: it returns 1 while the stream is active and its callback has run within the last
// second, and 0 otherwise or with no output open.
LS_EXPORT Bool pauseaudio() {
    return Lib().AudioHealthy() ? 1 : 0;
}
// Empty because pauseaudio stops nothing that would need to be resumed.
LS_EXPORT void unpauseaudio() {}
LS_EXPORT uint64_t getmaxsample() {
    return E().MaxSample();
}
LS_EXPORT float getlimiterscale() {
    return E().LimiterScale();
}
LS_EXPORT float getlimiterthreshold() {
    return E().LimiterThreshold();
}
LS_EXPORT void setlimiterthreshold(float dbfs) {
    E().SetLimiterThreshold(dbfs);
}
LS_EXPORT float getlimiterrelease() {
    return E().LimiterRelease();
}
LS_EXPORT void setlimiterrelease(float ms) {
    E().SetLimiterRelease(ms);
}
LS_EXPORT void tick() {
    E().Tick();
}
// A null fn sends messages to stderr instead.
LS_EXPORT void seterrorfunc(lumostudio::LoggerFn fn, Bool duplicate) {
    Lib().SetErrorFunc(fn, duplicate != 0);
}
LS_EXPORT void setacceptmouseinput(Bool accept) {
    Lib().SetAcceptMouse(accept != 0);
}
LS_EXPORT void startclock() {
    E().StartClock();
}
LS_EXPORT Bool clockrunning() {
    return E().ClockRunning() ? 1 : 0;
}
LS_EXPORT double getclock() {
    return E().GetClock();
}
LS_EXPORT void stopclock() {
    E().StopClock();
}
LS_EXPORT float getduckvolume() {
    return E().DuckVolume();
}
LS_EXPORT void setduckvolume(float db) {
    E().SetDuckVolume(db);
}
LS_EXPORT float getduckhold() {
    return E().DuckHold();
}
LS_EXPORT void setduckhold(float ms) {
    E().SetDuckHold(ms);
}
LS_EXPORT float getduckrelease() {
    return E().DuckRelease();
}
LS_EXPORT void setduckrelease(float ms) {
    E().SetDuckRelease(ms);
}
LS_EXPORT void play(uint32_t id) {
    E().Play(id);
}
LS_EXPORT void playfrom(uint32_t id, double seconds) {
    E().PlayFrom(id, seconds);
}
LS_EXPORT void stop(uint32_t id) {
    E().Stop(id);
}
LS_EXPORT double getposition(uint32_t id) {
    return E().GetPosition(id);
}
LS_EXPORT void setposition(uint32_t id, double seconds) {
    E().SetPosition(id, seconds);
}
LS_EXPORT Bool isplaying(uint32_t id) {
    return E().IsPlaying(id) ? 1 : 0;
}

// Loads the clip here on the caller's thread and then hands it over to the engine. A failure is
// reported and returns kInvalidId, which callers must check for.
LS_EXPORT uint32_t loadfile(const char16_t* filename, uint32_t bus) {
    const std::string path = lumo::Utf16ToUtf8(filename);
    std::string error;
    auto clip = lumo::audio::LoadClipFile(path, &error);
    if (!clip) {
        // Falls back to the path when the loader gave no reason, so the report still says which
        // file it was.
        Lib().Report("loadfile: " + (error.empty() ? path : error));
        return lumostudio::kInvalidId;
    }
    return E().LoadClip(std::move(clip), bus);
}

LS_EXPORT uint32_t loaddata(const uint8_t* data, uint32_t size, uint32_t frequency, uint32_t bus) {
    return E().LoadData(data, size, frequency, bus);
}

LS_EXPORT void unload(uint32_t id) {
    E().Unload(id);
}
LS_EXPORT void schedulesound(uint32_t soundId, uint32_t referenceId, double seconds) {
    E().ScheduleSound(soundId, referenceId, seconds);
}
LS_EXPORT void scheduleclock(uint32_t soundId, double seconds) {
    E().ScheduleClock(soundId, seconds);
}
LS_EXPORT void unschedule(uint32_t soundId) {
    E().Unschedule(soundId);
}
LS_EXPORT Bool isscheduled(uint32_t id) {
    return E().IsScheduled(id) ? 1 : 0;
}
LS_EXPORT float getgain(uint32_t id) {
    return E().GetGain(id);
}
LS_EXPORT void setgain(uint32_t id, float db) {
    E().SetGain(id, db);
}
LS_EXPORT float getvolume(uint32_t id) {
    return E().GetVolume(id);
}
LS_EXPORT void setvolume(uint32_t id, float volume) {
    E().SetVolume(id, volume);
}
LS_EXPORT float getfade(uint32_t id) {
    return E().GetFade(id);
}
LS_EXPORT void setfade(uint32_t id, float fade) {
    E().SetFade(id, fade);
}
LS_EXPORT float getpan(uint32_t id) {
    return E().GetPan(id);
}
LS_EXPORT void setpan(uint32_t id, float pan) {
    E().SetPan(id, pan);
}
LS_EXPORT float getspeed(uint32_t id) {
    return E().GetSpeed(id);
}
LS_EXPORT void setspeed(uint32_t id, float speed) {
    E().SetSpeed(id, speed);
}
LS_EXPORT Bool getloop(uint32_t id) {
    return E().GetLoop(id) ? 1 : 0;
}
// Any non-zero value counts as true, here as in the other exports that take a Bool.
LS_EXPORT void setloop(uint32_t id, Bool loop) {
    E().SetLoop(id, loop != 0);
}
LS_EXPORT Bool getduckmusic(uint32_t id) {
    return E().GetDuckMusic(id) ? 1 : 0;
}
LS_EXPORT void setduckmusic(uint32_t id, Bool duck) {
    E().SetDuckMusic(id, duck != 0);
}
