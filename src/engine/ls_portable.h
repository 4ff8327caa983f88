#pragma once
// LSPortable: the audio library on the platform's own audio sources, output clock and input
// layer. No limiter, ducking, device list or low-level output start: those only store values or
// report that they are not there. It also produces the button events by polling the input layer
// once per frame inside tick(), so its button callbacks run on the main thread.
//
// Threads: getclock, clockrunning, getposition, isplaying, play, playfrom and stop are safe from
// any thread; everything else belongs to the main thread.

#include "engine/ils_lib.h"
#include "platform/audio/audio.h"
#include "platform/input/key_code.h"
#include "platform/scene/object_ref.h"

#include <atomic>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <thread>
#include <unordered_map>
#include <utility>
#include <vector>

namespace lumo {

class App;
class SceneObject;

class LSPortable final : public ILSLib {
public:
    using Settings = LSPortableSettings;
    using DSPBufferSize = lumo::DSPBufferSize;

    // Axis magnitude above which a direction goes down / below which it is released.
    static constexpr float activate = 0.5f;
    static constexpr float deactivate = 0.25f;

    // Keys and buttons polled each frame, in this order.
    static const std::vector<std::pair<uint32_t, KeyCode>> vkeyToKeyCode;
    struct AxisCodes {
        const char* axis;
        uint32_t positive;
        uint32_t negative;
    };
    // Joystick axes polled each frame, in this order.
    static const std::vector<AxisCodes> axisToVkey;

    // One loaded sound: two sources sharing clip and settings; the spare one takes the next
    // scheduled start while the main one plays.
    struct Sound {
        SceneObject* gameObject = nullptr;  // child of rootObject, "LumoSound {id}"
        audio::AudioSource audioSource;
        audio::AudioSource scheduledAudioSource;
        std::set<double> scheduled;         // pending starts, ascending, unique
        uint32_t referenceId = INVALID_ID;  // a sound id, or INVALID_ID for the clock
        float gain = 1;                     // linear
        float volume = 1;
        float fade = 1;
        bool duckMusic = false;
        std::optional<double> currentSchedule;  // start most recently handed to the output
        // Output time at which the instance of that start is at position 0, so that sounds
        // scheduled against this one can be timed before it has begun.
        std::optional<double> handedOverZero;
        uint64_t steppedIn = 0;  // the last scheduling pass that looked at this sound
    };

    // Single-precision gain conversions of this back end.
    static constexpr float LOG_2_DB = 8.685889638065037f;
    static constexpr float DB_2_LOG = 0.11512925464970228f;

    explicit LSPortable(App& app);
    ~LSPortable() override;
    LSPortable(const LSPortable&) = delete;
    LSPortable& operator=(const LSPortable&) = delete;

    // The buffer length in sample frames a choice stands for (defaultBufferSize for
    // SystemDefault and anything invalid, with a message for the latter).
    int BufferFrames(DSPBufferSize choice);

    bool InitAudio(LSSettings& settings) override;
    bool ReinitAudio(LSSettings& settings) override;
    uint32_t getversion() override { return 0; }
    bool enumaudiodevices(const DeviceCallback& deviceCallback) override;
    void initinput(bool hasFocus, ButtonCallback onButtonDown, ButtonCallback onButtonUp) override;
    bool initaudio(uint32_t frameRate, bool exclusive, float bufferMs, float extraMs, bool useSleep,
                   bool useMmcss, float& exclusiveMs, float& sharedMs,
                   const std::optional<std::string>& deviceId) override;
    void onfocus(bool) override {}
    void freeinput() override;
    void freeaudio() override { isInit = false; }
    float getglobalvolume() override;
    void setglobalvolume(float volume) override;
    bool pauseaudio() override { return true; }
    void unpauseaudio() override {}
    uint64_t getmaxsample() override { return 0; }
    float getlimiterscale() override { return 0; }
    double OutputLatency() const override;
    float getlimiterthreshold() override { return limiterThreshold; }
    void setlimiterthreshold(float v) override { limiterThreshold = v; }
    float getlimiterrelease() override { return limiterRelease; }
    void setlimiterrelease(float v) override { limiterRelease = v; }
    void tick() override;
    void seterrorfunc(LoggerFunc, bool) override {}
    void setacceptmouseinput(bool) override {}

