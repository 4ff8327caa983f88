// Audio side of the mixer: applies commands at exact frames and renders the voices.
// Runs on the audio thread: no allocation, no logging, slot locks only tried, never waited for.

#include <algorithm>
#include <cmath>
#include <numbers>

#include "platform/audio/mixer_core.h"

namespace lumo::audio::detail {

namespace {

// How late a scheduled start may be and still be caught up: a device buffer or two.
constexpr int64_t kMaxLateFrames(double rate) {
    return static_cast<int64_t>(rate * 0.1);
}

constexpr double kFadeSeconds = 0.003;      // stop, scheduled end, restart
constexpr double kGainRampSeconds = 0.002;  // volume, pan and master changes
constexpr double kSeamSeconds = 0.002;      // loop seam step removal

struct Params {
    int rate = 48000;
    float fadeStep = 0;  // envelope change per frame
    int gainRampFrames = 1;
    int seamFrames = 1;
    float invSeamFrames = 1;
    float master = 1;
};

int64_t FrameAt(double seconds, int rate) {
    const double frame = std::clamp(seconds * rate, -1e15, 1e15);
    return static_cast<int64_t>(std::llround(frame));
}

// Mono clips: constant power (each side 0.7071 at the centre). Stereo clips: balance, the centre
// leaves both channels as they are and the far side falls along a quarter sine.
void PanLaw(int channels, float pan, float gains[2]) {
    const double p = pan;
    if (channels == 1) {
        gains[0] = static_cast<float>(std::sin((1.0 - p) * std::numbers::pi / 4));
        gains[1] = static_cast<float>(std::sin((1.0 + p) * std::numbers::pi / 4));
    } else {
        gains[0] = p <= 0 ? 1.0f : static_cast<float>(std::sin((1.0 - p) * std::numbers::pi / 2));
        gains[1] = p >= 0 ? 1.0f : static_cast<float>(std::sin((1.0 + p) * std::numbers::pi / 2));
    }
}

void Targets(const Voice& v, const Playback& pb, const Params& prm, float out[2]) {
    PanLaw(pb.data->channels, v.pan, out);
    const float gain = v.volume * prm.master;
    out[0] *= gain;
    out[1] *= gain;
}

void SetTargets(Playback& pb, const float target[2], const Params& prm) {
    if (pb.gainTarget[0] == target[0] && pb.gainTarget[1] == target[1]) return;
    for (int c = 0; c < 2; ++c) {
        pb.gainTarget[c] = target[c];
        pb.gainStep[c] = (target[c] - pb.gain[c]) / static_cast<float>(prm.gainRampFrames);
    }
    pb.gainLeft = prm.gainRampFrames;
}

template <SampleForm F, int Ch>
float At(const ClipData& d, int64_t j, int c, bool loop) {
    if (j >= 0 && j < d.frames) return SampleAt<F, Ch>(d.samples, j, c);
    if (!loop || d.frames == 0) return 0.0f;
    j %= d.frames;
    if (j < 0) j += d.frames;
    return SampleAt<F, Ch>(d.samples, j, c);
}

// 4-point, 3rd-order Hermite; exact at whole positions.
float Hermite(float xm1, float x0, float x1, float x2, float t) {
    const float c1 = 0.5f * (x1 - xm1);
    const float c2 = xm1 - 2.5f * x0 + 2.0f * x1 - 0.5f * x2;
    const float c3 = 0.5f * (x2 - xm1) + 1.5f * (x0 - x1);
    return ((c3 * t + c2) * t + c1) * t + x0;
}

template <SampleForm F, int Ch>
void Interpolate(const ClipData& d, double pos, bool loop, float s[2]) {
    const auto j = static_cast<int64_t>(pos);  // positions are never negative
    const auto t = static_cast<float>(pos - static_cast<double>(j));
    if (j >= 1 && j + 2 < d.frames) {
        const void* p = d.samples;
        for (int c = 0; c < Ch; ++c)
            s[c] = Hermite(SampleAt<F, Ch>(p, j - 1, c), SampleAt<F, Ch>(p, j, c),
                           SampleAt<F, Ch>(p, j + 1, c), SampleAt<F, Ch>(p, j + 2, c), t);
    } else {
        for (int c = 0; c < Ch; ++c) {
            s[c] = Hermite(At<F, Ch>(d, j - 1, c, loop), At<F, Ch>(d, j, c, loop),
                           At<F, Ch>(d, j + 1, c, loop), At<F, Ch>(d, j + 2, c, loop), t);
        }
    }
    if (Ch == 1) s[1] = s[0];
}

void StartSeam(Playback& pb, const Params& prm) {
    const ClipData& d = *pb.data;
    if (d.frames < 2 * static_cast<int64_t>(prm.seamFrames)) return;
    const float residual = static_cast<float>(pb.seamLeft) * prm.invSeamFrames;
    for (int c = 0; c < 2; ++c) {
        pb.seam[c] = pb.seam[c] * residual - d.seamStep[d.channels == 1 ? 0 : c];
    }
    pb.seamLeft = prm.seamFrames;
}

// Renders up to `count` frames; returns how many it rendered before the playback ended
// (count if it still plays).
template <SampleForm F, int Ch>
int RenderPlayback(Playback& pb, float* out, int count, double step, bool loop, const Params& prm) {
    const ClipData& d = *pb.data;
    const int64_t frames = d.frames;
    if (count > 0) pb.fresh = false;
    int i = 0;
    while (i < count) {
        if (frames == 0) {
            pb.active = false;
            return i;
        }
        const bool steady = pb.envStep == 0 && pb.gainLeft == 0 && pb.seamLeft == 0;
        const auto whole = static_cast<int64_t>(pb.pos);
        if (steady && step == 1.0 && pb.env == 1.0f && static_cast<double>(whole) == pb.pos) {
            // Whole positions at normal speed: the samples as they are.
            const int n = static_cast<int>(std::min<int64_t>(count - i, frames - whole));
            const void* x = d.samples;
            float* o = out + static_cast<ptrdiff_t>(i) * 2;
            const float g0 = pb.gain[0];
            const float g1 = pb.gain[1];
            for (int k = 0; k < n; ++k) {
                const float l = SampleAt<F, Ch>(x, whole + k, 0);
                const float r = Ch == 1 ? l : SampleAt<F, Ch>(x, whole + k, Ch - 1);
                o[2 * k] += l * g0;
                o[2 * k + 1] += r * g1;
            }
            i += n;
            pb.pos += n;
        } else if (steady && pb.pos >= 1.0 && pb.pos < static_cast<double>(frames - 4)) {
            // Inside the clip with nothing ramping: interpolate without edge checks. The margin
            // of one frame absorbs rounding in the position sum.
            int n = count - i;
            if (step > 0) {
                const double room = (static_cast<double>(frames - 4) - pb.pos) / step;
                n = static_cast<int>(std::min<double>(n, std::floor(room) + 1));
            }
            const float g0 = pb.gain[0] * pb.env;
            const float g1 = pb.gain[1] * pb.env;
            float* o = out + static_cast<ptrdiff_t>(i) * 2;
            double p = pb.pos;
            // The four frames around the position, read once each: above pitch 1 most output
            // frames move on by one frame, so each new one costs a single read (lookup) per
            // channel instead of four. A doubled form's channels are one sample.
            constexpr int R = Has(F, kDoubled) ? 1 : Ch;
            const void* x = d.samples;
            auto j = static_cast<int64_t>(p);
            float w[R][4];
            auto fill = [&] {
                for (int c = 0; c < R; ++c)
                    for (int m = 0; m < 4; ++m)
                        w[c][m] = SampleAt<F, Ch>(x, j - 1 + m, c);
            };
            fill();
            int64_t at = j;
            for (int k = 0; k < n; ++k) {
                j = static_cast<int64_t>(p);
                if (static_cast<uint64_t>(j - at) < 4) {
                    for (; at < j; ++at) {
                        for (int c = 0; c < R; ++c) {
                            w[c][0] = w[c][1];
                            w[c][1] = w[c][2];
                            w[c][2] = w[c][3];
                            w[c][3] = SampleAt<F, Ch>(x, at + 3, c);
                        }
                    }
                } else {
                    fill();
                    at = j;
                }
                const auto t = static_cast<float>(p - static_cast<double>(j));
                const float l = Hermite(w[0][0], w[0][1], w[0][2], w[0][3], t);
                const float r =
                    R == 1 ? l : Hermite(w[R - 1][0], w[R - 1][1], w[R - 1][2], w[R - 1][3], t);
                o[2 * k] += l * g0;
                o[2 * k + 1] += r * g1;
                p += step;
            }
            i += n;
            pb.pos = p;
        } else {
            float s[2];
            Interpolate<F, Ch>(d, pb.pos, loop, s);
            if (pb.seamLeft > 0) {
                const float k = static_cast<float>(pb.seamLeft) * prm.invSeamFrames;
                s[0] += pb.seam[0] * k;
                s[1] += pb.seam[1] * k;
                --pb.seamLeft;
            }
            out[2 * i] += s[0] * pb.gain[0] * pb.env;
            out[2 * i + 1] += s[1] * pb.gain[1] * pb.env;
            ++i;
            if (pb.gainLeft > 0) {
                if (--pb.gainLeft == 0) {
                    pb.gain[0] = pb.gainTarget[0];
                    pb.gain[1] = pb.gainTarget[1];
                } else {
                    pb.gain[0] += pb.gainStep[0];
                    pb.gain[1] += pb.gainStep[1];
                }
            }
            if (pb.envStep != 0) {
                pb.env += pb.envStep;
                if (pb.envStep > 0 && pb.env >= 1.0f - 0.5f * pb.envStep) {
                    pb.env = 1.0f;
                    pb.envStep = 0;
                } else if (pb.envStep < 0 && pb.env <= -0.5f * pb.envStep) {
                    pb.active = false;
                    return i;
                }
            }
            pb.pos += step;
        }
        if (pb.pos >= static_cast<double>(frames)) {
            if (!loop) {
                pb.active = false;
                return i;
            }
            pb.pos = std::fmod(pb.pos, static_cast<double>(frames));
            StartSeam(pb, prm);
        }
    }
    return count;
}

int Render(Playback& pb, float* out, int count, double step, bool loop, const Params& prm) {
    const bool mono = pb.data->channels == 1;
    return WithForm(pb.data->form, [&]<SampleForm F>() {
        if (mono) return RenderPlayback<F, 1>(pb, out, count, step, loop, prm);
        return RenderPlayback<F, 2>(pb, out, count, step, loop, prm);
    });
}

double TimeOf(const Playback& pb) {
    return pb.pos / pb.data->rate;
}

double Length(const Voice& v) {
    return v.data ? static_cast<double>(v.data->frames) / v.data->rate : 0.0;
}

// One render of one slot: where its frames go.
struct Block {
    float* out = nullptr;
    int64_t first = 0;
    int frames = 0;
    Params prm;
};

// The main playback fades out as a tail from `frame` on (that frame already attenuated); one
// that has not sounded yet just ends. The tail's part of this block is rendered at once.
void ToTail(Voice& v, const Block& b, int64_t frame) {
    Playback& m = v.main;
    if (!m.active) return;
    m.active = false;
    if (m.fresh || m.env <= b.prm.fadeStep) return;
    Playback* tail = &v.tails[0];
    for (Playback& t : v.tails) {
        if (!t.active) {
            tail = &t;
            break;
        }
        if (t.env < tail->env) tail = &t;
    }
    *tail = m;
    tail->active = true;
    tail->env = m.env - b.prm.fadeStep;
    tail->envStep = -b.prm.fadeStep;
    const auto offset = static_cast<int>(frame - b.first);
    Render(*tail, b.out + static_cast<ptrdiff_t>(offset) * 2, b.frames - offset, v.pitch, v.loop,
           b.prm);
}

void StopMain(Voice& v, const Block& b, int64_t frame) {
    if (!v.main.active) return;
    v.stopFrame = frame;
    v.stopTime = TimeOf(v.main);
    v.stopSecondsPerFrame = v.pitch / b.prm.rate;
    ToTail(v, b, frame);
    v.cueSet = false;
}

void StartMain(Voice& v, double time, int64_t frame, const Params& prm) {
    Playback& m = v.main;
    m = Playback{};
    v.startFrame = frame;
    v.startTime = time;
    v.stopSecondsPerFrame = v.pitch / prm.rate;
    if (!v.data || v.data->frames == 0) {
        v.stopFrame = frame;
        v.stopTime = time;
        return;
    }
    const auto frames = static_cast<double>(v.data->frames);
    m.data = v.data;
    m.pos = std::clamp(time * v.data->rate, 0.0, frames);
    if (m.pos >= frames) {
        if (!v.loop) {
            v.stopFrame = frame;
            v.stopTime = time;
            return;
        }
        m.pos = 0;
    }
    m.active = true;
    m.fresh = true;
    Targets(v, m, prm, m.gainTarget);
    m.gain[0] = m.gainTarget[0];
    m.gain[1] = m.gainTarget[1];
    if (m.pos > 0) {
        // From inside the clip the first sample is not a zero crossing: ramp in.
        m.env = 0;
        m.envStep = prm.fadeStep;
    }
}

void Apply(Voice& v, const Pending& p, bool dying, const Block& b) {
    const double length = Length(v);
    const int64_t first = b.first;
    if (p.dataChanged) {
        StopMain(v, b, first);
        v.armedTime = std::min(v.armedTime, length);
        v.cue = std::min(v.cue, length);
    }
    if (dying || p.stop) {
        StopMain(v, b, first);
        v.armed = false;
        v.hasEnd = false;
        v.cueSet = false;
    }
    if (p.seek) {
        const double t = std::clamp(p.seekTime, 0.0, length);
        if (p.start == StartKind::Now) {
            v.cue = t;
            v.cueSet = true;
        } else if (v.main.active) {
            ToTail(v, b, first);
            StartMain(v, t, first, b.prm);
            v.cue = t;
            v.cueSet = true;
        } else if (v.armed) {
            v.armedTime = t;
        } else {
            v.cue = t;
            v.cueSet = true;
        }
    }
    if (p.start != StartKind::None) {
        v.armed = true;
        v.armedTime = v.cueSet ? v.cue : 0.0;
        v.cueSet = false;
        if (p.start == StartKind::Now) {
            v.armedFrame = first;
            v.armedAt = static_cast<double>(first) / b.prm.rate;
        } else {
            v.armedAt = p.startAt;
            const int64_t due = FrameAt(p.startAt, b.prm.rate);
            v.armedFrame = std::max(first, due);
            // A start that reaches the mixer a little after its time (the output had already
            // rendered ahead) begins where it would be by now, so a sound scheduled on a clock
            // stays in step with it. One handed over long after its time just starts.
            const int64_t late = first - due;
            if (late > 0 && late <= kMaxLateFrames(b.prm.rate)) {
                v.armedTime += static_cast<double>(late) / b.prm.rate * v.pitch;
            }
        }
        v.hasEnd = false;
    }
    if (p.end == EndKind::Clear) {
        v.hasEnd = false;
    } else if (p.end == EndKind::Set) {
        v.hasEnd = true;
        v.endAt = p.endAt;
        v.endFrame = std::max(first, FrameAt(p.endAt, b.prm.rate));
    }
}

}  // namespace

void RenderSlot(MixerCore& core, Slot& slot, float* out, int frames, int64_t first, float master) {
    Voice& v = slot.voice;
    Pending pending;
    // The audio thread never waits for the control side: when a control call holds the slot,
    // this render carries on with the settings of the last one and the commands wait for the
    // next render.
    bool looked = false;
    {
        std::unique_lock lock(slot.mutex, std::try_to_lock);
        if (lock.owns_lock()) {
            looked = true;
            Control& c = slot.control;
            if (v.generation != c.generation) {
                v = Voice{};
                v.generation = c.generation;
            }
            pending = c.pending;
            c.pending = Pending{};
            v.appliedSeq = c.seq;
            v.dying = c.state == SlotState::Dying;
            v.data = c.data.get();
            v.volume = c.volume;
            v.pan = c.pan;
            v.pitch = c.pitch;
            v.loop = c.loop;
        }
    }
    const bool dying = v.dying;
    // A voice that has ended for good may have been released since, its data freed and its
    // slot given to a new source: until the lock shows what the slot holds now, it must not
    // read that data.
    const bool sounding = v.main.active || std::any_of(std::begin(v.tails), std::end(v.tails),
                                                       [](const Playback& t) { return t.active; });
    if (!looked && dying && !sounding) return;

    Block b;
    b.out = out;
    b.first = first;
    b.frames = frames;
    Params& prm = b.prm;
    prm.rate = core.rate.load(std::memory_order_relaxed);
    prm.fadeStep = static_cast<float>(1.0 / std::max(1.0, std::round(kFadeSeconds * prm.rate)));
    prm.gainRampFrames = std::max(1, static_cast<int>(std::lround(kGainRampSeconds * prm.rate)));
    prm.seamFrames = std::max(1, static_cast<int>(std::lround(kSeamSeconds * prm.rate)));
    prm.invSeamFrames = 1.0f / static_cast<float>(prm.seamFrames);
    prm.master = master;

    // Tails from earlier renders first: the ones made below render their part at once.
    float target[2];
    for (Playback& t : v.tails) {
        if (!t.active) continue;
        Targets(v, t, prm, target);
        SetTargets(t, target, prm);
        Render(t, out, frames, v.pitch, v.loop, prm);
    }
    if (v.main.active) {
        Targets(v, v.main, prm, target);
        SetTargets(v.main, target, prm);
    }

    Apply(v, pending, dying, b);

    const double step = v.pitch;
    const int64_t end = first + frames;
    int64_t cursor = first;
    for (;;) {
        int64_t next = end;
        if (v.armed && v.armedFrame < next) next = v.armedFrame;
        if (v.hasEnd && v.endFrame < next) next = v.endFrame;
        next = std::max(next, cursor);
        if (v.main.active && next > cursor) {
            const int done = Render(v.main, out + (cursor - first) * 2,
                                    static_cast<int>(next - cursor), step, v.loop, prm);
            if (!v.main.active) {
                v.stopFrame = cursor + done;
                v.stopTime = Length(v);
                v.stopSecondsPerFrame = v.pitch / prm.rate;
                v.cueSet = false;
            }
        }
        cursor = next;
        if (cursor >= end) break;
        if (v.armed && v.armedFrame <= cursor) {
            v.armed = false;
            ToTail(v, b, cursor);
            StartMain(v, v.armedTime, cursor, prm);
        }
        if (v.hasEnd && v.endFrame <= cursor) {
            v.hasEnd = false;
            StopMain(v, b, cursor);
        }
    }
    bool anyTail = false;
    for (const Playback& t : v.tails)
        anyTail = anyTail || t.active;

    // Publishing waits for the next render when the slot is busy; readers extrapolate from
    // the last one meanwhile. A slot handed to a new source since the voice last looked gets
    // nothing of the old one.
    std::unique_lock lock(slot.mutex, std::try_to_lock);
    if (!lock.owns_lock()) return;
    Control& c = slot.control;
    if (c.generation != v.generation) return;
    Published& pub = c.pub;
    pub.appliedSeq = v.appliedSeq;
    pub.frame = end;
    pub.playing = v.main.active;
    pub.armed = v.armed;
    if (v.main.active) {
        pub.time = TimeOf(v.main);
    } else if (v.armed) {
        pub.time = v.armedTime;
    } else {
        pub.time = v.cueSet ? v.cue : 0.0;
    }
    pub.cueSet = v.cueSet;
    pub.cue = v.cue;
    pub.secondsPerFrame = v.pitch / prm.rate;
    pub.length = Length(v);
    pub.loop = v.loop;
    pub.startFrame = v.startFrame;
    pub.startTime = v.startTime;
    pub.stopFrame = v.stopFrame;
    pub.stopTime = v.stopTime;
    pub.stopSecondsPerFrame = v.stopSecondsPerFrame;
    pub.inUse[0] = v.main.active ? v.main.data : nullptr;
    for (int t = 0; t < kTails; ++t)
        pub.inUse[1 + t] = v.tails[t].active ? v.tails[t].data : nullptr;
    if (dying && !v.main.active && !anyTail) {
        c.state = SlotState::Released;
        slot.active.store(false, std::memory_order_release);
    }
}

}  // namespace lumo::audio::detail
