/*
 * Mixes three buses into one stereo stream, lowers the music while chosen sounds play, limits the
 * sum, and starts sounds at exact output times. Each loaded sound owns two voices on its bus:
 * `main` plays now and `spare` holds the next timed start, and HandOff swaps them once that start
 * has passed. Control calls change the sound table under mutex_ and reach Render through the
 * mixer's sources, atomics and duckQueue_; Render answers through atomics alone. Only one start
 * per sound is handed to the mixer at a time, so Tick has to run regularly for later ones to
 * follow.
 */
#include "core/studio_engine.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace lumostudio {

using lumo::audio::AudioClip;
using lumo::audio::AudioSource;
using lumo::audio::Mixer;

namespace {

constexpr double kNever = 1e12;  // an output time no run reaches: clears a scheduled end
// Open end of a duck slot, for instance for a looping sound. No block reaches it, so such a slot
// goes away through an Off command, a meter reset or reuse.
constexpr int64_t kForever = std::numeric_limits<int64_t>::max();

// NaN and infinities give the fallback. The setters pass the present value there, so a bad input
// changes nothing.
float Clamped(float value, float lo, float hi, float fallback) {
    if (!std::isfinite(value)) return fallback;
    return std::clamp(value, lo, hi);
}

}  // namespace

// While `current` is set, `spare` is scheduled to begin at `currentAt` and `main` to end there.
// The code that clears one side must undo or swap the other as well.
struct StudioEngine::Sound {
    uint32_t bus = 0;
    std::shared_ptr<AudioClip> clip;
    AudioSource main;   // what reads see
    AudioSource spare;  // receives the next scheduled start
    float gain = 1;     // linear
    float volume = 1;
    float fade = 1;
    float pan = 0;
    float speed = 1;
    bool loop = false;
    bool duck = false;
    std::vector<double> scheduled;  // ascending, unique
    // kInvalidId means the times in `scheduled` count on the engine's own clock; any other value
    // is the id of the sound they count on.
    uint32_t referenceId = kInvalidId;
    std::optional<double> current;  // reference time of the start handed to `spare`
    double currentAt = 0;           // and its output time
};

StudioEngine::StudioEngine(int sampleRate, ErrorFn onError, int voicesPerBus, int maxBlock)
    : onError_(std::move(onError)),
      rate_(sampleRate > 0 ? sampleRate : 48000),
      maxBlock_(std::max(16, maxBlock)) {
    for (auto& bus : buses_) {
        // All buses share clock_, so one output time means the same moment on each of them.
        bus = std::make_unique<Mixer>(rate_.load(), voicesPerBus);
        bus->SetClock(&clock_);
    }
    // With the default block this is 3 x 4096 x 2 = 24576 floats, and bus b begins at b x 8192.
    busBuffers_.assign(static_cast<size_t>(kBusCount) * maxBlock_ * 2, 0.0f);
    Configure();
}

// Defined here because destroying the sound table needs the complete Sound type, which the header
// only declares.
StudioEngine::~StudioEngine() = default;

// Runs the callback on the caller's thread, in several paths with mutex_ held, so the callback
// must not call engine methods that take that lock.
void StudioEngine::ReportError(const std::string& message) const {
    if (onError_) onError_(message);
}

// [SECTION] audio thread

void StudioEngine::Configure() {
    // After construction this runs only from Render, which keeps limiter_ and ducker_ out of reach
    // of the control threads; the setters merely raise settingsSeq_.
    const int rate = rate_.load(std::memory_order_relaxed);
    limiter_.Configure(limiterThreshold_.load(), limiterRelease_.load(), rate);
    ducker_.Configure(duckVolume_.load(), duckHold_.load(), duckRelease_.load(), rate);
}

