// CPU cost of building and drawing one 1920 x 1080 frame of the Gallery scene.
//
//   bench_render_frame            the headless path: SDL's software renderer, so the figure
//                                 includes rasterising every pixel on this thread
//   xvfb-run bench_render_frame   also the windowed path (SDL's accelerated renderer, OpenGL if
//                                 the display has it): the figure is this thread's CPU time to
//                                 sort, compose masks, build vertices and submit them (the
//                                 renderer's flush included; GPU or llvmpipe work is not)
//
// Each frame first runs the scene's logic and animation (not counted), then the draw pass
// (counted), with the mask moving every frame. With both paths it also says how far apart
// their pictures are (they should match but for a few edge pixels). It also counts heap allocations
// made by the draw pass in the measured frames.

#include "platform/app/app.h"
#include "platform/gfx/gfx.h"
#include "platform/render/renderer.h"
#include "scenes/dev/gallery_scene.h"

#include <SDL.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <new>
#include <string>
#include <vector>

namespace {

std::atomic<long> allocations{0};
std::atomic<bool> counting{false};

struct Figures {
    std::string renderer;
    double medianMs = 0;
    double passMedianMs = 0;  // the pass alone, before the renderer flushes its commands
    double meanMs = 0;
    double p95Ms = 0;
    double allocationsPerFrame = 0;
    int framesWithoutAllocation = 0;
    int frames = 0;
    int graphics = 0;
    int maskComposes = 0;
    std::vector<uint8_t> pixels;  // the last frame
    int width = 0, height = 0;
};

// How far apart two pictures are inside a rectangle of pixels.
void Compare(const char* what, const Figures& a, const Figures& b, int x0, int y0, int x1, int y1) {
    if (a.pixels.empty() || a.pixels.size() != b.pixels.size()) return;
    long sum = 0, off = 0, values = 0;
    for (int y = y0; y < y1; ++y) {
        for (int x = x0; x < x1; ++x) {
            for (int c = 0; c < 3; ++c) {
                const size_t i = (static_cast<size_t>(y) * a.width + x) * 4 + c;
                const int d = std::abs(a.pixels[i] - b.pixels[i]);
                sum += d;
                off += d > 8;
                ++values;
            }
        }
    }
    std::printf("  %-22s mean difference %.3f / 255, %.2f %% of values off by more than 8\n", what,
                static_cast<double>(sum) / values, 100.0 * off / values);
}

Figures Measure(bool headless, int frames) {
    const std::filesystem::path data = std::filesystem::temp_directory_path() / "lumo_bench_render";
    lumo::AppOptions o;
    o.headless = headless;
    o.virtualTime = true;
    o.width = 1920;
    o.height = 1080;
    o.dataDir = data.string();
    lumo::App app(o);
    lumo::RegisterGalleryScene(app);
    app.SetFirstScene("Gallery");
    Figures f;
    if (!app.Boot()) return f;
    lumo::Renderer* r = app.GetRenderer();
    SDL_RendererInfo info{};
    if (SDL_GetRendererInfo(r->Native(), &info) == 0) f.renderer = info.name;
    // Warm up: every sprite rasterised and uploaded, every text rendered once.
    for (int i = 0; i < 30; ++i) {
        app.RunFrame();
        r->Clear(lumo::Color::Black());
        app.GetGraphics().Draw();
        r->Flush();
    }
    // The porthole follows the music; the windowed run's audio clock is the real one, so move
    // it by the frame instead: both paths then compose their masked sprites every frame.
    lumo::SceneObject* porthole = app.Scenes().FindObject("PortholeTrack/Porthole");
    std::vector<double> ms;
    std::vector<double> drawOnly;
    long allocated = 0;
    for (int i = 0; i < frames; ++i) {
        app.RunFrame();
        if (porthole) porthole->SetLocalPosition({1.5f * std::sin(i * 0.05f), 0.25f});
        r->Clear(lumo::Color::Black());
        allocations = 0;
        counting = true;
        const double t0 = lumo::FrameStats::ThreadCpuSeconds();
        app.GetGraphics().Draw();
        const double tDraw = lumo::FrameStats::ThreadCpuSeconds();
        r->Flush();
        const double t1 = lumo::FrameStats::ThreadCpuSeconds();
        drawOnly.push_back((tDraw - t0) * 1000.0);
        counting = false;
        allocated += allocations;
        if (allocations == 0) ++f.framesWithoutAllocation;
        f.maskComposes += app.GetGraphics().LastFrameStats().maskComposes;
        f.graphics = app.GetGraphics().LastFrameStats().graphics;
        ms.push_back((t1 - t0) * 1000.0);
        if (!headless) r->Present();
    }
    // One more frame with the mask at a fixed place, to compare the two paths' pictures.
    if (porthole) porthole->SetLocalPosition({0.7f, 0.1f});
    r->Clear(lumo::Color::Black());
    app.GetGraphics().Draw();
    f.pixels = r->ReadPixels(&f.width, &f.height);
    app.Shutdown();
    std::sort(ms.begin(), ms.end());
    f.frames = frames;
    f.medianMs = ms[ms.size() / 2];
    std::sort(drawOnly.begin(), drawOnly.end());
    f.passMedianMs = drawOnly[drawOnly.size() / 2];
    f.p95Ms = ms[ms.size() * 95 / 100];
    for (double v : ms)
        f.meanMs += v / static_cast<double>(ms.size());
    f.allocationsPerFrame = static_cast<double>(allocated) / frames;
    std::error_code ec;
    std::filesystem::remove_all(data, ec);
    return f;
}

void Print(const char* path, const Figures& f) {
    if (f.frames == 0) {
        std::printf("%-9s could not start\n", path);
        return;
    }
    std::printf(
        "%-9s renderer %-10s  median %.3f ms (pass %.3f + flush)  mean %.3f ms  p95 %.3f ms  "
        "(%d graphics, %.1f mask composes/frame, %.2f allocations/frame, %d of %d frames "
        "allocation-free)\n",
        path, f.renderer.c_str(), f.medianMs, f.passMedianMs, f.meanMs, f.p95Ms, f.graphics,
        static_cast<double>(f.maskComposes) / f.frames, f.allocationsPerFrame,
        f.framesWithoutAllocation, f.frames);
}

}  // namespace

void* operator new(std::size_t size) {
    if (counting.load(std::memory_order_relaxed))
        allocations.fetch_add(1, std::memory_order_relaxed);
    if (void* p = std::malloc(size ? size : 1)) return p;
    throw std::bad_alloc();
}

void operator delete(void* p) noexcept {
    std::free(p);
}

void operator delete(void* p, std::size_t) noexcept {
    std::free(p);
}

int main(int argc, char** argv) {
    constexpr int kFrames = 300;
    // "headless" or "windowed" measures only that path.
    const std::string only = argc > 1 ? argv[1] : "";
    std::printf("Gallery frame at 1920x1080, CPU time of the draw pass on the main thread:\n");
    Figures headless, windowed;
    if (only != "windowed") Print("headless", headless = Measure(true, kFrames));
    if (only == "headless") return 0;
    if (std::getenv("DISPLAY")) {
        Print("windowed", windowed = Measure(false, kFrames));
        std::printf("The two pictures (masks at one place):\n");
        Compare("masks panel", headless, windowed, 40, 180, 620, 610);
        Compare("sorting groups panel", headless, windowed, 670, 180, 1250, 610);
    } else {
        std::printf(
            "windowed  skipped (no DISPLAY; run under xvfb-run for the accelerated path)\n");
    }
    return 0;
}
