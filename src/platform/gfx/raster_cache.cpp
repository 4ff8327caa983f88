/*
 * Draws sprite pictures on worker threads and evicts old ones to hold a memory budget. Request
 * puts one shared job both in queue_, for the workers, and in pending_, where the main thread
 * finds it again by sprite and scale. A worker hands the job on through done_, and Collect or
 * Exact moves the picture into its sprite. The mutex guards the queue, the done list and the job
 * states; pending_, the pins and the sprites' pictures are the main thread's. Eviction happens
 * inside Collect, so the budget has no effect between calls.
 */
#include "platform/gfx/raster_cache.h"

#include "platform/log/log.h"
#include "platform/render/renderer.h"

#include <algorithm>

namespace lumo {

namespace {

// Pictures drawn this recently are the frame's own and stay even over the budget.
constexpr int64_t kInUseFrames = 2;

size_t TextureBytes(const Texture& t) {
    return static_cast<size_t>(t.Width()) * static_cast<size_t>(t.Height()) * 4;
}

}  // namespace

// With 0 workers Request declines and Exact draws on the calling thread.
RasterCache::RasterCache(int workers) {
    for (int i = 0; i < workers; ++i)
        threads_.emplace_back([this] { WorkerLoop(); });
}

RasterCache::~RasterCache() {
    Stop();
}

// A worker in the middle of a picture finishes it before the join returns. A second call finds no
// threads and empty lists, so the destructor may follow an explicit Stop.
void RasterCache::Stop() {
    {
        std::lock_guard lock(mutex_);
        stop_ = true;
        for (auto& job : queue_)
            job->state = State::Dropped;
        queue_.clear();
    }
    work_.notify_all();
    for (auto& t : threads_)
        t.join();
    threads_.clear();
    std::lock_guard lock(mutex_);
    done_.clear();
    pending_.clear();
}

// Every job goes back through done_, so that sprites and pictures die on the main thread.
void RasterCache::WorkerLoop() {
    std::unique_lock lock(mutex_);
    for (;;) {
        work_.wait(lock, [&] { return stop_ || !queue_.empty(); });
        if (stop_) return;
        std::shared_ptr<Job> job = std::move(queue_.front());
        queue_.pop_front();
        if (job->state != State::Queued) {
            done_.push_back(std::move(job));  // dropped or taken by the main thread
            continue;
        }
        job->state = State::Running;
        // Drawn without the lock, so that the main thread can go on queueing. Running was set
        // before the unlock: Exact sees it and waits instead of drawing the same picture twice.
        lock.unlock();
        std::string error;
        auto raster = job->sprite->Rasterize(job->ppu, &error, job->alphaOnly);
        lock.lock();
        job->raster = std::move(raster);
        job->error = std::move(error);
        job->state = State::Done;
        done_.push_back(std::move(job));
        // Two kinds of waiter share this condition: Exact wants one job done, Finish wants none
        // left.
        finished_.notify_all();
    }
}

void RasterCache::Track(const SpriteHandle& sprite) {
    std::erase_if(tracked_, [](const auto& w) { return w.expired(); });
    tracked_.push_back(sprite);
}

void RasterCache::Pin(const SpriteHandle& sprite, Vec2 ppu) {
    if (sprite) pins_[KeyOf(sprite.get(), ppu)] = sprite;
}

bool RasterCache::IsPinned(const Sprite& sprite, Vec2 ppu) const {
    auto it = pins_.find(KeyOf(&sprite, ppu));
    // A pin does not keep its sprite alive; once the sprite is gone the handle locks to null and
    // matches nothing.
    return it != pins_.end() && it->second.lock().get() == &sprite;
}

bool RasterCache::IsPending(const Sprite& sprite, Vec2 ppu) const {
    return pending_.count(KeyOf(&sprite, ppu)) != 0;
}

bool RasterCache::HasPending(const Sprite& sprite) const {
    // Keys sort by sprite, then scale, so a scale below any real one finds the sprite's first
    // entry.
    auto it = pending_.lower_bound(KeyOf(&sprite, {-1e30f, -1e30f}));
    return it != pending_.end() && it->first.first == &sprite;
}

// Stamps the picture with this frame, so that the eviction that may follow at once leaves it
// alone. The reference outlives growth of rasters_, which holds pointers, but not the picture's
// eviction.
SpriteRaster& RasterCache::Insert(const Sprite& sprite, std::unique_ptr<SpriteRaster> raster,
                                  const std::string& error, int64_t frame) {
    if (!error.empty()) log::Error("Sprite {0}: cannot draw it: {1}", sprite.Name(), error);
    raster->lastUsedFrame = frame;
    ++sprite.rasterizeCount_;
    bytes_ += raster->Bytes();
    sprite.rasters_.push_back(std::move(raster));
    return *sprite.rasters_.back();
}

// Tries the kept picture, then a pending job, then draws here. `alphaOnly` counts only in the last
// case: a kept or already started picture is returned in whatever form it has.
SpriteRaster& RasterCache::Exact(const Sprite& sprite, Vec2 ppu, int64_t frame, bool alphaOnly) {
    if (SpriteRaster* kept = sprite.Cached(ppu)) {
        kept->lastUsedFrame = frame;
        return *kept;
    }
    if (auto it = pending_.find(KeyOf(&sprite, ppu)); it != pending_.end()) {
        std::shared_ptr<Job> job = it->second;
        pending_.erase(it);
        std::unique_lock lock(mutex_);
        if (job->state == State::Queued) {
            // The job stays in queue_ until a worker pops it, sees that it is not Queued and
            // passes it on undrawn.
            job->state = State::Dropped;  // not started: quicker to draw it here
        } else {
            finished_.wait(lock, [&] { return job->state == State::Done; });
            lock.unlock();
            return Insert(sprite, std::move(job->raster), job->error, frame);
        }
    }
    std::string error;
    auto raster = sprite.Rasterize(ppu, &error, alphaOnly);
    return Insert(sprite, std::move(raster), error, frame);
}

bool RasterCache::Request(const SpriteHandle& sprite, Vec2 ppu, bool refinement, bool alphaOnly) {
    if (!sprite || sprite->Cached(ppu)) return false;
    const Key key = KeyOf(sprite.get(), ppu);
    if (pending_.count(key)) return false;
    if (threads_.empty()) return false;  // nobody to draw it ahead: drawn when needed
    std::lock_guard lock(mutex_);
    if (refinement) {
        // Older scales this sprite was refining towards are no longer wanted.
        auto it = pending_.lower_bound(KeyOf(sprite.get(), {-1e30f, -1e30f}));
        while (it != pending_.end() && it->first.first == sprite.get()) {
            // A refinement already being drawn is left to finish and comes in through Collect;
            // preloads are not touched.
            if (it->second->refinement && it->second->state == State::Queued) {
                it->second->state = State::Dropped;
                it = pending_.erase(it);
            } else {
                ++it;
            }
        }
    }
    auto job = std::make_shared<Job>();
    job->sprite = sprite;
    job->ppu = ppu;
    job->refinement = refinement;
    job->alphaOnly = alphaOnly;
    // The map and the queue share the job, so a state set through one is seen through the other.
    pending_[key] = job;
    queue_.push_back(std::move(job));
    work_.notify_one();
    return true;
}

int RasterCache::Collect(int64_t frame) {
    std::vector<std::shared_ptr<Job>> done;
    {
        std::lock_guard lock(mutex_);
        // Swapped out so that the lock is not held while pictures are inserted and jobs destroyed.
        done.swap(done_);
    }
    int added = 0;
    for (auto& job : done) {
        // The job itself is compared as well as its key: after a drop, the same key may belong to
        // a newer job whose entry must stay.
        auto it = pending_.find(KeyOf(job->sprite.get(), job->ppu));
        if (it == pending_.end() || it->second != job) continue;  // already taken by Exact
        pending_.erase(it);
        if (!job->raster || job->sprite->Cached(job->ppu)) continue;
        Insert(*job->sprite, std::move(job->raster), job->error, frame);
        ++added;
    }
    // Jobs hold sprite handles; letting go first means a sprite kept alive only by its job is not
    // counted below.
    done.clear();
    KeepToBudget(frame);
    TrimSpares();
    return added;
}

void RasterCache::SetSpareTextureBytes(size_t bytes, size_t largest) {
    spareLimit_ = bytes;
    // A texture above the whole limit would push out all the others and then itself.
    spareLargest_ = std::min(bytes, largest);
    TrimSpares();
}

std::unique_ptr<Texture> RasterCache::TakeSpareTexture(int width, int height) {
    // The newest first: it is the likeliest to be wanted again.
    for (auto it = spare_.rbegin(); it != spare_.rend(); ++it) {
        if ((*it)->Width() == width && (*it)->Height() == height) {
            std::unique_ptr<Texture> t = std::move(*it);
            // A reverse iterator's base is one element further on, hence the step before
            // converting.
            spare_.erase(std::next(it).base());
            spareBytes_ -= TextureBytes(*t);
            return t;
        }
    }
    return nullptr;
}

void RasterCache::ClearSpareTextures() {
    spare_.clear();
    spareBytes_ = 0;
}

void RasterCache::TrimSpares() {
    while (spareBytes_ > spareLimit_ && !spare_.empty()) {
        spareBytes_ -= TextureBytes(*spare_.front());
        spare_.pop_front();
    }
}

// A job that is Done but not yet collected counts as idle; Collect takes it in afterwards.
bool RasterCache::Idle() const {
    for (const auto& [key, job] : pending_) {
        if (job->state == State::Queued || job->state == State::Running) return false;
    }
    return true;
}

void RasterCache::Finish(int64_t frame) {
    {
        std::unique_lock lock(mutex_);
        finished_.wait(lock, [&] { return Idle(); });
    }
    // Called after the lock is released, because Collect locks the same mutex, which is not
    // recursive.
    Collect(frame);
}

bool RasterCache::FinishWithin(int64_t frame, std::chrono::steady_clock::duration within) {
    bool idle;
    {
        std::unique_lock lock(mutex_);
        idle = finished_.wait_for(lock, within, [&] { return Idle(); });
    }
    Collect(frame);
    return idle;
}

void RasterCache::KeepToBudget(int64_t frame) {
    // Counted afresh: textures come and go outside the cache, and sprites die with their scenes.
    std::erase_if(tracked_, [](const auto& w) { return w.expired(); });
    // These handles keep the sprites alive through the loop, which holds a plain pointer to its
    // victim.
    std::vector<SpriteHandle> sprites;
    sprites.reserve(tracked_.size());
    bytes_ = 0;
    for (const auto& w : tracked_) {
        if (SpriteHandle s = w.lock()) {
            for (const auto& r : s->rasters_)
                bytes_ += r->Bytes();
            sprites.push_back(std::move(s));
        }
    }
    size_t dropped = 0;
    // The per-call limit is tested before each drop, so the last one may pass it: with a limit of
    // 1 MB and pictures of 4 MB, one goes in each call.
    while (bytes_ > budget_ && (dropPerCollect_ == 0 || dropped < dropPerCollect_)) {
        // The least recently drawn picture of a sprite that keeps another one, else of any.
        const Sprite* victimSprite = nullptr;
        size_t victimIndex = 0;
        int64_t victimFrame = 0;
        bool victimSpare = false;
        for (const auto& s : sprites) {
            const bool spare = s->rasters_.size() > 1;
            for (size_t i = 0; i < s->rasters_.size(); ++i) {
                const SpriteRaster& r = *s->rasters_[i];
                // At frame 100, pictures last used in frame 98 or later stay.
                if (r.lastUsedFrame >= frame - kInUseFrames) continue;
                if (!pins_.empty() && IsPinned(*s, r.pixelsPerUnit)) continue;
                if (!spare && r.Bytes() <= keepLast_) continue;
                // Having a sibling outranks age. If A has pictures from frames 3 and 90 and B a
                // single one from frame 1, A's frame 3 goes first, then B's, then A's last.
                const bool better = !victimSprite || (spare && !victimSpare) ||
                                    (spare == victimSpare && r.lastUsedFrame < victimFrame);
                if (better) {
                    victimSprite = s.get();
                    victimIndex = i;
                    victimFrame = r.lastUsedFrame;
                    victimSpare = spare;
                }
            }
        }
        // All that is left is in use, pinned or a small last picture, so the cache stays over
        // budget.
        if (!victimSprite) break;
        auto& rasters = victimSprite->rasters_;
        bytes_ -= rasters[victimIndex]->Bytes();
        dropped += rasters[victimIndex]->Bytes();
        if (spareLimit_ > 0 && rasters[victimIndex]->texture &&
            TextureBytes(*rasters[victimIndex]->texture) <= spareLargest_) {
            // Spare textures have their own count and limit, outside bytes_; Collect trims them
            // after this.
            spareBytes_ += TextureBytes(*rasters[victimIndex]->texture);
            spare_.push_back(std::move(rasters[victimIndex]->texture));
        }
        rasters.erase(rasters.begin() + static_cast<std::ptrdiff_t>(victimIndex));
        ++evicted_;
    }
}

}  // namespace lumo