// Applies queued commands to the slots before a block is mixed. `first` is the block's first frame
// and the earliest moment at which a command can still have an effect.
void StudioEngine::TakeDuckCommands(int64_t first) {
    DuckCommand c;
    // Bounded: commands pushed while this runs wait for the next render.
    for (size_t n = duckQueue_.Capacity(); n > 0 && duckQueue_.Pop(c); --n) {
        if (c.kind == DuckCommand::Kind::Off) {
            for (DuckSlot& slot : duckSlots_) {
                if (!slot.used || slot.key != c.key) continue;
                // An interval that has not begun is dropped, one under way is cut at this block.
                // With first = 2048, a slot 3000..5000 is freed and a slot 1000..5000 becomes
                // 1000..2048.
                if (slot.start >= first) {
                    slot.used = false;
                } else {
                    slot.end = std::min(slot.end, first);
                }
            }
            continue;
        }
        // Takes a free slot, or with all in use the one that ends soonest, as the least ducking is
        // lost there. The array is not empty, so a target is always found.
        DuckSlot* target = nullptr;
        for (DuckSlot& slot : duckSlots_) {
            if (!slot.used) {
                target = &slot;
                break;
            }
            if (!target || slot.end < target->end) target = &slot;
        }
        target->used = true;
        target->key = c.key;
        target->start = c.start < 0 ? first : c.start;
        // Compares against the room left instead of adding first, since start + length could
        // overflow.
        target->end = c.length < 0 || c.length > kForever - target->start
                          ? kForever
                          : target->start + c.length;
    }
}

void StudioEngine::Render(float* out, int frames) {
    // Acquire pairs with the increment the setters make after storing their value, so a new number
    // guarantees that the new value is visible. appliedSeq_ begins one behind, which makes the
    // first render configure too.
    const uint32_t seq = settingsSeq_.load(std::memory_order_acquire);
    if (seq != appliedSeq_) {
        appliedSeq_ = seq;
        Configure();
    }
    // The exchange takes the request, so it is carried out once. It also forgets all duck
    // intervals; a sound still playing ducks again only after its next RefreshDuck.
    if (resetMeters_.exchange(false, std::memory_order_acq_rel)) {
        peak_ = 0;
        limiter_.Reset();
        ducker_.Reset();
        for (DuckSlot& slot : duckSlots_)
            slot.used = false;
    }
    const size_t busStride = static_cast<size_t>(maxBlock_) * 2;
    int done = 0;
    while (done < frames) {
        // A request for 10000 frames with a block of 4096 runs as 4096, 4096 and 1808. Duck
        // commands are taken before each of these.
        const int n = std::min(maxBlock_, frames - done);
        const int64_t first = renderFrame_;
        TakeDuckCommands(first);
        for (int b = 0; b < kBusCount; ++b)
            buses_[b]->Render(&busBuffers_[b * busStride], n);
        const float* mainBus = &busBuffers_[0];
        const float* musicBus = &busBuffers_[kMusicBus * busStride];
        const float* sfxBus = &busBuffers_[2 * busStride];

        // The few intervals that touch this block.
        const DuckSlot* live[std::tuple_size_v<decltype(duckSlots_)>];
        int liveCount = 0;
        for (const DuckSlot& slot : duckSlots_) {
            // Intervals exclude their end: for the block 0..4096 a slot starting at 4096 is not
            // live yet, and for the next block a slot ending at 4096 is no longer live.
            if (slot.used && slot.start < first + n && slot.end > first) live[liveCount++] = &slot;
        }
        float* o = out + static_cast<ptrdiff_t>(done) * 2;
        for (int i = 0; i < n; ++i) {
            const int64_t f = first + i;
            // Overlapping intervals count as one, so two ducking sounds do not lower the music
            // twice.
            bool active = false;
            for (int k = 0; k < liveCount && !active; ++k) {
                active = live[k]->start <= f && f < live[k]->end;
            }
            // Called for every frame, active or not, so the ducker's timing moves on after an
            // interval has ended.
            const float g = ducker_.Process(active);
            float l = mainBus[2 * i] + sfxBus[2 * i] + musicBus[2 * i] * g;
            float r = mainBus[2 * i + 1] + sfxBus[2 * i + 1] + musicBus[2 * i + 1] * g;
            limiter_.Process(l, r);
            // Keeps whatever the limiter lets through within full scale, which also bounds the
            // measured peak at 32767.
            l = std::clamp(l, -1.0f, 1.0f);
            r = std::clamp(r, -1.0f, 1.0f);
            o[2 * i] = l;
            o[2 * i + 1] = r;
            // The peak is kept in 16-bit steps: a level of 0.5 gives 16383.5, rounded to 16384.
            const auto p =
                static_cast<uint64_t>(std::lround(std::max(std::fabs(l), std::fabs(r)) * 32767.0f));
            peak_ = std::max(peak_, p);
        }
        // Done after the mixing loop, because `live` points into these slots.
        for (DuckSlot& slot : duckSlots_) {
            if (slot.used && slot.end <= first + n) slot.used = false;
        }
        renderFrame_ = first + n;
        done += n;
    }
    rendered_.store(renderFrame_, std::memory_order_release);
    limiterScale_.store(limiter_.Scale(), std::memory_order_relaxed);
    maxSample_.store(peak_, std::memory_order_relaxed);
}

