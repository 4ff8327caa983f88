/*
 * Builds the services, boots them in order of need, steps the clock and the frame, and winds it
 * all down. The constructor makes what hooks and scenes rely on; Boot then opens the screen, the
 * audio and the first scene. RunFrame advances time_ once, before anything else reads it, so
 * input, updates, routines and screenshots share one time. Quit only raises a flag: the frame that
 * asks for it still finishes, and Run's loop ends afterwards. Shutdown can be reached from Run,
 * from a failed Boot or from the destructor, and does its work once.
 */
#include "platform/app/app.h"

#include "platform/anim/anim.h"
#include "platform/app/quit_signal.h"
#include "platform/gfx/gfx.h"
#include "platform/input/device_events.h"
#include "platform/log/log.h"
#include "platform/render/debug_text.h"
#include "platform/render/renderer.h"
#include "platform/threads/threads.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>

namespace lumo {

// Members are initialised in the header's order, not this list's: start_ must stay declared before
// lastFrame_, which copies it, and routines_ before scenes_, which receives its address.
App::App(AppOptions options)
    : options_(std::move(options)),
      mainThread_(std::this_thread::get_id()),
      start_(std::chrono::steady_clock::now()),
      lastFrame_(start_),
      scenes_(this, &routines_) {
    paths_ = options_.dataDir.empty() ? files::Paths::FromEnvironment()
                                      : files::Paths::UnderRoot(options_.dataDir);
    prefs_ = std::make_unique<Prefs>(paths_.config / "prefs.json");
    time_.virtualTime = options_.virtualTime;
    if (options_.virtualTime) {
        auto clock = std::make_unique<VirtualTimerClock>();
        // A borrowed pointer: timerClock_ owns the clock. It stays null in real time, which is how
        // AdvanceClock knows there is nothing to step.
        virtualClock_ = clock.get();
        timerClock_ = std::move(clock);
    } else {
        timerClock_ = std::make_unique<RealTimerClock>();
    }
    // Graphics and animation exist before any scene; their passes run before any other.
    graphics_ = std::make_unique<Graphics>(*this);
    animators_ = std::make_unique<AnimatorSystem>(*this);
    AddFramePass(FramePass::Animation, [](App& app) { app.GetAnimators().Run(); });
    AddFramePass(FramePass::Draw, [](App& app) { app.GetGraphics().Draw(); });
    if (!options_.frameLog.empty()) frameLog_ = std::make_unique<FrameLog>();
    pendingShots_ = options_.screenshots;
    // NextVirtualTime, RunFrame and Draw look only at the front entry to learn whether a shot is
    // due, so the list must stay in time order.
    std::sort(pendingShots_.begin(), pendingShots_.end(),
              [](const auto& a, const auto& b) { return a.at < b.at; });
}

App::~App() {
    Shutdown();
}

void App::AddLaunchHook(LaunchPhase phase, std::function<void(App&)> hook) {
    launchHooks_.emplace_back(phase, std::move(hook));
}

void App::AddFramePass(FramePass pass, std::function<void(App&)> fn) {
    framePasses_.emplace_back(pass, std::move(fn));
}

TimerClock& App::GetTimerClock() {
    return *timerClock_;
}

// With no active scene, or one whose load time is still negative, the answer is 0; subtracting a
// load time of -1 at time 5 would otherwise give 6.
double App::TimeSinceLevelLoad() const {
    Scene* s = scenes_.ActiveScene();
    if (!s || s->LoadTime() < 0) return 0;
    return time_.time - s->LoadTime();
}

double App::RealtimeSinceStartup() const {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start_).count();
}

// Returns 1 only when Boot fails. If a launch hook calls Quit, no frame runs and the exit code is
// still 0.
int App::Run() {
    if (!Boot()) {
        Shutdown();
        return 1;
    }
    while (!quitRequested_)
        RunFrame();
    Shutdown();
    return 0;
}

