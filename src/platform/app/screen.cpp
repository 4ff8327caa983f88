/*
 * Owns the window and its renderer and turns the screen settings into SDL calls. Size, full screen
 * and vertical sync may be set before Open, which creates the window from the stored values; later
 * changes go to the live window or renderer as well. Headless runs skip the window and answer from
 * fixed or stored values. Present ends a frame and, with vertical sync on, sleeps until
 * PresentPacer allows the next one.
 */
#include "platform/app/screen.h"

#include "platform/app/frame_time.h"
#include "platform/log/log.h"
#include "platform/render/renderer.h"

#include <SDL.h>

#include <algorithm>
#include <cstring>
#include <thread>

namespace lumo {

// width_ and height_ keep a zero as "not given", so that Open can choose a size, while the
// requested size gets real numbers at once for CurrentMode to report. The FrameTime is not owned
// and must outlive the screen.
Screen::Screen(bool headless, int width, int height, FrameTime* time)
    : headless_(headless),
      width_(width),
      height_(height),
      requestedWidth_(width > 0 ? width : 1920),
      requestedHeight_(height > 0 ? height : 1080),
      time_(time) {}

Screen::~Screen() {
    // The renderer was made for the window, so it has to go first. Left to the member's own
    // destructor, it would go after the window.
    renderer_.reset();
    if (window_) SDL_DestroyWindow(window_);
}

bool Screen::Open(std::string* error) {
    if (headless_) {
        renderer_ = Renderer::CreateHeadless(width_ > 0 ? width_ : 1920,
                                             height_ > 0 ? height_ : 1080, error);
        return renderer_ != nullptr;
    }
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        if (error) *error = std::string(kNoDisplayMessage) + " (" + SDL_GetError() + ")";
        return false;
    }
    // SDL falls back to an off-screen driver when no window system answers; a window there is
    // never seen and its presents pile up in the GL driver.
    if (IsOffscreenDriver(SDL_GetCurrentVideoDriver())) {
        // Balances the SDL_InitSubSystem above, which did succeed.
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        if (error) *error = kNoDisplayMessage;
        return false;
    }
    if (SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER | SDL_INIT_EVENTS) != 0) {
        if (error) *error = SDL_GetError();
        return false;
    }
    // There is no window yet, so this asks about display 0. Without a given size the window takes
    // two thirds of it: 1920x1080 gives 1280x720.
    Resolution native = NativeResolution();
    int w = width_ > 0 ? width_ : (native.width > 0 ? native.width * 2 / 3 : 1280);
    int h = height_ > 0 ? height_ : (native.height > 0 ? native.height * 2 / 3 : 720);
    Uint32 flags = SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
    if (fullScreen_) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
    window_ = SDL_CreateWindow("Lumo", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, w, h, flags);
    if (!window_) {
        if (error) *error = SDL_GetError();
        return false;
    }
    renderer_ = Renderer::CreateForWindow(window_, vSyncCount_ > 0, error);
    return renderer_ != nullptr;
}

int Screen::Width() const {
    // Before Open this is the size passed in or set since, which may be 0.
    if (renderer_) return renderer_->Width();
    return width_;
}

int Screen::Height() const {
    if (renderer_) return renderer_->Height();
    return height_;
}

Resolution Screen::CurrentResolution() const {
    if (headless_) return {Width(), Height(), 60};
    SDL_DisplayMode mode{};
    // SDL returns a negative index on failure; the max below turns that into display 0.
    int display = window_ ? SDL_GetWindowDisplayIndex(window_) : 0;
    if (SDL_GetCurrentDisplayMode(std::max(display, 0), &mode) != 0) return {Width(), Height(), 60};
    return {mode.w, mode.h, mode.refresh_rate};
}

Resolution Screen::NativeResolution() const {
    if (headless_) return {1920, 1080, 60};
    SDL_DisplayMode mode{};
    int display = window_ ? SDL_GetWindowDisplayIndex(window_) : 0;
    if (SDL_GetDesktopDisplayMode(std::max(display, 0), &mode) != 0) return {1920, 1080, 60};
    return {mode.w, mode.h, mode.refresh_rate};
}

std::vector<Resolution> Screen::Resolutions() const {
    std::vector<Resolution> out;
    if (headless_) {
        for (Resolution r :
             {Resolution{1920, 1080, 60}, Resolution{1600, 900, 60}, Resolution{1280, 720, 60}}) {
            out.push_back(r);
        }
        return out;
    }
    int display = window_ ? std::max(SDL_GetWindowDisplayIndex(window_), 0) : 0;
    int count = SDL_GetNumDisplayModes(display);
    for (int i = 0; i < count; ++i) {
        SDL_DisplayMode mode{};
        if (SDL_GetDisplayMode(display, i, &mode) != 0) continue;
        Resolution r{mode.w, mode.h, mode.refresh_rate};
        // A display lists a size once for each refresh rate. One entry is kept with the highest:
        // 1920x1080 at 60 and at 144 Hz becomes a single entry at 144.
        auto same = std::find_if(out.begin(), out.end(), [&](const Resolution& o) {
            return o.width == r.width && o.height == r.height;
        });
        if (same == out.end()) {
            out.push_back(r);
        } else {
            same->refreshRate = std::max(same->refreshRate, r.refreshRate);
        }
    }
    // A window may take any size: offer the usual ones that fit, even where the display lists
    // a single mode (a virtual display).
    const Resolution desktop = NativeResolution();
    for (Resolution r :
         {Resolution{3840, 2160, 0}, Resolution{2560, 1440, 0}, Resolution{1920, 1080, 0},
          Resolution{1600, 900, 0}, Resolution{1366, 768, 0}, Resolution{1280, 720, 0}}) {
        // Both sides have to fit: a 1920x1080 desktop drops the first two sizes and keeps the
        // other four.
        if (r.width > desktop.width || r.height > desktop.height) continue;
        const bool listed = std::any_of(out.begin(), out.end(), [&](const Resolution& o) {
            return o.width == r.width && o.height == r.height;
        });
        // The zero rates in the table are placeholders; an added size takes the desktop's rate.
        if (!listed) out.push_back({r.width, r.height, desktop.refreshRate});
    }
    // Happens when the display lists no modes and the desktop is smaller than 1280x720, so the
    // caller gets at least one entry.
    if (out.empty()) out.push_back(desktop);
    // Ordered by area, not width; the stable sort leaves sizes of equal area in the order they
    // were added.
    std::stable_sort(out.begin(), out.end(), [](const Resolution& a, const Resolution& b) {
        return a.width * a.height > b.width * b.height;
    });
    return out;
}