void StudioEngine::SetSampleRate(int rate) {
    const int old = rate_.load();
    if (rate < 1 || rate == old) return;
    for (auto& bus : buses_)
        bus->SetSampleRate(rate);
    // Keeps the rendered time in seconds: 48000 frames at 48000 Hz become 44100 frames at 44100
    // Hz.
    renderFrame_ = static_cast<int64_t>(
        std::llround(static_cast<double>(renderFrame_) * rate / static_cast<double>(old)));
    rendered_.store(renderFrame_);
    rate_.store(rate);
    {
        std::lock_guard lock(mutex_);
        for (auto& [id, s] : sounds_) {
            if (s->clip) s->clip->Prepare(rate);
        }
    }
    // The limiter and ducker turn their times into the new rate at the next render.
    settingsSeq_.fetch_add(1);
    // Besides the meters this drops the duck slots, whose positions were counted in frames of the
    // old rate.
    resetMeters_.store(true);
}

// [SECTION] settings

void StudioEngine::SetLimiterThreshold(float dbfs) {
    if (!std::isfinite(dbfs)) return;
    // The value has to be stored before the sequence number rises, or Render could note the new
    // number and keep the old setting. The same order holds in the setters below.
    limiterThreshold_.store(dbfs);
    settingsSeq_.fetch_add(1, std::memory_order_release);
}
void StudioEngine::SetLimiterRelease(float ms) {
    if (!std::isfinite(ms)) return;
    limiterRelease_.store(std::max(0.0f, ms));
    settingsSeq_.fetch_add(1, std::memory_order_release);
}
void StudioEngine::SetDuckVolume(float db) {
    if (!std::isfinite(db)) return;
    duckVolume_.store(db);
    settingsSeq_.fetch_add(1, std::memory_order_release);
}
void StudioEngine::SetDuckHold(float ms) {
    if (!std::isfinite(ms)) return;
    duckHold_.store(std::max(0.0f, ms));
    settingsSeq_.fetch_add(1, std::memory_order_release);
}
void StudioEngine::SetDuckRelease(float ms) {
    if (!std::isfinite(ms)) return;
    duckRelease_.store(std::max(0.0f, ms));
    settingsSeq_.fetch_add(1, std::memory_order_release);
}
void StudioEngine::ResetMeters() {
    // Readers see cleared values at once; the state behind them is reset by the next Render, on
    // its own thread.
    maxSample_.store(0);
    limiterScale_.store(1.0f);
    resetMeters_.store(true, std::memory_order_release);
}