bool App::Boot() {
    if (booted_) return true;
    booted_ = true;
    if (!options_.logJson.empty()) log::OpenJsonFile(options_.logJson);
    std::string error;
    // Missing folders are only a warning, so the run goes on without them, unlike a bad input
    // script or a recording that cannot be opened.
    if (!paths_.CreateAll(&error)) log::Warning("Cannot create the game's folders: {0}", error);
    prefs_->Load();

    if (!options_.inputScript.empty()) {
        auto text = files::ReadFile(options_.inputScript, &error, 16 * 1024 * 1024);
        if (!text) {
            log::Error("Cannot read input script {0}: {1}", options_.inputScript, error);
            return false;
        }
        auto script = InputScript::Parse(*text, &error);
        if (!script) {
            log::Error("Input script {0}: {1}", options_.inputScript, error);
            return false;
        }
        script_ = std::make_unique<InputScriptPlayer>(std::move(*script));
    }
    if (!options_.recordInput.empty()) {
        recorder_ = std::make_unique<InputRecorder>();
        if (!recorder_->Open(options_.recordInput, &error)) {
            log::Error("Cannot record input: {0}", error);
            return false;
        }
    }

    // The screen first: with no display to open there is nothing to run.
    screen_ = std::make_unique<Screen>(options_.headless, options_.width, options_.height, &time_);
    if (!screen_->Open(&error)) {
        log::Error("Cannot open the screen: {0}", error);
        return false;
    }
    // Audio opens before the launch hooks: the engine starts on it.
    if (options_.headless) {
        audio_ = audio::AudioSystem::OpenCapture();
        if (!options_.audioCapture.empty()) audio_->SetRecording(true);
    } else {
        audio_ = audio::AudioSystem::OpenDeviceOnFirstUse();
    }
    debugText_ = std::make_unique<DebugText>(*screen_->GetRenderer());
    if (int hz = screen_->CurrentResolution().refreshRate; hz > 0 && !options_.headless) {
        frameStats_.SetDisplayPeriod(1.0 / hz);
    }
    // Without a window there are no device events to carry a quit request, so headless runs listen
    // for a termination signal, which RunFrame polls.
    if (options_.headless) quit_signal::Install();
    if (!options_.headless) {
        devices_ = std::make_unique<DeviceEvents>();
        // Focus is read from the window once, because SetFocus ignores a value equal to the
        // current one and a wrong start would swallow the first real change.
        hasFocus_ = (SDL_GetWindowFlags(screen_->Window()) & SDL_WINDOW_INPUT_FOCUS) != 0;
    }

    // Set before the first hook runs, so that a Boot that fails later, say on an unknown scene,
    // still gets the quit notice, the Quit hooks and the saved preferences from Shutdown.
    launched_ = true;
    for (auto& [phase, hook] : launchHooks_) {
        if (phase == LaunchPhase::BeforeFirstScene) hook(*this);
    }
    // Read after the BeforeFirstScene hooks, so a first scene set by one of them counts; a scene
    // named in the options wins over it.
    std::string first = options_.scene.empty() ? firstScene_ : options_.scene;
    if (!scenes_.Has(first)) {
        log::Error("No scene named '{0}' (see --list-scenes)", first);
        return false;
    }
    scenes_.LoadScene(first);
    // Carries out the load now instead of at the end of a frame, so that the AfterFirstScene hooks
    // find the scene in place.
    scenes_.ProcessPendingLoads();
    for (auto& [phase, hook] : launchHooks_) {
        if (phase == LaunchPhase::AfterFirstScene) hook(*this);
    }
    lastFrame_ = std::chrono::steady_clock::now();
    return true;
}

