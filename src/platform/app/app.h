#pragma once
// The application: owns every platform service and runs the frame loop.
//
// Each frame: (1) input (devices, then scripted input), (2) updates in update order,
// (3) step routines, (4) animation passes, (5) late updates, (6) drawing (cameras, then the
// interface) when something needs the picture, (7) deferred destruction and scene loads.

#include "platform/app/app_options.h"
#include "platform/app/frame_log.h"
#include "platform/app/frame_stats.h"
#include "platform/app/frame_time.h"
#include "platform/app/screen.h"
#include "platform/app/screenshot_writer.h"
#include "platform/audio/audio.h"
#include "platform/files/files.h"
#include "platform/input/input.h"
#include "platform/input/input_recorder.h"
#include "platform/prefs/prefs.h"
#include "platform/routine/routine.h"
#include "platform/scene/scene.h"

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace lumo {

class AnimatorSystem;
class DebugText;
class Graphics;
class TimerClock;
class VirtualTimerClock;
class DeviceEvents;

enum class LaunchPhase : int32_t {
    BeforeFirstScene = 0,  // once, before the first scene's objects exist
    AfterFirstScene = 1,   // once, right after the first scene has loaded
    Quit = 2,              // once, when the application quits (after components heard of it)
};

enum class FramePass : int32_t {
    Animation = 0,  // after routines, before late updates
    Draw = 1,       // draws the scene (cameras), before the interface
};

class App {
public:
    explicit App(AppOptions options);
    ~App();
    App(const App&) = delete;
    App& operator=(const App&) = delete;

    // --- Set-up, before Run
    void SetFirstScene(std::string name) { firstScene_ = std::move(name); }
    const std::string& FirstScene() const { return firstScene_; }
    void AddLaunchHook(LaunchPhase phase, std::function<void(App&)> hook);
    void AddFramePass(FramePass pass, std::function<void(App&)> fn);

    // Boots, runs frames until quit, shuts down. The process exit code.
    int Run();
    // The same in pieces, for tests.
    bool Boot();
    void RunFrame();
    void Shutdown();

    // Waits until the screenshots taken so far are written (and logged); Shutdown does too.
    void FinishScreenshots();

    void Quit() { quitRequested_ = true; }
    bool QuitRequested() const { return quitRequested_; }

    // --- Services
    const AppOptions& Options() const { return options_; }
    const std::vector<std::string>& Arguments() const { return options_.arguments; }
    SceneManager& Scenes() { return scenes_; }
    RoutineRunner& Routines() { return routines_; }
    const FrameTime& Time() const { return time_; }
    InputState& Input() { return input_; }
    Prefs& GetPrefs() { return *prefs_; }
    const files::Paths& Paths() const { return paths_; }
    Screen& GetScreen() { return *screen_; }
    Renderer* GetRenderer() { return screen_ ? screen_->GetRenderer() : nullptr; }
    // Immediate-mode text for developer overlays (null before the screen opens).
    DebugText* GetDebugText() { return debugText_.get(); }
    // Sprites, cameras and the draw pass (its pass is the first FramePass::Draw).
    Graphics& GetGraphics() { return *graphics_; }
    // Animator components (their pass is the first FramePass::Animation).
    AnimatorSystem& GetAnimators() { return *animators_; }
    TimerClock& GetTimerClock();
    // The game's audio output: the sound device, or in headless runs a capture output that
    // renders exactly the frames of each frame.
    audio::AudioSystem& Audio() { return *audio_; }
    InputScriptPlayer* Script() { return script_.get(); }
    // Writes the run's input (--record-input); null when not asked for.
    InputRecorder* Recorder() { return recorder_.get(); }
    bool HasFocus() const { return hasFocus_; }
    bool Headless() const { return options_.headless; }
    bool IsMainThread() const { return std::this_thread::get_id() == mainThread_; }
    // Seconds since the active scene's first frame (0 in that frame).
    double TimeSinceLevelLoad() const;
    // Wall-clock seconds since the app was created.
    double RealtimeSinceStartup() const;
    // True in the frame being drawn (for code that draws only when needed).
    bool Drawing() const { return drawing_; }
    // Frame times and main-thread work per scene.
    const FrameStats& GetFrameStats() const { return frameStats_; }

private:
    double NextVirtualTime();
    void AdvanceClock();
    void Draw();
    void SetFocus(bool focus);
    void RecordInput();
    void LogFrame(double workSeconds);

    AppOptions options_;
    std::thread::id mainThread_;
    std::chrono::steady_clock::time_point start_;
    std::chrono::steady_clock::time_point lastFrame_;
    files::Paths paths_;
    std::unique_ptr<Prefs> prefs_;
    FrameTime time_;
    InputState input_;
    RoutineRunner routines_;
    SceneManager scenes_;
    std::unique_ptr<Screen> screen_;
    std::unique_ptr<DeviceEvents> devices_;
    std::unique_ptr<DebugText> debugText_;
    std::unique_ptr<Graphics> graphics_;
    std::unique_ptr<AnimatorSystem> animators_;
    std::unique_ptr<audio::AudioSystem> audio_;
    std::unique_ptr<TimerClock> timerClock_;
    VirtualTimerClock* virtualClock_ = nullptr;
    std::unique_ptr<InputScriptPlayer> script_;
    std::unique_ptr<InputRecorder> recorder_;
    std::string firstScene_;
    std::vector<std::pair<LaunchPhase, std::function<void(App&)>>> launchHooks_;
    std::vector<std::pair<FramePass, std::function<void(App&)>>> framePasses_;
    std::vector<ScreenshotRequest> pendingShots_;
    ScreenshotWriter shotWriter_;
    FrameStats frameStats_;
    std::unique_ptr<FrameLog> frameLog_;  // --frame-log
    double presentCpu_ = 0;               // this frame's main-thread time inside present
    double stepAnchor_ = 0;
    int64_t stepsSinceAnchor_ = 0;
    bool booted_ = false;
    bool launched_ = false;  // the launch hooks have begun
    bool shutDown_ = false;
    bool quitRequested_ = false;
    bool hasFocus_ = true;
    bool drawing_ = false;
    bool afterFirstSceneRan_ = false;
};

}  // namespace lumo