float StudioEngine::GlobalVolume() const {
    // Any bus would do, since SetGlobalVolume gives all of them the same value.
    return buses_[0]->MasterVolume();
}

void StudioEngine::SetGlobalVolume(float volume) {
    const float v = Clamped(volume, 0.0f, 1.0f, GlobalVolume());
    for (auto& bus : buses_)
        bus->SetMasterVolume(v);
}

// [SECTION] clock

void StudioEngine::ResetClock() {
    std::lock_guard lock(mutex_);
    clockRunning_ = false;
    clockStart_ = 0;
    clockStop_ = 0;
}

void StudioEngine::StartClock() {
    std::lock_guard lock(mutex_);
    // The clock begins at 0 on each start; the value it was stopped at is not resumed.
    clockStart_ = clock_.Now();
    clockRunning_ = true;
}

void StudioEngine::StopClock() {
    std::lock_guard lock(mutex_);
    // Read before the flag is cleared, as a stopped clock reports clockStop_. Stopping twice
    // therefore keeps the first reading.
    clockStop_ = ClockNowLocked();
    clockRunning_ = false;
}

bool StudioEngine::ClockRunning() const {
    std::lock_guard lock(mutex_);
    return clockRunning_;
}

double StudioEngine::GetClock() const {
    std::lock_guard lock(mutex_);
    return ClockNowLocked();
}

double StudioEngine::ClockNowLocked() const {
    // What is heard: starts on the clock are rendered at clockStart_ + t and heard when this
    // reads t. Hand-overs follow the rendered clock instead.
    return clockRunning_ ? std::max(0.0, clock_.Audible() - clockStart_) : clockStop_;
}

// [SECTION] sounds

StudioEngine::Sound* StudioEngine::Find(uint32_t id) {
    // Callers hold mutex_. The pointer survives growth of the table, which stores unique_ptr, and
    // ends with Unload.
    auto it = sounds_.find(id);
    return it == sounds_.end() ? nullptr : it->second.get();
}

const StudioEngine::Sound* StudioEngine::Find(uint32_t id) const {
    auto it = sounds_.find(id);
    return it == sounds_.end() ? nullptr : it->second.get();
}

uint32_t StudioEngine::LoadData(const uint8_t* data, uint32_t size, uint32_t frequency,
                                uint32_t bus) {
    if (!data || size < 4) {
        ReportError("loaddata: no sample data (" + std::to_string(size) + " bytes)");
        return kInvalidId;
    }
    if (frequency < 1000 || frequency > 768000) {
        ReportError("loaddata: unsupported sample rate " + std::to_string(frequency));
        return kInvalidId;
    }
    // Kept as the 16-bit values it came as, read as raw / 32767: one copy of the caller's
    // bytes, half the memory of floats, and the same samples.
    const size_t frames = size / 4;
    // An incomplete last frame is left out: 10 bytes give 2 frames.
    std::vector<int16_t> samples(frames * 2);
    for (size_t i = 0; i < frames * 2; ++i) {
        // Built from single bytes, so neither the host's byte order nor the alignment of `data`
        // matters: 0x34 0x12 becomes 0x1234.
        samples[i] = static_cast<int16_t>(static_cast<uint16_t>(data[2 * i]) |
                                          static_cast<uint16_t>(data[2 * i + 1]) << 8);
    }
    auto clip = AudioClip::CreatePcm16("LumoStudio sound", 2, static_cast<int>(frequency),
                                       std::move(samples));
    if (!clip) {
        ReportError("loaddata: the sample data could not be made into a sound");
        return kInvalidId;
    }
    return LoadClip(std::move(clip), bus);
}

