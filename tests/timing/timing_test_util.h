/*
 * Puts a fake audio library into the engine's static pointer, then lets a test drive the app frame
 * by frame and read back what was asked of the audio side. The order of use is to construct the
 * app, Boot it and then create objects, which go into the active scene. Teardown shuts the app
 * down before the library goes. The library pointer is global, so two of these apps must not be
 * alive at once.
 */
#pragma once
// Helpers for the timing and scene-flow tests: an audio library stand-in whose clock and sound
// positions the test sets, and a headless virtual-time app with an empty scene to build in.

#include "engine/engine.h"
#include "platform/app/app.h"
#include "support/test_support.h"

#include <atomic>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace lumo::timingtest {

// Clock, positions and playing flags are the test's to set (atomics: timer threads read the
// clock); every schedule and start is recorded.
class ClockLib : public ILSLib {
public:
    struct Scheduled {
        uint32_t sound = INVALID_ID;
        uint32_t reference = INVALID_ID;  // INVALID_ID: on the clock
        // An offset against the reference sound, or a time on the clock when there is no
        // reference.
        double seconds = 0;
    };

    std::atomic<double> clock{0};
    std::atomic<bool> running{false};
    // What pauseaudio reports; a test sets it to false to play a pause that did not work.
    std::atomic<bool> pauseResult{true};
    // These count calls and are not lowered by the opposite call. They are plain ints, unlike the
    // atomics above, so read them on the thread that makes the calls.
    int startClocks = 0, stopClocks = 0, pauses = 0, unpauses = 0;
    std::vector<Scheduled> schedules;
    std::map<uint32_t, double> positions;  // set through setposition or by the test
    std::map<uint32_t, bool> playing;
    std::map<uint32_t, float> fades;
    uint32_t nextId = 0;

    // Returns copies in the order of scheduling, so a result stays valid after the list is
    // cleared.
    std::vector<Scheduled> SchedulesOf(uint32_t sound) const {
        std::vector<Scheduled> out;
        for (const auto& s : schedules) {
            if (s.sound == sound) out.push_back(s);
        }
        return out;
    }

    bool InitAudio(LSSettings&) override { return true; }
    bool ReinitAudio(LSSettings&) override { return true; }
    uint32_t getversion() override { return 0; }
    bool enumaudiodevices(const DeviceCallback&) override { return false; }
    void initinput(bool, ButtonCallback, ButtonCallback) override {}
    bool initaudio(uint32_t, bool, float, float, bool, bool, float&, float&,
                   const std::optional<std::string>&) override {
        return false;
    }
    void onfocus(bool) override {}
    void freeinput() override {}
    void freeaudio() override {}
    float getglobalvolume() override { return 1; }
    void setglobalvolume(float) override {}
    bool pauseaudio() override {
        ++pauses;
        return pauseResult.load();
    }
    void unpauseaudio() override { ++unpauses; }
    uint64_t getmaxsample() override { return 0; }
    float getlimiterscale() override { return 0; }
    float getlimiterthreshold() override { return 0; }
    void setlimiterthreshold(float) override {}
    float getlimiterrelease() override { return 0; }
    void setlimiterrelease(float) override {}
    void tick() override {}
    void seterrorfunc(LoggerFunc, bool) override {}
    void setacceptmouseinput(bool) override {}
    void startclock() override {
        ++startClocks;
        // Only the flag changes. The clock keeps its value until the test moves it, so starting it
        // lets no time pass.
        running = true;
    }
    bool clockrunning() override { return running.load(); }
    double getclock() override { return clock.load(); }
    void stopclock() override {
        ++stopClocks;
        running = false;
    }
    float getduckvolume() override { return 0; }
    void setduckvolume(float) override {}
    float getduckhold() override { return 0; }
    void setduckhold(float) override {}
    float getduckrelease() override { return 0; }
    void setduckrelease(float) override {}
    // The sound counts as playing until stop or the test clears the flag; it does not run out at
    // the end of its clip, and its position does not move.
    void play(uint32_t id) override { playing[id] = true; }
    // The start position is dropped, so a test that needs one sets it in positions.
    void playfrom(uint32_t id, double) override { playing[id] = true; }
    void stop(uint32_t id) override { playing[id] = false; }
    double getposition(uint32_t id) override { return positions[id]; }
    void setposition(uint32_t id, double s) override { positions[id] = s; }
    bool isplaying(uint32_t id) override { return playing[id]; }
    uint32_t loadfile(const std::string&, uint32_t) override { return INVALID_ID; }
    // Ids rise from 0 and are not handed out again after unload, which keeps the records of
    // different sounds apart.
    uint32_t loaddata(const uint8_t*, uint32_t, uint32_t, uint32_t) override { return nextId++; }
    void unload(uint32_t) override {}
    void schedulesound(uint32_t sound, uint32_t reference, double seconds) override {
        // The request is recorded and nothing more. As unschedule removes nothing, the list holds
        // the requests made since the test last cleared it.
        schedules.push_back({sound, reference, seconds});
    }
    void scheduleclock(uint32_t sound, double seconds) override {
        schedules.push_back({sound, INVALID_ID, seconds});
    }
    void unschedule(uint32_t) override {}
    bool isscheduled(uint32_t) override { return false; }
    float getgain(uint32_t) override { return 0; }
    void setgain(uint32_t, float) override {}
    float getvolume(uint32_t) override { return 1; }
    void setvolume(uint32_t, float) override {}
    float getfade(uint32_t id) override {
        // A sound without an entry reads as full fade, and the lookup adds none. The position and
        // playing getters differ: they insert 0 or false for an unknown id.
        auto it = fades.find(id);
        return it == fades.end() ? 1.0f : it->second;
    }
    void setfade(uint32_t id, float v) override { fades[id] = v; }
    float getpan(uint32_t) override { return 0; }
    void setpan(uint32_t, float) override {}
    float getspeed(uint32_t) override { return 1; }
    void setspeed(uint32_t, float) override {}
    bool getloop(uint32_t) override { return false; }
    void setloop(uint32_t, bool) override {}
    bool getduckmusic(uint32_t) override { return false; }
    void setduckmusic(uint32_t, bool) override {}
};