// Picks the next frame's time: one full step, or less if an event falls inside it. With a step of
// 0.1 and a screenshot at 0.25, the frames fall at 0, 0.1, 0.2, 0.25 and 0.35, since landing on
// 0.25 makes it the new anchor.
double App::NextVirtualTime() {
    if (time_.frameCount == 0) return 0;
    const double now = time_.time;
    // Steps count from the last landing point, so times do not drift by repeated addition.
    double next = stepAnchor_ + static_cast<double>(stepsSinceAnchor_ + 1) * options_.frameStep;
    bool landed = false;
    // Each accepted time becomes the new upper limit, so the earliest event wins whatever the
    // order of the calls. The lower margin keeps an event at the current time from being chosen
    // again, which would stop the clock; the upper one lets an event that equals the step but for
    // rounding count as a landing.
    auto consider = [&](double t) {
        if (t > now + 1e-9 && t <= next + 1e-9) {
            next = t;
            landed = true;
        }
    };
    if (script_) {
        Scene* s = scenes_.ActiveScene();
        InputScriptPlayer::ActiveScene active{s ? s->Name() : "", s ? s->LoadTime() : -1};
        if (auto t = script_->NextEventTime(active)) consider(*t);
    }
    if (!pendingShots_.empty()) consider(pendingShots_.front().at);
    if (options_.seconds >= 0) consider(options_.seconds);
    if (landed) {
        stepAnchor_ = next;
        stepsSinceAnchor_ = 0;
    } else {
        ++stepsSinceAnchor_;
    }
    return next;
}

void App::AdvanceClock() {
    double previous = time_.time;
    if (options_.virtualTime) {
        time_.time = NextVirtualTime();
    } else {
        auto now = std::chrono::steady_clock::now();
        double dt =
            time_.frameCount == 0 ? 0 : std::chrono::duration<double>(now - lastFrame_).count();
        lastFrame_ = now;
        // A stall is cut to maximumDeltaTime: with a limit of 0.1, a pause of 2 seconds moves the
        // game on by 0.1. Game time can therefore fall behind RealtimeSinceStartup.
        time_.time += std::min(dt, time_.maximumDeltaTime);
    }
    time_.deltaTime = time_.time - previous;
    // Raised only after the time is chosen, because a count of 0 is what gives the first frame
    // time 0. Code running in that frame already sees a count of 1.
    ++time_.frameCount;
    log::SetFrameContext(time_.frameCount, time_.time);
    // Output first, so timer ticks read an audio clock that has reached this frame.
    if (audio_->Kind() == audio::OutputKind::Capture) audio_->AdvanceTo(time_.time);
    audio_->GetMixer().Collect();
    if (virtualClock_) virtualClock_->AdvanceTo(time_.time);
}

void App::SetFocus(bool focus) {
    if (focus == hasFocus_) return;
    hasFocus_ = focus;
    scenes_.NotifyFocus(focus);
}