uint32_t StudioEngine::LoadClip(std::shared_ptr<AudioClip> clip, uint32_t bus) {
    if (!clip) return kInvalidId;
    if (bus >= kBusCount) {
        ReportError("Invalid bus " + std::to_string(bus) + " (expected 0, 1 or 2)");
        return kInvalidId;
    }
    // Done before locking, so other control calls do not wait for it.
    clip->Prepare(SampleRate());
    std::lock_guard lock(mutex_);
    // Ids count up and are not reused, so an old id never comes to mean another sound.
    if (nextId_ == kInvalidId) {
        ReportError("No sound ids left");
        return kInvalidId;
    }
    Mixer& mixer = *buses_[bus];
    auto s = std::make_unique<Sound>();
    s->bus = bus;
    s->clip = std::move(clip);
    s->main = mixer.CreateSource();
    s->spare = mixer.CreateSource();
    // A sound needs both voices. If only one could be had it is given back, so a failed load holds
    // nothing.
    if (!s->main.IsValid() || !s->spare.IsValid()) {
        mixer.DestroySource(s->main);
        mixer.DestroySource(s->spare);
        ReportError("No voice free for another sound on bus " + std::to_string(bus));
        return kInvalidId;
    }
    s->main.SetClip(s->clip);
    s->spare.SetClip(s->clip);
    const uint32_t id = nextId_++;
    sounds_.emplace(id, std::move(s));
    return id;
}

void StudioEngine::Unload(uint32_t id) {
    std::lock_guard lock(mutex_);
    Sound* s = Find(id);
    if (!s) return;
    // Sent while the id is still known, so the music does not stay lowered for a sound that is
    // gone. Sounds that use this id as reference keep it, and their pending starts then wait.
    SendDuck({DuckCommand::Kind::Off, id, -1, -1});
    Mixer& mixer = *buses_[s->bus];
    mixer.DestroySource(s->main);
    mixer.DestroySource(s->spare);
    sounds_.erase(id);
}

bool StudioEngine::IsLoaded(uint32_t id) const {
    std::lock_guard lock(mutex_);
    return Find(id) != nullptr;
}

const AudioSource& StudioEngine::Current(const Sound& s, int depth) const {
    // Between a start and the next HandOff the new instance already sounds from `spare`. Const
    // readers cannot swap the two, so they pick the right one here.
    if (s.current) {
        double r = 0, base = 0, factor = 1;
        if (ReferenceTime(s, &r, &base, &factor, depth) && r >= *s.current) return s.spare;
    }
    return s.main;
}

bool StudioEngine::ReferenceTime(const Sound& s, double* r, double* base, double* factor,
                                 int depth) const {
    // On the clock, reference time runs at the speed of output time and starts at clockStart_.
    if (s.referenceId == kInvalidId) {
        if (!clockRunning_) return false;
        *r = clock_.Now() - clockStart_;
        *base = clockStart_;
        *factor = 1;
        return true;
    }
    const Sound* ref = Find(s.referenceId);
    if (!ref || ref == &s) return false;
    // Sounds scheduled on one another in a ring would recurse without end; after eight steps
    // `main` is taken as it is.
    constexpr int kMaxChain = 8;
    const AudioSource& source = depth < kMaxChain ? Current(*ref, depth + 1) : ref->main;
    // A reference that does not play has no running time, so starts on it stay pending. A speed of
    // 0 is replaced by 1 below, because the factor is divided by.
    if (!source.IsPlaying()) return false;
    *r = source.Time();
    *factor = ref->speed > 0 ? ref->speed : 1.0;
    *base = clock_.Now() - *r / *factor;
    return true;
}

// Moves a sound forward by at most one swap and one new start. Changing methods call it first, so
// that `main` is the voice now heard before they act on it.
void StudioEngine::HandOff(Sound& s) {
    if (!s.current && s.scheduled.empty()) return;
    double r = 0, base = 0, factor = 1;
    if (!ReferenceTime(s, &r, &base, &factor)) return;
    if (s.current) {
        if (r < *s.current) return;  // the start handed over last has not happened yet
        // The voice that just took over becomes `main`; the one that ended is free to receive the
        // next start.
        std::swap(s.main, s.spare);
        s.current.reset();
    }
    if (s.scheduled.empty()) return;
    const double t = s.scheduled.front();
    s.scheduled.erase(s.scheduled.begin());
    // With a reference at 3 s, speed 2 and output time 10, base is 10 - 1.5 = 8.5, so a start at 5
    // s falls at 8.5 + 2.5 = 11.
    const double at = base + t / factor;
    s.spare.PlayScheduled(at);
    s.main.SetScheduledEndTime(at);  // one instance at a time: the earlier one ends there
    s.current = t;
    s.currentAt = at;
}

