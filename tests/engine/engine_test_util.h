/*
 * Gives engine tests an app they step frame by frame and an audio library that makes no sound but
 * keeps a log of what it was told. EngineApp takes its options from HeadlessRunOptions, which also
 * resets the static LumoStudio choices shared by the whole process, so a test that wants other
 * choices sets them after building the app. Boot comes first, then Frame or RunUntil; each Frame
 * adds its output to one growing buffer, which FirstSound searches by frame index. FakeLib stands
 * apart from the app and answers from plain fields that a test can set or read directly.
 */
#pragma once
// Helpers for the engine tests: a headless app with the engine's launch hooks, a recording
// fake audio library, and PCM data.

#include "engine/engine.h"
#include "platform/app/app.h"
#include "platform/log/log.h"
#include "scenes/register_game.h"
#include "support/test_support.h"

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace lumo::enginetest {

// Interleaved 16-bit little-endian stereo: `frames` frames of `value` (in -1..1).
inline std::vector<uint8_t> StereoPcm(size_t frames, float value = 0.5f) {
    // The cast cuts towards zero, so 0.5 gives 16383.5 and is stored as 16383; tests that compare
    // rendered samples expect 16383 / 32767. A value outside -1..1 would not fit the 16 bits.
    const auto v = static_cast<uint16_t>(static_cast<int16_t>(value * 32767.0f));
    std::vector<uint8_t> bytes(frames * 4);
    for (size_t i = 0; i < frames * 2; ++i) {
        // One sample goes to both channels, low byte first: 16383 is 0x3FFF, stored as FF 3F.
        bytes[2 * i] = static_cast<uint8_t>(v & 0xFF);
        bytes[2 * i + 1] = static_cast<uint8_t>(v >> 8);
    }
    return bytes;
}

// A record at `level` whose message contains `part`.
inline bool Logged(const log::Capture& capture, log::Level level, std::string_view part) {
    for (const log::Record& r : capture.Records()) {
        // The level has to match exactly: a more severe record with the same text does not count.
        if (r.level == level && r.message.find(part) != std::string::npos) return true;
    }
    return false;
}

// Options of a headless virtual-time run over `dir` (on the portable engine unless named), with
// the engine's class-wide choices reset as a fresh start has them; the scripted one plays
// `script`.
inline AppOptions HeadlessRunOptions(const test::TempDir& dir, std::string engine = "portable") {
    // These are static and outlive a test, so without the reset one test's choice would leak into
    // the next one's launch.
    LumoStudio::implementation = LSImplementation::Default;
    LumoStudio::settings = LSSettings{};
    AppOptions o;
    o.headless = true;
    o.virtualTime = true;
    o.dataDir = dir.Path().string();
    o.engine = std::move(engine);
    return o;
}

// The options keep only the script's path, not the directory, so `dir` has to live as long as the
// run.
inline AppOptions ScriptedRunOptions(const test::TempDir& dir, const std::string& script) {
    AppOptions o = HeadlessRunOptions(dir);
    o.inputScript = dir.Write("script.txt", script).string();
    return o;
}

// A headless virtual-time app whose first scene is empty; Boot runs the engine's hooks.
struct EngineApp {
    // Declared before `app`, so it is destroyed after it and the data directory is still there
    // during shutdown.
    test::TempDir dir;
    std::unique_ptr<App> app;
    std::vector<float> rendered;  // every frame the capture output rendered, stereo

    // With `registerEngine` false the app boots without the engine's hooks, for tests that build
    // and tick a library themselves.
    explicit EngineApp(std::string engine = "portable", bool registerEngine = true) {
        app = std::make_unique<App>(HeadlessRunOptions(dir, std::move(engine)));
        if (registerEngine) RegisterEngineStartup(*app);
        app->Scenes().Register("Empty", [](Scene&) {});
        app->SetFirstScene("Empty");
    }
    ~EngineApp() {
        // A test may have released the app already, hence the check.
        if (app) app->Shutdown();
    }
    bool Boot() { return app->Boot(); }
    void Frame() {
        app->RunFrame();
        auto last = app->Audio().LastRendered();
        // Left and right alternate, so frame f has its left sample at 2 * f and its right one at 2
        // * f + 1.
        rendered.insert(rendered.end(), last.begin(), last.end());
    }
    // Runs frames until the frame clock reaches `seconds`.
    void RunUntil(double seconds) {
        // Stops at the first frame boundary at or after `seconds`. The small slack absorbs
        // rounding in the summed frame times; without it a clock at 0.2499999999 would run one
        // frame too many for 0.25.
        while (app->Time().time < seconds - 1e-9)
            Frame();
    }
    // First rendered frame from `from` on whose left or right sample is not silent; -1 if none.
    int64_t FirstSound(int64_t from = 0) const {
        // The bound asks for both samples of a frame, which also makes an empty buffer return -1.
        for (size_t f = static_cast<size_t>(from); f * 2 + 1 < rendered.size(); ++f) {
            if (rendered[f * 2] != 0 || rendered[f * 2 + 1] != 0) return static_cast<int64_t>(f);
        }
        return -1;
    }
};

// Records every call; getters answer what was set last.
class FakeLib : public ILSLib {
public:
    // Holds the entries passed to Note, in call order. Getters, the clock calls, pausing, loadfile
    // and initaudio leave no entry.
    std::vector<std::string> calls;
    float limiterThreshold = 0, limiterRelease = 0, duckVolume = 0, duckHold = 0, duckRelease = 0,
          globalVolume = 1;
    bool focus = true;
    // Answer of both InitAudio and ReinitAudio; set it to false to play a failing start.
    bool initResult = true;
    uint32_t nextId = 0;
    bool playing = false;
    // One set of values serves all ids, so a value set for one sound is read back for any other.
    float gain = 0, volume = 1, fade = 1, pan = 0, speed = 1;
    bool loop = false, duckMusic = false;

    void Note(std::string call) { calls.push_back(std::move(call)); }

    bool InitAudio(LSSettings&) override {
        Note("InitAudio");
        return initResult;
    }
    bool ReinitAudio(LSSettings&) override {
        Note("ReinitAudio");
        return initResult;
    }
    uint32_t getversion() override { return 0; }
    bool enumaudiodevices(const DeviceCallback&) override { return false; }
    // The callbacks are dropped, so no key press reaches the caller through this library.
    void initinput(bool, ButtonCallback, ButtonCallback) override { Note("initinput"); }
    bool initaudio(uint32_t, bool, float, float, bool, bool, float&, float&,
                   const std::optional<std::string>&) override {
        return false;
    }
    void onfocus(bool f) override {
        focus = f;
        Note(f ? "onfocus true" : "onfocus false");
    }
    void freeinput() override { Note("freeinput"); }
    void freeaudio() override { Note("freeaudio"); }
    float getglobalvolume() override { return globalVolume; }
    void setglobalvolume(float v) override {
        // Stored as given, without a clamp to 0..1; the same holds for the other setters here.
        globalVolume = v;
        Note("setglobalvolume");
    }
    bool pauseaudio() override { return true; }
    void unpauseaudio() override {}
    uint64_t getmaxsample() override { return 0; }
    float getlimiterscale() override { return 0; }
    float getlimiterthreshold() override { return limiterThreshold; }
    void setlimiterthreshold(float v) override {
        limiterThreshold = v;
        Note("setlimiterthreshold");
    }
    float getlimiterrelease() override { return limiterRelease; }
    void setlimiterrelease(float v) override {
        limiterRelease = v;
        Note("setlimiterrelease");
    }
    void tick() override { Note("tick"); }
    void seterrorfunc(LoggerFunc, bool) override { Note("seterrorfunc"); }
    void setacceptmouseinput(bool) override {}
    void startclock() override {}
    bool clockrunning() override { return false; }
    double getclock() override { return 0; }
    void stopclock() override {}
    float getduckvolume() override { return duckVolume; }
    void setduckvolume(float v) override {
        duckVolume = v;
        Note("setduckvolume");
    }
    float getduckhold() override { return duckHold; }
    void setduckhold(float v) override {
        duckHold = v;
        Note("setduckhold");
    }
    float getduckrelease() override { return duckRelease; }
    void setduckrelease(float v) override {
        duckRelease = v;
        Note("setduckrelease");
    }
    void play(uint32_t) override {
        playing = true;
        Note("play");
    }
    // Leaves `playing` as it was, unlike play, so isplaying does not turn true through this call.
    void playfrom(uint32_t, double) override { Note("playfrom"); }
    void stop(uint32_t) override {
        playing = false;
        Note("stop");
    }
    double getposition(uint32_t) override { return 0; }
    // Only the call is noted; getposition goes on answering 0.
    void setposition(uint32_t, double) override { Note("setposition"); }
    bool isplaying(uint32_t) override { return playing; }
    uint32_t loadfile(const std::string&, uint32_t) override { return INVALID_ID; }
    uint32_t loaddata(const uint8_t*, uint32_t size, uint32_t frequency, uint32_t bus) override {
        // The entry carries size, frequency and bus: 40 bytes at 48000 on bus 0 reads "loaddata 40
        // 48000 0". The data itself is not looked at.
        Note("loaddata " + std::to_string(size) + " " + std::to_string(frequency) + " " +
             std::to_string(bus));
        return nextId++;
    }
    void unload(uint32_t id) override { Note("unload " + std::to_string(id)); }
    void schedulesound(uint32_t, uint32_t, double) override { Note("schedulesound"); }
    void scheduleclock(uint32_t, double) override { Note("scheduleclock"); }
    void unschedule(uint32_t) override { Note("unschedule"); }
    bool isscheduled(uint32_t) override { return false; }
    float getgain(uint32_t) override { return gain; }
    void setgain(uint32_t, float v) override {
        gain = v;
        Note("setgain");
    }
    float getvolume(uint32_t) override { return volume; }
    void setvolume(uint32_t, float v) override {
        volume = v;
        Note("setvolume");
    }
    float getfade(uint32_t) override { return fade; }
    void setfade(uint32_t, float v) override {
        fade = v;
        Note("setfade");
    }
    float getpan(uint32_t) override { return pan; }
    void setpan(uint32_t, float v) override {
        pan = v;
        Note("setpan");
    }
    float getspeed(uint32_t) override { return speed; }
    void setspeed(uint32_t, float v) override {
        speed = v;
        Note("setspeed");
    }
    bool getloop(uint32_t) override { return loop; }
    void setloop(uint32_t, bool v) override {
        loop = v;
        Note("setloop");
    }
    bool getduckmusic(uint32_t) override { return duckMusic; }
    void setduckmusic(uint32_t, bool v) override {
        duckMusic = v;
        Note("setduckmusic");
    }
};

}  // namespace lumo::enginetest