void App::RunFrame() {
    if (!booted_ || shutDown_) return;
    const double workStart = FrameStats::ThreadCpuSeconds();
    // Draw sets this only in frames that draw; without the reset, a skipped frame would report the
    // present time of an earlier one.
    presentCpu_ = 0;
    {
        Scene* s = scenes_.ActiveScene();
        frameStats_.BeginFrame(s ? s->Name() : std::string(), RealtimeSinceStartup());
    }
    AdvanceClock();
    shotWriter_.Poll();
    routines_.SetFrame(time_.time, time_.frameCount);
    scenes_.BeginFrame(time_.time);

    // (1) input
    input_.BeginFrame();
    if (devices_) {
        auto events = devices_->Pump(input_);
        if (events.quit) Quit();
        if (events.focus) SetFocus(*events.focus);
    } else if (quit_signal::Received() && !quitRequested_) {
        log::Info("Quitting on a termination signal");
        Quit();
    }
    if (script_) {
        Scene* s = scenes_.ActiveScene();
        InputScriptPlayer::ActiveScene active{s ? s->Name() : "", s ? s->LoadTime() : -1};
        script_->Deliver(active, time_.time, input_);
    }
    // Taken once devices and script have both filled input_, and before updates run; the matching
    // EndFrame follows the late updates.
    if (recorder_) RecordInput();

    // (2) updates, (3) routines, (4) animation, (5) late updates
    scenes_.RunStarts();
    scenes_.RunUpdates();
    routines_.Advance();
    for (auto& [pass, fn] : framePasses_) {
        if (pass == FramePass::Animation) fn(*this);
    }
    scenes_.RunLateUpdates();
    // This frame's presses have been judged: the recording can carry their seconds.
    if (recorder_) recorder_->EndFrame();

    // (6) drawing
    const bool shotDue = !pendingShots_.empty() && pendingShots_.front().at <= time_.time + 1e-9;
    // A headless frame with no shot due skips the draw passes and the interface too, so code there
    // cannot count on running every frame.
    if (!options_.headless || shotDue) Draw();

    // (7) end of frame
    scenes_.EndFrame();
    // A negative value means no time limit, and 0 stops after the first frame. The margin matches
    // the one used for landing, so the frame that lands on the limit is the last.
    if (options_.seconds >= 0 && time_.time >= options_.seconds - 1e-9) Quit();
    // A headless run that was only asked for pictures ends once it has taken them.
    if (options_.headless && options_.seconds < 0 && !options_.screenshots.empty() &&
        pendingShots_.empty()) {
        Quit();
    }

    frameStats_.EndFrame(FrameStats::ThreadCpuSeconds() - workStart, presentCpu_);
    if (frameLog_) LogFrame(FrameStats::ThreadCpuSeconds() - workStart);

    if (!options_.virtualTime) {
        // Pace frames that vertical sync does not pace.
        int fps = screen_->TargetFrameRate();
        // With no display to wait for, a headless real-time run without a target rate would spin,
        // so it is held to 60 frames a second.
        if (options_.headless && fps <= 0) fps = 60;
        if (fps > 0 && (options_.headless || screen_->VSyncCount() == 0)) {
            // Counted from the frame's start, so work uses up part of the wait: at 60 fps, 5 ms of
            // work leaves about 11.7 ms of sleep. A frame already past its due time does not
            // sleep.
            auto due = lastFrame_ + std::chrono::duration_cast<std::chrono::steady_clock::duration>(
                                        std::chrono::duration<double>(1.0 / fps));
            std::this_thread::sleep_until(due);
        }
    }
}

void App::LogFrame(double workSeconds) {
    const GraphicsStats& g = graphics_->LastFrameStats();
    FrameSample f;
    // Wall-clock time, not game time, so neither virtual steps nor the cap on long frames distort
    // the log's time axis.
    f.at = RealtimeSinceStartup();
    f.workMs = workSeconds * 1e3;
    f.presentMs = presentCpu_ * 1e3;
    f.residentBytes = frameLog_->ResidentBytes();
    f.rasterBytes = g.rasterBytes;
    f.spareBytes = g.spareBytes;
    f.uploaded = g.uploaded;
    f.pending = g.pending;
    f.rastersIn = g.rastersIn;
    f.standIns = g.standIns;
    f.newTextures = g.newTextures;
    f.reusedTextures = g.reusedTextures;
    f.maskComposes = g.maskComposes;
    Scene* s = scenes_.ActiveScene();
    frameLog_->Add(s ? std::string_view(s->Name()) : std::string_view(), f);
}

void App::RecordInput() {
    Scene* s = scenes_.ActiveScene();
    // Until the scene has a start time there is no origin to measure presses from, so the frame is
    // left out of the recording.
    if (!s || s->LoadTime() < 0) return;
    InputRecorder::Frame frame;
    frame.scene = s->Name();
    frame.sceneStart = s->LoadTime();
    frame.now = time_.time;
    frame.input = &input_;
    // A device press happened when its event was stamped, not when this frame read it.
    frame.pressAge = [](const InputState& input, KeyCode key, void*) -> std::optional<double> {
        std::optional<uint32_t> ticks = input.PressTicks(key);
        if (!ticks) return std::nullopt;
        // Whole milliseconds, as the engine reads them.
        const uint32_t ago = DeviceEvents::Ticks() - *ticks;
        // Unsigned subtraction survives the counter's wrap: now 5 and stamp 4294967290 give 11 ms.
        // A stamp slightly ahead of now, such as 103 against 100, gives a huge number instead, and
        // is taken as an age of 0.
        if (ago > 0x80000000u) return 0.0;
        return ago / 1000.0;
    };
    recorder_->Record(frame);
}

