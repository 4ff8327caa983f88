#pragma once
// The screen the game draws on: resolution, full screen, vertical sync and frame pacing.
// Headless runs have a fixed off-screen picture and store the pacing settings only.

#include <chrono>
#include <memory>
#include <string>
#include <vector>

struct SDL_Window;

namespace lumo {

class Renderer;
struct FrameTime;

struct Resolution {
    int width = 0;
    int height = 0;
    int refreshRate = 0;  // Hz; 0 unknown
    bool operator==(const Resolution&) const = default;
};

// Said when no window system can be reached (SDL would otherwise fall back to drawing into
// memory nobody shows, with presents that neither pace nor free anything).
inline constexpr const char* kNoDisplayMessage =
    "No display found. Set DISPLAY, or use --headless to run without one.";

// A vertical sync that paces nothing (a virtual display, a broken swap interval) would let the
// frame loop spin. Presents with vertical sync on are therefore held to the display's refresh
// rate, less a small allowance so that a working vertical sync is never slowed by it.
class PresentPacer {
public:
    using Clock = std::chrono::steady_clock;
    // Slack taken off one refresh period (a display a little faster than it reports).
    static constexpr double kAllowance = 0.03;
    // When the present after one that ended at `presented` may start; `refreshRate` <= 0 counts
    // as 60 Hz.
    static Clock::time_point NextAllowed(Clock::time_point presented, int refreshRate);
};

class Screen {
public:
    Screen(bool headless, int width, int height, FrameTime* time);
    ~Screen();
    Screen(const Screen&) = delete;
    Screen& operator=(const Screen&) = delete;

    // Opens the window (not headless) and the renderer. False with a message on failure; with
    // no window system to open it on, the message is kNoDisplayMessage.
    bool Open(std::string* error);

    // Drawable size in pixels, as the renderer reports it now (it follows window resizes).
    int Width() const;
    int Height() const;
    // The display's current mode (the window's display).
    Resolution CurrentResolution() const;
    Resolution NativeResolution() const;
    // Largest first, unique sizes: the display's modes and, for a window, the usual 16:9 sizes
    // that fit on the display.
    std::vector<Resolution> Resolutions() const;
    bool FullScreen() const { return fullScreen_; }
    void SetResolution(int width, int height, bool fullScreen);

    // The screen mode as the player sees it now: whether the window covers the display, and
    // the window's size when it does not (in full screen, the size asked for, which the window
    // returns to). A window manager may change either behind the game's back.
    struct Mode {
        bool fullScreen = false;
        int width = 0;
        int height = 0;
        bool operator==(const Mode&) const = default;
    };
    Mode CurrentMode() const;

    int VSyncCount() const { return vSyncCount_; }
    void SetVSyncCount(int count);
    // Frames per second cap when vertical sync is off; -1 = unlimited.
    int TargetFrameRate() const { return targetFrameRate_; }
    void SetTargetFrameRate(int fps) { targetFrameRate_ = fps; }
    // 1: the CPU waits for each frame to reach the screen (least latency); 0 or 2+: the
    // driver may queue frames.
    int MaxQueuedFrames() const { return maxQueuedFrames_; }
    void SetMaxQueuedFrames(int frames) { maxQueuedFrames_ = frames; }
    double MaximumDeltaTime() const;
    void SetMaximumDeltaTime(double seconds);

    // The system's mouse pointer over the window (a headless screen has none).
    bool CursorVisible() const { return cursorVisible_; }
    void SetCursorVisible(bool visible);

    Renderer* GetRenderer() const { return renderer_.get(); }
    SDL_Window* Window() const { return window_; }
    bool Headless() const { return headless_; }

    // After the frame is drawn: present, and honour queued frames.
    void Present();

    // True for SDL's video drivers that draw into memory instead of onto a display.
    static bool IsOffscreenDriver(const char* driverName);

private:
    bool headless_;
    bool cursorVisible_ = true;
    int width_;
    int height_;
    // The last size asked for (a headless picture keeps the size it was opened with).
    int requestedWidth_;
    int requestedHeight_;
    bool fullScreen_ = false;
    int vSyncCount_ = 1;
    int targetFrameRate_ = -1;
    int maxQueuedFrames_ = 2;
    FrameTime* time_;
    SDL_Window* window_ = nullptr;
    std::unique_ptr<Renderer> renderer_;
    PresentPacer::Clock::time_point lastPresent_{};
};

}  // namespace lumo