void StudioEngine::CancelHandedStart(Sound& s, bool keepPending) {
    if (!s.current) return;
    // Read before Stop and set again after it, so a later start begins at the same position.
    const double cue = s.spare.Time();  // where the start would have begun
    s.spare.Stop();
    s.spare.SetTime(cue);
    // Without this `main` would still end at the time of the cancelled start.
    s.main.SetScheduledEndTime(kNever);
    if (keepPending) {
        s.scheduled.insert(std::lower_bound(s.scheduled.begin(), s.scheduled.end(), *s.current),
                           *s.current);
    }
    s.current.reset();
}

void StudioEngine::Tick() {
    std::lock_guard lock(mutex_);
    for (auto& [id, s] : sounds_) {
        const bool had = s->current.has_value();
        HandOff(*s);
        if (s->duck && had != s->current.has_value()) RefreshDuck(id, *s);
    }
    for (auto& bus : buses_)
        bus->Collect();
}

void StudioEngine::SendDuck(const DuckCommand& c) {
    // Pushes happen under mutex_, one at a time. Only the first loss is reported; later ones just
    // raise the count.
    if (!duckQueue_.Push(c)) {
        if (dropped_.fetch_add(1) == 0) ReportError("Ducking commands dropped: queue full");
    }
}

// Replaces what the audio thread knows about this sound: Off clears its old intervals, then up to
// two new ones follow, for `main` and for the start handed to `spare`. The order of the commands
// matters, since Off removes whatever came before it.
void StudioEngine::RefreshDuck(uint32_t id, Sound& s) {
    SendDuck({DuckCommand::Kind::Off, id, -1, -1});
    if (!s.duck) return;
    const int rate = SampleRate();
    const double length = s.clip ? s.clip->Length() : 0;
    // Output frames left from a clip position, or -1 when no end can be told. A 3 s clip at 1 s
    // with speed 2 and 48000 Hz gives 2 / 2 x 48000 = 48000.
    auto frames = [&](double from) -> int64_t {
        if (s.loop || s.speed <= 0) return -1;
        return static_cast<int64_t>(std::ceil(std::max(0.0, length - from) / s.speed * rate));
    };
    // `main` is left out once the start on `spare` has passed, as it was set to end there.
    if (s.main.IsPlaying() && !(s.current && Current(s) == s.spare)) {
        SendDuck({DuckCommand::Kind::On, id, -1, frames(s.main.Time())});
    }
    if (s.current) {
        const auto start = static_cast<int64_t>(std::llround(s.currentAt * rate));
        // A negative start would be read as "from now", hence the floor at 0.
        SendDuck({DuckCommand::Kind::On, id, std::max<int64_t>(0, start), frames(s.spare.Time())});
    }
}

void StudioEngine::Play(uint32_t id) {
    PlayFrom(id, 0);
}

void StudioEngine::PlayFrom(uint32_t id, double seconds) {
    std::lock_guard lock(mutex_);
    Sound* s = Find(id);
    if (!s || !std::isfinite(seconds)) return;
    HandOff(*s);
    s->main.SetTime(std::max(0.0, seconds));
    s->main.Play();
    // Sets the end again for the new run, so it still gives way to the start already handed over.
    if (s->current) s->main.SetScheduledEndTime(s->currentAt);
    if (s->duck) RefreshDuck(id, *s);
}