void App::Draw() {
    Renderer* r = GetRenderer();
    if (!r) return;
    drawing_ = true;
    r->Clear(Color::Black());
    for (auto& [pass, fn] : framePasses_) {
        if (pass == FramePass::Draw) fn(*this);
    }
    scenes_.RunGui();
    debugText_->EndFrame();
    // Read after the interface and debug text, so that shots show both, and before Present hands
    // the picture over.
    if (!pendingShots_.empty() && pendingShots_.front().at <= time_.time + 1e-9) {
        // Read back once for every screenshot due now; encoding is the writer thread's.
        int width = 0, height = 0;
        std::vector<uint8_t> pixels = r->ReadPixels(&width, &height);
        while (!pendingShots_.empty() && pendingShots_.front().at <= time_.time + 1e-9) {
            std::string path = std::move(pendingShots_.front().path);
            pendingShots_.erase(pendingShots_.begin());
            // Worked out after the erase, when the front is the next shot. With two shots due, the
            // first gets a copy of the pixels and the second takes the buffer itself; moving it
            // earlier would leave the later shot empty.
            const bool last = pendingShots_.empty() || pendingShots_.front().at > time_.time + 1e-9;
            shotWriter_.Write(std::move(path), last ? std::move(pixels) : pixels, width, height);
        }
    }
    const double presentStart = FrameStats::ThreadCpuSeconds();
    screen_->Present();
    presentCpu_ = FrameStats::ThreadCpuSeconds() - presentStart;
    drawing_ = false;
}

void App::FinishScreenshots() {
    shotWriter_.Finish();
}

void App::Shutdown() {
    if (shutDown_) return;
    // Set before any work, so a quit hook that calls Shutdown again returns at once.
    shutDown_ = true;
    shotWriter_.Finish();
    // A start that failed before the launch hooks has nothing to wind down or save.
    if (launched_) {
        scenes_.NotifyQuit();
        for (auto& [phase, hook] : launchHooks_) {
            if (phase == LaunchPhase::Quit) hook(*this);
        }
        // Saved after the components and the Quit hooks have run, so preferences they change on
        // the way out are kept.
        prefs_->Save();
    }
    if (recorder_ && recorder_->Close()) log::Info("Input recorded to {0}", options_.recordInput);
    frameStats_.Finish();
    if (!options_.frameStats.empty()) {
        std::string error;
        if (!frameStats_.WriteJson(options_.frameStats, &error)) {
            log::Error("Cannot write frame stats {0}: {1}", options_.frameStats, error);
        }
    }
    if (frameLog_) {
        std::string error;
        if (!frameLog_->Write(options_.frameLog, &error))
            log::Error("Cannot write frame log {0}: {1}", options_.frameLog, error);
    }
    // Scene objects are destroyed while graphics, screen and audio still exist, so their clean-up
    // can still reach those services.
    scenes_.UnloadEverything();
    routines_.StopEverything();
    devices_.reset();
    // Built on the screen's renderer, so it must go before screen_ does.
    debugText_.reset();
    // Textures go before the renderer that made them.
    if (graphics_) graphics_->ReleaseTextures();
    screen_.reset();
    // audio_ is null when Boot failed before opening it. The capture is written before the reset
    // below discards it.
    if (audio_ && !options_.audioCapture.empty()) {
        if (audio_->WriteWav(options_.audioCapture)) {
            log::Info("Audio capture written: {0}", options_.audioCapture);
        }
    }
    audio_.reset();
    // Closed last, so that messages logged by the steps above still reach the JSON file.
    log::CloseJsonFile();
}

}  // namespace lumo