Screen::Mode Screen::CurrentMode() const {
    if (headless_ || !window_) return {fullScreen_, requestedWidth_, requestedHeight_};
    // SDL_WINDOW_FULLSCREEN_DESKTOP contains this bit, so the test holds for both kinds of full
    // screen.
    const bool full = (SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN) != 0;
    if (full) return {true, requestedWidth_, requestedHeight_};
    int w = 0, h = 0;
    SDL_GetWindowSize(window_, &w, &h);
    return {false, w, h};
}

void Screen::SetResolution(int width, int height, bool fullScreen) {
    // A bad size rejects the whole call, the fullScreen choice included.
    if (width <= 0 || height <= 0) return;
    fullScreen_ = fullScreen;
    // Stored ahead of the headless return, so CurrentMode reports the request even though the
    // picture keeps its size.
    requestedWidth_ = width;
    requestedHeight_ = height;
    // The headless picture keeps the size it was opened with (--resolution).
    if (headless_) return;
    // Before Open these only set the size the window will be created with.
    width_ = width;
    height_ = height;
    if (!window_) return;
    // Full screen is a borderless window the size of the desktop (no mode switch; the picture is
    // letterboxed). The window is first moved over the whole display itself: where nothing
    // carries out the full-screen request (an X server without a window manager) SDL would
    // still report the display's size, and the picture would be drawn for a window that
    // never grew.
    const int display = std::max(SDL_GetWindowDisplayIndex(window_), 0);
    // Read before the calls below change the flag.
    const bool wasFullScreen = (SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN) != 0;
    if (fullScreen) {
        SDL_Rect bounds{};
        if (!wasFullScreen && SDL_GetDisplayBounds(display, &bounds) == 0) {
            SDL_SetWindowPosition(window_, bounds.x, bounds.y);
            SDL_SetWindowSize(window_, bounds.w, bounds.h);
        }
        SDL_SetWindowFullscreen(window_, SDL_WINDOW_FULLSCREEN_DESKTOP);
    } else {
        // Full screen ends first, so that the size is applied to an ordinary window.
        SDL_SetWindowFullscreen(window_, 0);
        SDL_SetWindowSize(window_, width, height);
        // Entering full screen moved the window to the display's corner, so it is centred on the
        // way back. A plain resize leaves it where the player put it.
        if (wasFullScreen) {
            SDL_SetWindowPosition(window_, SDL_WINDOWPOS_CENTERED_DISPLAY(display),
                                  SDL_WINDOWPOS_CENTERED_DISPLAY(display));
        }
    }
}

void Screen::SetVSyncCount(int count) {
    // Negative counts become 0. The renderer is told only on or off, so 2 acts like 1.
    vSyncCount_ = std::max(count, 0);
    if (renderer_ && !headless_) renderer_->SetVSync(vSyncCount_ > 0);
}

void Screen::SetCursorVisible(bool visible) {
    cursorVisible_ = visible;
    if (!headless_) SDL_ShowCursor(visible ? SDL_ENABLE : SDL_DISABLE);
}

double Screen::MaximumDeltaTime() const {
    return time_->maximumDeltaTime;
}

void Screen::SetMaximumDeltaTime(double seconds) {
    // Writes straight into the shared frame clock; no copy is kept here.
    time_->maximumDeltaTime = seconds;
}

void Screen::Present() {
    if (!renderer_ || headless_) return;
    renderer_->Present();
    if (maxQueuedFrames_ == 1) renderer_->Flush();
    if (vSyncCount_ > 0) {
        // Returns at once if that time has already passed, so a working vertical sync adds no
        // wait.
        std::this_thread::sleep_until(
            PresentPacer::NextAllowed(lastPresent_, CurrentResolution().refreshRate));
    }
    // Taken after the sleep, so the next interval runs from the end of this wait. It is also kept
    // up with vertical sync off, ready for when it is turned on.
    lastPresent_ = PresentPacer::Clock::now();
}

bool Screen::IsOffscreenDriver(const char* driverName) {
    // Must come before strcmp, which cannot take null; Open then refuses to go on.
    if (!driverName) return true;  // no driver at all
    return std::strcmp(driverName, "offscreen") == 0 || std::strcmp(driverName, "dummy") == 0;
}

PresentPacer::Clock::time_point PresentPacer::NextAllowed(Clock::time_point presented,
                                                          int refreshRate) {
    // At 60 Hz the gap is 0.97 / 60 s, about 16.17 ms against a full period of 16.67 ms. The cast
    // is needed because fractional seconds do not convert implicitly to the clock's whole ticks.
    const double rate = refreshRate > 0 ? refreshRate : 60;
    return presented + std::chrono::duration_cast<Clock::duration>(
                           std::chrono::duration<double>((1.0 - kAllowance) / rate));
}

}  // namespace lumo
