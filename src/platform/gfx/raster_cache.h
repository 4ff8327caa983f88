#pragma once
// The pictures of every sprite under one memory budget (internal to the graphics module).
// Pictures are drawn from their SVG on worker threads, so that a frame never waits for
// librsvg: the main thread asks for a picture, keeps drawing the nearest one it has, and
// takes the new one in at the start of a later frame. When a frame must have the exact
// picture (headless screenshots, a sprite's very first one) it waits for it, drawing it
// itself if no worker has started it yet. Pixels are uploaded as textures by the caller, on
// the main thread. The least recently drawn pictures go first when over budget.

#include "platform/gfx/sprite.h"
#include "platform/math/math.h"

#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace lumo {

class RasterCache {
public:
    // `workers` threads draw pictures; 0 draws everything on the calling thread.
    explicit RasterCache(int workers);
    ~RasterCache();
    RasterCache(const RasterCache&) = delete;
    RasterCache& operator=(const RasterCache&) = delete;

    // Ends the workers; queued pictures are dropped and later ones drawn on the caller.
    void Stop();
    int Workers() const { return static_cast<int>(threads_.size()); }

    // Bytes of pixels and textures kept at most (pictures in use in the last frames stay even
    // over it).
    size_t Budget() const { return budget_; }
    void SetBudget(size_t bytes) { budget_ = bytes; }
    // A sprite's only picture is kept over the budget if it is at most this size, so a sprite
    // that comes back has a stand-in to draw while its exact picture is drawn (0: none kept).
    void SetKeepLastPictureBytes(size_t bytes) { keepLast_ = bytes; }
    // At most this many bytes of pictures are dropped in one Collect (0: as many as it takes):
    // freeing textures and pages costs the frame, so a window spreads it over a few frames.
    void SetDropPerCollect(size_t bytes) { dropPerCollect_ = bytes; }
    // Textures of dropped pictures are kept, up to this many bytes (0: none, the default), for
    // pictures of the same size: the oldest go first; none larger than `largest`.
    void SetSpareTextureBytes(size_t bytes, size_t largest = SIZE_MAX);
    // A kept texture of exactly this size (its pixels are old), or null.
    std::unique_ptr<Texture> TakeSpareTexture(int width, int height);
    // Before the renderer goes.
    void ClearSpareTextures();
    size_t SpareTextureBytes() const { return spareBytes_; }
    // Bytes kept after the last Collect.
    size_t Bytes() const { return bytes_; }
    size_t Evicted() const { return evicted_; }

    // --- Main thread only
    // Sprites whose pictures count against the budget.
    void Track(const SpriteHandle& sprite);
    // The picture at exactly this (clamped) scale, waited for or drawn now.
    // `alphaOnly`: a mask's picture, if it has to be drawn now.
    SpriteRaster& Exact(const Sprite& sprite, Vec2 pixelsPerUnit, int64_t frame,
                        bool alphaOnly = false);
    // Queues the picture unless it is kept or queued. A `refinement` replaces the sprite's
    // refinements still waiting in the queue (a zooming camera only wants the latest scale);
    // otherwise it is a preload and stays queued. True if queued now.
    // `alphaOnly`: for a mask.
    bool Request(const SpriteHandle& sprite, Vec2 pixelsPerUnit, bool refinement,
                 bool alphaOnly = false);
    // Keeps a sprite's picture at this scale whatever the budget, once it is drawn, until
    // ClearPins: what a scene can show always has a stand-in, so no frame waits for a first
    // picture of a sprite that was dropped while the scene did not show it.
    void Pin(const SpriteHandle& sprite, Vec2 pixelsPerUnit);
    void ClearPins() { pins_.clear(); }
    bool IsPinned(const Sprite& sprite, Vec2 pixelsPerUnit) const;
    // Takes finished pictures into their sprites, then keeps to the budget. Returns how many
    // pictures came in.
    int Collect(int64_t frame);
    // Waits until no picture is queued or being drawn, then collects (tests and loading).
    void Finish(int64_t frame);
    // The same, waiting at most `within`; collects what came either way. True if none is left.
    bool FinishWithin(int64_t frame, std::chrono::steady_clock::duration within);
    size_t Pending() const { return pending_.size(); }
    bool IsPending(const Sprite& sprite, Vec2 pixelsPerUnit) const;
    // Whether any picture of the sprite is queued or being drawn.
    bool HasPending(const Sprite& sprite) const;

private:
    enum class State { Queued, Running, Done, Dropped };
    struct Job {
        SpriteHandle sprite;
        Vec2 ppu;
        bool refinement = false;
        bool alphaOnly = false;
        State state = State::Queued;  // under mutex_
        std::unique_ptr<SpriteRaster> raster;
        std::string error;
    };
    using Key = std::pair<const Sprite*, std::pair<float, float>>;
    static Key KeyOf(const Sprite* s, Vec2 ppu) { return {s, {ppu.x, ppu.y}}; }

    void WorkerLoop();
    bool Idle() const;  // under mutex_
    SpriteRaster& Insert(const Sprite& sprite, std::unique_ptr<SpriteRaster> raster,
                         const std::string& error, int64_t frame);
    void KeepToBudget(int64_t frame);
    void TrimSpares();

    size_t budget_ = static_cast<size_t>(256) << 20;
    size_t keepLast_ = 0;
    size_t dropPerCollect_ = 0;
    size_t spareLimit_ = 0;
    size_t spareLargest_ = 0;
    size_t spareBytes_ = 0;
    std::deque<std::unique_ptr<Texture>> spare_;  // main thread, oldest first
    size_t bytes_ = 0;
    size_t evicted_ = 0;
    std::vector<std::weak_ptr<const Sprite>> tracked_;
    std::map<Key, std::shared_ptr<Job>> pending_;  // main thread
    // The weak handle tells a pinned sprite from a later one at the same address.
    std::map<Key, std::weak_ptr<const Sprite>> pins_;  // main thread

    std::mutex mutex_;
    std::condition_variable work_;
    std::condition_variable finished_;
    std::deque<std::shared_ptr<Job>> queue_;
    std::vector<std::shared_ptr<Job>> done_;  // handed back; destroyed on the main thread
    bool stop_ = false;
    std::vector<std::thread> threads_;
};

}  // namespace lumo