void StudioEngine::Stop(uint32_t id) {
    std::lock_guard lock(mutex_);
    Sound* s = Find(id);
    if (!s) return;
    HandOff(*s);
    // Silences what plays now; starts still pending stay and sound later unless Unschedule removes
    // them.
    s->main.Stop();
    if (s->duck) RefreshDuck(id, *s);
}

double StudioEngine::GetPosition(uint32_t id) const {
    std::lock_guard lock(mutex_);
    const Sound* s = Find(id);
    return s ? Current(*s).Time() : 0.0;
}

void StudioEngine::SetPosition(uint32_t id, double seconds) {
    std::lock_guard lock(mutex_);
    Sound* s = Find(id);
    if (!s || !std::isfinite(seconds)) return;
    HandOff(*s);
    const double t = std::max(0.0, seconds);
    const bool mainPlays = s->main.IsPlaying();
    s->main.SetTime(t);
    // A later scheduled start begins there too, unless this only moves what plays now.
    if (!mainPlays || s->current || !s->scheduled.empty()) s->spare.SetTime(t);
    if (s->duck) RefreshDuck(id, *s);
}

bool StudioEngine::IsPlaying(uint32_t id) const {
    std::lock_guard lock(mutex_);
    const Sound* s = Find(id);
    return s && Current(*s).IsPlaying();
}

void StudioEngine::ScheduleSound(uint32_t soundId, uint32_t referenceId, double seconds) {
    std::lock_guard lock(mutex_);
    Sound* s = Find(soundId);
    if (!s || !std::isfinite(seconds)) return;
    // The old times belong to another timeline and mean nothing on the new one.
    if (referenceId != s->referenceId) {
        // The start already handed to the output counts among the pending ones.
        CancelHandedStart(*s, false);
        s->referenceId = referenceId;
        s->scheduled.clear();
    } else if (s->current && seconds < *s->current) {
        // With 4.0 handed over and 2.5 arriving, 4.0 returns to the list, 2.5 is put before it and
        // HandOff passes on 2.5.
        CancelHandedStart(*s, true);  // the earlier start goes first
    }
    auto it = std::lower_bound(s->scheduled.begin(), s->scheduled.end(), seconds);
    if (it != s->scheduled.end() && *it == seconds) {
        ReportError("The start time " + std::to_string(seconds) + " of sound " +
                    std::to_string(soundId) + " is already scheduled");
        return;
    }
    s->scheduled.insert(it, seconds);
    // Goes out at once when the reference runs and no other start is waiting on `spare`; otherwise
    // a later call hands it over.
    HandOff(*s);
    if (s->duck) RefreshDuck(soundId, *s);
}

void StudioEngine::ScheduleClock(uint32_t soundId, double seconds) {
    ScheduleSound(soundId, kInvalidId, seconds);
}

void StudioEngine::Unschedule(uint32_t soundId) {
    std::lock_guard lock(mutex_);
    Sound* s = Find(soundId);
    if (!s) return;
    // A start whose time has passed becomes `main` first and plays on; only those still ahead are
    // cancelled.
    HandOff(*s);
    CancelHandedStart(*s, false);
    s->scheduled.clear();
    s->referenceId = kInvalidId;
    if (s->duck) RefreshDuck(soundId, *s);
}

bool StudioEngine::IsScheduled(uint32_t soundId) {
    std::lock_guard lock(mutex_);
    Sound* s = Find(soundId);
    if (!s) return false;
    // Run first so that a start already under way no longer counts as scheduled, which is why this
    // query is not const.
    HandOff(*s);
    return s->current.has_value() || !s->scheduled.empty();
}

void StudioEngine::ApplyLevel(Sound& s) {
    const float v = std::clamp(s.gain * s.volume * s.fade, 0.0f, 1.0f);
    s.main.SetVolume(v);
    s.spare.SetVolume(v);
}

