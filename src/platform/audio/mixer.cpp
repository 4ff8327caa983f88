// Control side of the mixer: sources, their settings and commands, reads from any thread.

#include <algorithm>
#include <cmath>

#include "platform/audio/mixer_core.h"
#include "platform/log/log.h"

namespace lumo::audio {

using detail::Control;
using detail::EndKind;
using detail::MixerCore;
using detail::Published;
using detail::RetiredData;
using detail::Slot;
using detail::SlotState;
using detail::StartKind;

namespace {

// NaN and infinities never reach the clamp. The per-source setters pass the current value as the
// fallback, so a bad input leaves the setting alone; the master volume falls back to 0.
float Sanitize(float value, float lo, float hi, float fallback) {
    if (!std::isfinite(value)) return fallback;
    return std::clamp(value, lo, hi);
}

// In seconds, from the playback data's own rate: 96000 frames at 48000 give 2.0. Without data the
// length is 0.
double ClipLength(const Control& c) {
    return c.data ? static_cast<double>(c.data->frames) / c.data->rate : 0.0;
}

// Returns the reads' view to the audio thread's once it has caught up with every command.
void BeginCommand(Control& c, double nowFrames) {
    // Equal numbers mean no command is outstanding, so the logical state is refreshed from what
    // was published. Otherwise it already includes the earlier unapplied commands and must be
    // kept. Callers set their own logical values after this call, or it could overwrite them.
    if (c.seq == c.pub.appliedSeq) {
        detail::SourceView view = detail::Evaluate(c.pub, nowFrames);
        c.logicalPlaying = view.playing;
        c.logicalTime = view.time;
    }
    ++c.seq;
}

// Where a start given now would begin.
double CueEstimate(const Control& c) {
    // The order matters. Stop clears a pending seek, so one still pending here came after any
    // pending stop and wins over it. Next, a pending stop or start leaves the cue at 0.
    if (c.pending.seek) return c.pending.seekTime;
    if (c.pending.stop || c.pending.start != StartKind::None) return 0;
    // Some command is still unapplied, so the published cue may be out of date and the logical
    // state answers instead.
    if (c.seq != c.pub.appliedSeq) return c.logicalPlaying ? 0 : c.logicalTime;
    return c.pub.cueSet ? c.pub.cue : 0;
}

}  // namespace

namespace detail {

// The position in output frames: clock seconds times the rate, so 0.5 s at 48000 is frame 24000.
// Without a clock it is the count of rendered frames, which moves only once per Render call.
double MixerCore::NowFrames() const {
    const OutputClock* c = clock.load(std::memory_order_acquire);
    if (c) return c->Now() * rate.load(std::memory_order_relaxed);
    return static_cast<double>(framesRendered.load(std::memory_order_acquire));
}

// Works out what a source is doing at output frame `frame`, which can lie before or after the
// published snapshot. With time 1.0 published at frame 48000 and 1/48000 seconds per frame, frame
// 72000 gives 1.5.
SourceView Evaluate(const Published& pub, double frame) {
    auto wrap = [&](double t) {
        // fmod keeps the sign, so a time before the loop start is lifted by one length: -0.5 in a
        // 2-second loop becomes 1.5. A zero length skips fmod and clamps to 0.
        if (pub.loop && pub.length > 0) {
            t = std::fmod(t, pub.length);
            if (t < 0) t += pub.length;
            return t;
        }
        return std::clamp(t, 0.0, pub.length);
    };
    if (pub.playing) {
        // The start is already rendered but `frame` has not reached it, so the time holds at the
        // start position.
        if (frame < static_cast<double>(pub.startFrame)) return {true, pub.startTime};
        return {true,
                wrap(pub.time + (frame - static_cast<double>(pub.frame)) * pub.secondsPerFrame)};
    }
    // A scheduled start that is still waiting counts as playing, with its time standing still.
    if (pub.armed) return {true, pub.time};
    // The stop is rendered but lies ahead of `frame`, so the source still reads as playing and its
    // time is counted back from the stop. With stopTime 2.0 at frame 96000 and 1/48000 seconds per
    // frame, frame 72000 gives 1.5.
    if (frame < static_cast<double>(pub.stopFrame)) {
        if (frame < static_cast<double>(pub.startFrame)) return {true, pub.startTime};
        return {true, wrap(pub.stopTime -
                           (static_cast<double>(pub.stopFrame) - frame) * pub.stopSecondsPerFrame)};
    }
    return {false, pub.time};
}

}  // namespace detail

// [SECTION] Mixer

Mixer::Mixer(int sampleRate, int maxSources) : core_(std::make_unique<MixerCore>()) {
    if (sampleRate < 1) sampleRate = 48000;
    core_->rate.store(sampleRate);
    core_->maxSources = std::max(1, maxSources);
    core_->slots = std::make_unique<Slot[]>(static_cast<size_t>(core_->maxSources));
}

// Defined here because destroying the unique_ptr needs the complete MixerCore type.
Mixer::~Mixer() = default;

int Mixer::SampleRate() const {
    return core_->rate.load(std::memory_order_relaxed);
}

AudioSource Mixer::CreateSource() {
    Collect();
    std::lock_guard create(core_->createMutex);
    for (int i = 0; i < core_->maxSources; ++i) {
        Slot& slot = core_->slots[i];
        std::shared_ptr<const AudioClip> oldClip;  // released after the slot lock
        std::shared_ptr<const detail::ClipData> oldData;
        SourceId id;
        {
            std::lock_guard lock(slot.mutex);
            Control& c = slot.control;
            // A Dying slot is passed over because its fade may still be using the clip. A Released
            // one can be taken directly, without waiting for Collect to free it.
            if (c.state != SlotState::Free && c.state != SlotState::Released) continue;
            oldClip = std::move(c.clip);
            oldData = std::move(c.data);
            // Has to be computed before the reset below wipes the old number. The new generation
            // stops old handles from matching this slot. On wraparound 0 is skipped, since
            // WithLive treats it as an empty handle.
            const uint32_t generation = c.generation + 1 == 0 ? 1 : c.generation + 1;
            c = Control{};
            c.state = SlotState::Live;
            c.generation = generation;
            id = SourceId{static_cast<uint32_t>(i), generation};
            // Set last, with release order, so that a Render call that sees the slot active also
            // sees the state written above.
            slot.active.store(true, std::memory_order_release);
        }
        int high = core_->highWater.load();
        // The mark only grows here. A failed exchange reloads `high`, so the loop ends once this
        // or another thread has raised it far enough; taking slot 5 needs at least 6.
        while (high < i + 1 && !core_->highWater.compare_exchange_weak(high, i + 1)) {
        }
        return AudioSource(this, id);
    }
    log::Warning("No free audio source (limit {0})", core_->maxSources);
    return {};
}

void Mixer::DestroySource(const AudioSource& source) {
    // Handles of another mixer, empty handles and stale generations are ignored. A live source
    // only becomes Dying and keeps its clip until the slot is Released.
    if (source.mixer_ == this && source.id_.generation != 0 &&
        source.id_.slot < static_cast<uint32_t>(core_->maxSources)) {
        Slot& slot = core_->slots[source.id_.slot];
        std::lock_guard lock(slot.mutex);
        Control& c = slot.control;
        if (c.state == SlotState::Live && c.generation == source.id_.generation) {
            c.state = SlotState::Dying;
        }
    }
    // Runs after the slot lock above has ended, because Collect locks the slots itself.
    Collect();
}

void Mixer::Collect() {
    // Slots whose fade has ended give back their clip.
    const int high = core_->highWater.load();
    for (int i = 0; i < high; ++i) {
        Slot& slot = core_->slots[i];
        // Declared before the lock, so they are destroyed after it: the last reference to a clip
        // may be dropped here, and freeing its memory should not hold the slot.
        std::shared_ptr<const AudioClip> clip;
        std::shared_ptr<const detail::ClipData> data;
        std::lock_guard lock(slot.mutex);
        if (slot.control.state != SlotState::Released) continue;
        clip = std::move(slot.control.clip);
        data = std::move(slot.control.data);
        slot.control.state = SlotState::Free;
    }
    // Replaced clips, once the audio thread has moved past them.
    std::vector<std::shared_ptr<const detail::ClipData>> garbage;
    // Taken after `garbage` is declared, so the replaced data is freed once this lock is gone. The
    // slot locks below nest inside this one; code that holds a slot lock must not take
    // `retiredMutex`, or the two could deadlock.
    std::lock_guard lock(core_->retiredMutex);
    auto& retired = core_->retired;
    for (size_t r = 0; r < retired.size();) {
        RetiredData& entry = retired[r];
        bool done = false;
        {
            Slot& slot = core_->slots[entry.slot];
            std::lock_guard slotLock(slot.mutex);
            const Control& c = slot.control;
            // The slot was freed or given to a newer source, so the source that used this data is
            // gone.
            if (c.generation != entry.generation || c.state == SlotState::Free ||
                c.state == SlotState::Released) {
                done = true;
            } else {
                // Both tests are needed. Until the replacing command is applied, the voice may
                // still read the old data; an entry with seq 7 waits while appliedSeq is 6. After
                // that, the data can still be listed as in use.
                const auto& inUse = c.pub.inUse;
                done = entry.seq <= c.pub.appliedSeq &&
                       std::find(std::begin(inUse), std::end(inUse), entry.data.get()) ==
                           std::end(inUse);
            }
        }
        if (done) {
            // Erasing moves the next entry into place `r`, so the index advances only when an
            // entry is kept.
            garbage.push_back(std::move(entry.data));
            retired.erase(retired.begin() + static_cast<std::ptrdiff_t>(r));
        } else {
            ++r;
        }
    }
}

float Mixer::MasterVolume() const {
    return core_->master.load(std::memory_order_relaxed);
}

void Mixer::SetMasterVolume(float volume) {
    core_->master.store(Sanitize(volume, 0.0f, 1.0f, 0.0f), std::memory_order_relaxed);
}

int64_t Mixer::FramesRendered() const {
    return core_->framesRendered.load(std::memory_order_acquire);
}

void Mixer::SetClock(const OutputClock* clock) {
    core_->clock.store(clock, std::memory_order_release);
}

// `out` needs room for two floats per frame. It is cleared first, so the result is silence when no
// slot is active.
void Mixer::Render(float* out, int frames) {
    if (frames <= 0) return;
    std::fill(out, out + static_cast<size_t>(frames) * 2, 0.0f);
    // Read once, so every slot in this block is mixed with the same master volume.
    const float master = core_->master.load(std::memory_order_relaxed);
    const int high = core_->highWater.load(std::memory_order_acquire);
    const int64_t first = core_->renderFrame;
    for (int i = 0; i < high; ++i) {
        Slot& slot = core_->slots[i];
        if (!slot.active.load(std::memory_order_acquire)) continue;
        detail::RenderSlot(*core_, slot, out, frames, first, master);
    }
    // All slots got the same first frame, and the count moves on only after the last of them. The
    // atomic copy is what other threads read.
    core_->renderFrame = first + frames;
    core_->framesRendered.store(core_->renderFrame, std::memory_order_release);
}

// Carries all frame-based state over to the new rate, so sources go on from the same moment in
// time. From 48000 to 96000 the ratio is 2 and frame 1000 becomes 2000. Must not run alongside
// Render, since `renderFrame` is changed here without a lock.
void Mixer::SetSampleRate(int sampleRate) {
    const int oldRate = SampleRate();
    if (sampleRate < 1 || sampleRate == oldRate) return;
    const double ratio = static_cast<double>(sampleRate) / oldRate;
    auto scale = [ratio](int64_t frame) {
        return static_cast<int64_t>(std::llround(static_cast<double>(frame) * ratio));
    };
    core_->renderFrame = scale(core_->renderFrame);
    const int64_t now = core_->renderFrame;
    const int high = core_->highWater.load();
    for (int i = 0; i < high; ++i) {
        Slot& slot = core_->slots[i];
        std::lock_guard lock(slot.mutex);
        Control& c = slot.control;
        detail::Voice& v = slot.voice;
        if (c.state == SlotState::Dying) {
            // Nothing renders now, so there is no fade to wait for.
            c.state = SlotState::Released;
            slot.active.store(false, std::memory_order_release);
        }
        if (c.state != SlotState::Live) continue;
        // This may drop the last reference to the old data, so the raw pointers to it in the voice
        // and in `inUse` are all replaced before the slot lock ends.
        c.data = c.clip ? c.clip->PlaybackData(sampleRate) : nullptr;
        if (v.main.active) v.main.pos *= ratio;
        v.main.data = c.data.get();
        for (auto& tail : v.tails)
            tail.active = false;
        v.data = c.data.get();
        // Scheduled times are kept in seconds, so they are worked out afresh instead of scaled:
        // 2.0 s at 44100 is frame 88200. One that has already passed moves up to `now`.
        v.armedFrame = std::max(now, static_cast<int64_t>(std::llround(v.armedAt * sampleRate)));
        v.endFrame = std::max(now, static_cast<int64_t>(std::llround(v.endAt * sampleRate)));
        v.startFrame = scale(v.startFrame);
        v.stopFrame = scale(v.stopFrame);
        // Seconds per frame shrink as the rate grows: with a ratio of 2, 1/48000 becomes 1/96000.
        v.stopSecondsPerFrame /= ratio;
        Published& p = c.pub;
        p.frame = scale(p.frame);
        p.startFrame = scale(p.startFrame);
        p.stopFrame = scale(p.stopFrame);
        p.secondsPerFrame /= ratio;
        p.stopSecondsPerFrame /= ratio;
        p.inUse[0] = c.data.get();
        p.inUse[1] = p.inUse[2] = nullptr;
    }
    {
        std::lock_guard lock(core_->retiredMutex);
        // Live voices now point at new data and their tails are off, so the replaced data can go
        // without the checks that Collect makes.
        core_->retired.clear();
    }
    core_->framesRendered.store(now, std::memory_order_release);
    core_->rate.store(sampleRate);
}

// [SECTION] AudioSource

namespace {

// Runs `fn(control)` under the slot lock when the handle names a live source.
template <class Fn>
bool WithLive(MixerCore& core, SourceId id, Fn&& fn) {
    // Can be tested without the lock because `maxSources` is fixed at construction. A false result
    // means `fn` was not run.
    if (id.generation == 0 || id.slot >= static_cast<uint32_t>(core.maxSources)) return false;
    Slot& slot = core.slots[id.slot];
    std::lock_guard lock(slot.mutex);
    Control& c = slot.control;
    if (c.state != SlotState::Live || c.generation != id.generation) return false;
    // The slot lock is held here, so `fn` must not call Collect or anything else that locks the
    // slot.
    fn(c);
    return true;
}

}  // namespace

bool AudioSource::IsValid() const {
    return mixer_ && WithLive(*mixer_->core_, id_, [](Control&) {});
}

void AudioSource::SetClip(std::shared_ptr<const AudioClip> clip) {
    if (!mixer_) return;
    MixerCore& core = *mixer_->core_;
    // Done before the slot lock is taken, so a clip that needs converting does not keep other
    // users of the slot waiting.
    std::shared_ptr<const detail::ClipData> data =
        clip ? clip->PlaybackData(core.rate.load()) : nullptr;
    const double now = core.NowFrames();
    std::shared_ptr<const AudioClip> oldClip;  // released after the slot lock
    RetiredData old;
    const bool live = WithLive(core, id_, [&](Control& c) {
        BeginCommand(c, now);
        oldClip = std::move(c.clip);
        c.clip = std::move(clip);
        // BeginCommand has just raised `seq`, so the old data carries the number of this very
        // command, and Collect keeps it until that command is applied.
        old = RetiredData{static_cast<int>(id_.slot), c.generation, c.seq, std::move(c.data)};
        c.data = std::move(data);
        c.pending.dataChanged = true;
        // A new clip cancels an unapplied Play, while a scheduled start stays and will play the
        // new clip.
        if (c.pending.start == StartKind::Now) c.pending.start = StartKind::None;
        const double length = ClipLength(c);
        const bool armed = c.pending.start == StartKind::At || c.pub.armed;
        c.logicalPlaying = armed;
        // The reported time is held within the new clip: 5.0 becomes 3.0 for a 3-second clip, and
        // 0 without a clip.
        c.logicalTime = std::min(armed ? c.logicalTime : CueEstimate(c), length);
    });
    if (!live) return;
    // Queued only after the slot lock is released, which keeps the lock order that Collect relies
    // on.
    if (old.data) {
        std::lock_guard lock(core.retiredMutex);
        core.retired.push_back(std::move(old));
    }
    mixer_->Collect();
}

std::shared_ptr<const AudioClip> AudioSource::Clip() const {
    std::shared_ptr<const AudioClip> clip;
    if (mixer_) WithLive(*mixer_->core_, id_, [&](Control& c) { clip = c.clip; });
    return clip;
}

double AudioSource::Time() const {
    if (!mixer_) return 0;
    const double now = mixer_->core_->NowFrames();
    double time = 0;
    WithLive(*mixer_->core_, id_, [&](Control& c) {
        // While a command is unapplied, the published state does not show it yet, so the logical
        // time is returned and stands still until the audio thread catches up.
        time = c.seq != c.pub.appliedSeq ? c.logicalTime : detail::Evaluate(c.pub, now).time;
    });
    return time;
}

bool AudioSource::IsPlaying() const {
    if (!mixer_) return false;
    const double now = mixer_->core_->NowFrames();
    bool playing = false;
    WithLive(*mixer_->core_, id_, [&](Control& c) {
        playing =
            c.seq != c.pub.appliedSeq ? c.logicalPlaying : detail::Evaluate(c.pub, now).playing;
    });
    return playing;
}

void AudioSource::SetTime(double seconds) {
    if (!mixer_ || !std::isfinite(seconds)) return;
    const double now = mixer_->core_->NowFrames();
    WithLive(*mixer_->core_, id_, [&](Control& c) {
        BeginCommand(c, now);
        double t = std::max(0.0, seconds);
        // Without a clip the length is unknown, so the time is kept as given; SetClip limits the
        // reported time later.
        if (c.data) t = std::min(t, ClipLength(c));
        c.pending.seek = true;
        c.pending.seekTime = t;
        c.logicalTime = t;
    });
}

float AudioSource::Pitch() const {
    float v = 1;
    if (mixer_) WithLive(*mixer_->core_, id_, [&](Control& c) { v = c.pitch; });
    return v;
}

// Pitch, pan, volume and loop are plain settings, not commands: `seq` stays as it is, so time and
// playing state are still read from the audio thread.
void AudioSource::SetPitch(float pitch) {
    if (mixer_) {
        WithLive(*mixer_->core_, id_,
                 [&](Control& c) { c.pitch = Sanitize(pitch, 0.0f, 16.0f, c.pitch); });
    }
}

float AudioSource::PanStereo() const {
    float v = 0;
    if (mixer_) WithLive(*mixer_->core_, id_, [&](Control& c) { v = c.pan; });
    return v;
}

void AudioSource::SetPanStereo(float pan) {
    if (mixer_) {
        WithLive(*mixer_->core_, id_,
                 [&](Control& c) { c.pan = Sanitize(pan, -1.0f, 1.0f, c.pan); });
    }
}

float AudioSource::Volume() const {
    float v = 1;
    if (mixer_) WithLive(*mixer_->core_, id_, [&](Control& c) { v = c.volume; });
    return v;
}

void AudioSource::SetVolume(float volume) {
    if (mixer_) {
        WithLive(*mixer_->core_, id_,
                 [&](Control& c) { c.volume = Sanitize(volume, 0.0f, 1.0f, c.volume); });
    }
}

bool AudioSource::Loop() const {
    bool v = false;
    if (mixer_) WithLive(*mixer_->core_, id_, [&](Control& c) { v = c.loop; });
    return v;
}

void AudioSource::SetLoop(bool loop) {
    if (mixer_) WithLive(*mixer_->core_, id_, [&](Control& c) { c.loop = loop; });
}

void AudioSource::Play() {
    if (!mixer_) return;
    const double now = mixer_->core_->NowFrames();
    WithLive(*mixer_->core_, id_, [&](Control& c) {
        // Must come before BeginCommand and the pending start. Once those are set, CueEstimate
        // would no longer return the published cue, and with a start pending it would give 0.
        const double cue = CueEstimate(c);
        BeginCommand(c, now);
        // Replaces an unapplied scheduled start, as both share this field. An unapplied stop stays
        // pending beside it.
        c.pending.start = StartKind::Now;
        c.pending.end = EndKind::Clear;
        c.logicalPlaying = true;
        c.logicalTime = cue;
    });
}

void AudioSource::PlayScheduled(double outputTime) {
    if (!mixer_ || !std::isfinite(outputTime)) return;
    const double now = mixer_->core_->NowFrames();
    WithLive(*mixer_->core_, id_, [&](Control& c) {
        const double cue = CueEstimate(c);
        BeginCommand(c, now);
        c.pending.start = StartKind::At;
        c.pending.startAt = outputTime;
        c.pending.end = EndKind::Clear;
        // Reads as playing from now on, even before `outputTime`, which matches how Evaluate
        // treats an armed source.
        c.logicalPlaying = true;
        c.logicalTime = cue;
    });
}

void AudioSource::Stop() {
    if (!mixer_) return;
    const double now = mixer_->core_->NowFrames();
    WithLive(*mixer_->core_, id_, [&](Control& c) {
        BeginCommand(c, now);
        c.pending.stop = true;
        // Drops a seek and a start given earlier but not yet applied. So SetTime(2) then Stop
        // leaves the cue at 0, while Stop then SetTime(2) leaves it at 2.
        c.pending.seek = false;
        c.pending.start = StartKind::None;
        c.pending.end = EndKind::Clear;
        c.logicalPlaying = false;
        c.logicalTime = 0;
    });
}

// Call this after Play or PlayScheduled, not before: both of them, and Stop, clear the scheduled
// end.
void AudioSource::SetScheduledEndTime(double outputTime) {
    if (!mixer_ || !std::isfinite(outputTime)) return;
    WithLive(*mixer_->core_, id_, [&](Control& c) {
        // Changes nothing now, so reads keep following the audio thread.
        c.pending.end = EndKind::Set;
        c.pending.endAt = outputTime;
    });
}

void AudioSource::CancelScheduledEnd() {
    if (!mixer_) return;
    // Shares the field with SetScheduledEndTime, so it also replaces an end that has not been
    // applied yet.
    WithLive(*mixer_->core_, id_, [&](Control& c) { c.pending.end = EndKind::Clear; });
}

}  // namespace lumo::audio