// A short silent clip, enough for a LumoSound to load.
inline std::shared_ptr<const audio::AudioClip> SilentClip() {
    // 4800 samples on one channel at 48000 Hz make 0.1 s.
    return audio::AudioClip::Create("silence", 1, 48000, std::vector<float>(4800, 0.0f));
}

// A headless app on an empty scene "Empty", with a fake `Lib` as the engine's library (no
// engine object: the tests call the static facade).
template <class Lib>
struct BasicTimingApp {
    // Members are destroyed in reverse order, so the directory outlives the app that keeps its
    // data there.
    test::TempDir dir;
    std::unique_ptr<App> app;
    // Not owned: LumoStudio::tslib holds the library, and this pointer dangles once the destructor
    // has reset it.
    Lib* lib = nullptr;

    explicit BasicTimingApp(bool virtualTime = true, std::string inputScript = {},
                            bool autoplay = false) {
        AppOptions o;
        o.headless = true;
        o.virtualTime = virtualTime;
        o.autoplay = autoplay;
        o.dataDir = dir.Path().string();
        // An empty string means no input script; otherwise the text is written to a file, since
        // the option takes a path.
        if (!inputScript.empty()) o.inputScript = dir.Write("script.txt", inputScript).string();
        app = std::make_unique<App>(o);
        auto owned = std::make_unique<Lib>();
        // Taken before the move below, which leaves the unique pointer empty.
        lib = owned.get();
        LumoStudio::tslib = std::move(owned);
        LumoStudio::ResetInput();
        // Registered and chosen before Boot. The builder does nothing, so a test starts without
        // scene objects of its own.
        app->Scenes().Register("Empty", [](Scene&) {});
        app->SetFirstScene("Empty");
    }
    ~BasicTimingApp() {
        // Components can still call the audio library while the app shuts down, so the library is
        // released last.
        if (app) app->Shutdown();
        app.reset();
        LumoStudio::ResetInput();
        LumoStudio::tslib.reset();
    }
    bool Boot() { return app->Boot(); }
    // Dereferenced without a check, so this and the helpers built on it need a successful Boot
    // first.
    Scene& Active() { return *app->Scenes().ActiveScene(); }
    SceneObject* Create(const std::string& name) { return Active().CreateObject(name); }
    // A sound with a silent clip on its own object.
    LumoSound* Sound(const std::string& name) {
        LumoSound::Data d;
        d.audioClip = SilentClip();
        SceneObject* object = Create(name);
        return object->AddComponent<LumoSound>(d);
    }
    void Frame() { app->RunFrame(); }
    void Frames(int n) {
        for (int i = 0; i < n; ++i)
            app->RunFrame();
    }
    void RunUntil(double seconds) {
        // The target is an absolute time, so callers who want a span add the current time. The
        // last frame may overshoot it, and a time already reached runs no frame. The slack of 1e-9
        // keeps rounding in the summed frame times from costing an extra frame.
        while (app->Time().time < seconds - 1e-9)
            app->RunFrame();
    }
};

using TimingApp = BasicTimingApp<ClockLib>;

}  // namespace lumo::timingtest