float StudioEngine::GetGain(uint32_t id) const {
    std::lock_guard lock(mutex_);
    const Sound* s = Find(id);
    return s ? static_cast<float>(LinearToDecibels(s->gain)) : 0.0f;
}

void StudioEngine::SetGain(uint32_t id, float db) {
    std::lock_guard lock(mutex_);
    Sound* s = Find(id);
    // Only NaN is refused. Minus infinity may pass as silence, and large values stop at 60 dB, a
    // factor of 1000.
    if (!s || std::isnan(db)) return;
    s->gain = static_cast<float>(DecibelsToLinear(std::min(db, 60.0f)));
    ApplyLevel(*s);
}

float StudioEngine::GetVolume(uint32_t id) const {
    std::lock_guard lock(mutex_);
    const Sound* s = Find(id);
    return s ? s->volume : 0.0f;
}

void StudioEngine::SetVolume(uint32_t id, float volume) {
    std::lock_guard lock(mutex_);
    Sound* s = Find(id);
    if (!s) return;
    s->volume = Clamped(volume, 0.0f, 1.0f, s->volume);
    ApplyLevel(*s);
}

float StudioEngine::GetFade(uint32_t id) const {
    std::lock_guard lock(mutex_);
    const Sound* s = Find(id);
    return s ? s->fade : 0.0f;
}

void StudioEngine::SetFade(uint32_t id, float fade) {
    std::lock_guard lock(mutex_);
    Sound* s = Find(id);
    if (!s) return;
    s->fade = Clamped(fade, 0.0f, 1.0f, s->fade);
    ApplyLevel(*s);
}

float StudioEngine::GetPan(uint32_t id) const {
    std::lock_guard lock(mutex_);
    const Sound* s = Find(id);
    return s ? s->pan : 0.0f;
}

void StudioEngine::SetPan(uint32_t id, float pan) {
    std::lock_guard lock(mutex_);
    Sound* s = Find(id);
    if (!s) return;
    s->pan = Clamped(pan, -1.0f, 1.0f, s->pan);
    s->main.SetPanStereo(s->pan);
    s->spare.SetPanStereo(s->pan);
}

float StudioEngine::GetSpeed(uint32_t id) const {
    std::lock_guard lock(mutex_);
    const Sound* s = Find(id);
    return s ? s->speed : 1.0f;
}

void StudioEngine::SetSpeed(uint32_t id, float speed) {
    std::lock_guard lock(mutex_);
    Sound* s = Find(id);
    if (!s) return;
    s->speed = Clamped(speed, 0.0f, 16.0f, s->speed);
    s->main.SetPitch(s->speed);
    s->spare.SetPitch(s->speed);
    // The frames left depend on the speed, and at speed 0 the interval stays open.
    if (s->duck) RefreshDuck(id, *s);
}

bool StudioEngine::GetLoop(uint32_t id) const {
    std::lock_guard lock(mutex_);
    const Sound* s = Find(id);
    return s && s->loop;
}

void StudioEngine::SetLoop(uint32_t id, bool loop) {
    std::lock_guard lock(mutex_);
    Sound* s = Find(id);
    if (!s) return;
    s->loop = loop;
    s->main.SetLoop(loop);
    s->spare.SetLoop(loop);
    // Looping turns the interval into an open one, and ending the loop gives it a length again.
    if (s->duck) RefreshDuck(id, *s);
}

bool StudioEngine::GetDuckMusic(uint32_t id) const {
    std::lock_guard lock(mutex_);
    const Sound* s = Find(id);
    return s && s->duck;
}

void StudioEngine::SetDuckMusic(uint32_t id, bool duck) {
    std::lock_guard lock(mutex_);
    Sound* s = Find(id);
    if (!s || s->duck == duck) return;
    s->duck = duck;
    // With `duck` now false this sends the Off alone; with true it also covers a sound that is
    // already playing.
    RefreshDuck(id, *s);
}

}  // namespace lumostudio