    void startclock() override;
    bool clockrunning() override;
    double getclock() override;
    void stopclock() override;

    float getduckvolume() override { return duckVolume; }
    void setduckvolume(float v) override { duckVolume = v; }
    float getduckhold() override { return duckHold; }
    void setduckhold(float v) override { duckHold = v; }
    float getduckrelease() override { return duckRelease; }
    void setduckrelease(float v) override { duckRelease = v; }

    void play(uint32_t id) override;
    void playfrom(uint32_t id, double seconds) override;
    void stop(uint32_t id) override;
    double getposition(uint32_t id) override;
    void setposition(uint32_t id, double seconds) override;
    bool isplaying(uint32_t id) override;
    uint32_t loadfile(const std::string&, uint32_t) override { return INVALID_ID; }
    uint32_t loaddata(const uint8_t* data, uint32_t size, uint32_t frequency,
                      uint32_t bus) override;
    // Plays the clip's own samples through 16 bits: the sound shares them with the game.
    std::optional<uint32_t> loadclip(const std::shared_ptr<const audio::AudioClip>& clip,
                                     uint32_t bus) override;
    void unload(uint32_t id) override;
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

    // The clock at a device event stamped `eventTicks` (ms), given a reading of both clocks
    // taken together; never below 0 nor after the reading.
    static double ClockAtTicks(uint32_t eventTicks, uint32_t ticksNow, double clockNow);

    // Diagnostics for tests and developer scenes.
    bool IsInit() const { return isInit; }
    int DefaultBufferSize() const { return defaultBufferSize; }
    size_t SoundCount() const;
    SceneObject* RootObject() const { return rootObject; }

private:
    Sound* Find(uint32_t id);  // call with soundsMutex held
    // Makes the next sound of a clip named SoundName(nextId).
    uint32_t AddSound(std::shared_ptr<const audio::AudioClip> clip);
    static std::string SoundName(uint32_t id) { return "LumoSound " + std::to_string(id); }
    void UpdateVolume(Sound& sound);
    // Scheduling; soundsMutex held. See the section comment in ls_portable.cpp.
    void StepSchedules();
    void StepSchedule(Sound& sound);
    bool ReferenceTime(const Sound& sound, double& r, double& b);
    void CancelHandedOver(Sound& sound);
    double AudibleClock() const;
    double RenderedClock() const;
    void TickKeys();
    void TickAxes();

    App& app;
    uint32_t nextId = 0;
    // Guards the table and the sources' roles (the swap in tick) against readers on other
    // threads.
    mutable std::mutex soundsMutex;
    std::map<uint32_t, std::unique_ptr<Sound>> sounds;
    uint64_t schedulingPass = 0;
    std::atomic<double> clockStart{0};
    std::atomic<double> clockStop{0};
    std::atomic<bool> clockRunning{false};
    // While a press is delivered, getclock on the delivering thread reads the clock at the
    // moment the press happened.
    std::atomic<std::thread::id> pressThread{};
    std::atomic<double> pressClock{0};
    SceneObject* rootObject = nullptr;
    std::optional<std::unordered_map<uint32_t, bool>> vkeysDown;  // directions held by an axis
    int defaultBufferSize = -1;
    // Objects of unloaded sounds, destroyed at the next tick rather than at once: an unload
    // that comes while the scenes are being torn down (quitting) leaves no destruction queued
    // behind for objects the teardown frees itself.
    std::vector<Ref<SceneObject>> unloadedObjects;

    bool isInit = false;
    float limiterThreshold = 0;
    float limiterRelease = 0;
    float duckVolume = 0;
    float duckHold = 0;
    float duckRelease = 0;
    ButtonCallback onButtonDown;
    ButtonCallback onButtonUp;
};

}  // namespace lumo
