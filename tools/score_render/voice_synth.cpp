#include "voice_synth.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace lumo::score {
namespace {

constexpr double kRate = kSampleRate;

// Smooths the step of a square or saw wave over one sample on each side, which removes most
// of the aliasing a naive edge would fold back into the audible range.
double PolyBlep(double phase, double increment) {
    if (increment <= 0.0) {
        return 0.0;
    }
    if (phase < increment) {
        double t = phase / increment;
        return t + t - t * t - 1.0;
    }
    if (phase > 1.0 - increment) {
        double t = (phase - 1.0) / increment;
        return t * t + t + t + 1.0;
    }
    return 0.0;
}

class Noise {
public:
    explicit Noise(uint32_t seed) : state_(seed == 0 ? 0x9E3779B9u : seed) {}
    double Next() {
        state_ ^= state_ << 13;
        state_ ^= state_ >> 17;
        state_ ^= state_ << 5;
        return static_cast<double>(state_) / 2147483648.0 - 1.0;
    }

private:
    uint32_t state_;
};

// Two-pole low-pass (state-variable form) that stays stable while its cutoff moves.
class LowPass {
public:
    double Process(double input, double cutoff) {
        double g = std::tan(std::numbers::pi * std::min(cutoff, 0.45 * kRate) / kRate);
        constexpr double k = std::numbers::sqrt2;  // Q = 0.707: no resonant bump
        double a1 = 1.0 / (1.0 + g * (g + k));
        double a2 = g * a1;
        double a3 = g * a2;
        double v3 = input - ic2_;
        double v1 = a1 * ic1_ + a2 * v3;
        double v2 = ic2_ + a2 * ic1_ + a3 * v3;
        ic1_ = 2.0 * v1 - ic1_;
        ic2_ = 2.0 * v2 - ic2_;
        return v2;
    }

private:
    double ic1_ = 0.0;
    double ic2_ = 0.0;
};

// Level of the ADSR envelope at frame n of a note whose gate closes at `gateFrames`.
class EnvelopeShape {
public:
    EnvelopeShape(const Envelope& env, int64_t gateFrames)
        : attack_(std::llround(env.attack * kRate)),
          decay_(std::llround(env.decay * kRate)),
          sustain_(env.sustain),
          release_(std::llround(env.release * kRate)),
          gate_(gateFrames) {
        releaseFrom_ = Held(gate_);
    }

    int64_t Frames() const { return gate_ + release_; }

    double At(int64_t n) const {
        if (n < gate_) {
            return Held(n);
        }
        if (release_ <= 0) {
            return 0.0;
        }
        double t = static_cast<double>(n - gate_ + 1) / static_cast<double>(release_);
        return std::max(0.0, releaseFrom_ * (1.0 - t));
    }

private:
    // While the gate is open. The attack takes its first step on frame 0, so with no attack
    // the envelope is at full level from the note's first frame.
    double Held(int64_t n) const {
        if (n < attack_) {
            return static_cast<double>(n + 1) / static_cast<double>(attack_);
        }
        int64_t d = n - attack_;
        if (d < decay_) {
            double t = static_cast<double>(d + 1) / static_cast<double>(decay_);
            return 1.0 + (sustain_ - 1.0) * t;
        }
        return sustain_;
    }

    int64_t attack_;
    int64_t decay_;
    double sustain_;
    int64_t release_;
    int64_t gate_;
    double releaseFrom_ = 0.0;
};

// Exponential glide, so a sweep moves evenly in pitch.
double Glide(double from, double to, double t) {
    if (from == to || t >= 1.0) {
        return t >= 1.0 ? to : from;
    }
    return from * std::pow(to / from, t);
}

}  // namespace

void RenderVoiceNote(const Track& voice, const NoteEvent& note, double secondsPerBeat,
                     int64_t startFrame, uint32_t seed, float* mix, int64_t frames) {
    int64_t gate = std::max<int64_t>(1, std::llround(note.duration * secondsPerBeat * kRate));
    EnvelopeShape envelope(voice.envelope, gate);
    int64_t length = envelope.Frames();
    int64_t end = std::min(frames, startFrame + length);
    if (startFrame >= end) {
        return;
    }
    double glideFrames = voice.glide > 0.0 ? voice.glide * kRate : static_cast<double>(gate);
    double amplitude = voice.volume * note.velocity / 127.0;
    // Constant-power pan: centre puts -3 dB on each side.
    double angle = (voice.pan + 1.0) * std::numbers::pi / 4.0;
    double left = std::cos(angle) * amplitude;
    double right = std::sin(angle) * amplitude;
    bool filtered = voice.lowpassStart > 0.0;

    Noise noise(seed);
    LowPass filter;
    double phase = 0.0;
    double held = noise.Next();
    for (int64_t frame = startFrame; frame < end; ++frame) {
        int64_t n = frame - startFrame;
        double t = static_cast<double>(n) / glideFrames;
        double hz = Glide(note.startHz, note.endHz, t);
        double increment = hz / kRate;
        double value = 0.0;
        switch (voice.wave) {
            case Waveform::Sine:
                value = std::sin(2.0 * std::numbers::pi * phase);
                break;
            case Waveform::Square:
                value = (phase < 0.5 ? 1.0 : -1.0) + PolyBlep(phase, increment) -
                        PolyBlep(std::fmod(phase + 0.5, 1.0), increment);
                break;
            case Waveform::Saw:
                // Starts at 0 and rises, so the first sample is not a jump to full scale.
                value = 2.0 * std::fmod(phase + 0.5, 1.0) - 1.0 -
                        PolyBlep(std::fmod(phase + 0.5, 1.0), increment);
                break;
            case Waveform::Triangle:
                value = phase < 0.25   ? 4.0 * phase
                        : phase < 0.75 ? 2.0 - 4.0 * phase
                                       : 4.0 * phase - 4.0;
                break;
            case Waveform::Noise:
                // A new random value at the note's frequency: higher notes sound brighter,
                // 24000hz and up is white noise.
                value = held;
                break;
        }
        phase += increment;
        if (phase >= 1.0) {
            phase -= std::floor(phase);
            held = noise.Next();
        }
        if (filtered) {
            value = filter.Process(value, Glide(voice.lowpassStart, voice.lowpassEnd, t));
        }
        double level = value * envelope.At(n);
        mix[2 * frame] += static_cast<float>(level * left);
        mix[2 * frame + 1] += static_cast<float>(level * right);
    }
}

}  // namespace lumo::score
