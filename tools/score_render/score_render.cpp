// Plays a parsed score through FluidSynth (instrument and drum tracks) and our voices
// (synthesised tracks), mixes them, then sets the level and trims as the score asks.

#include <fluidsynth.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <map>
#include <memory>

#include "score.h"
#include "voice_synth.h"

namespace lumo::score {
namespace {

// FluidSynth applies events at the start of its 64-frame blocks. Rendering up to the nearest
// block edge before each event keeps every onset within half a block (0.67 ms) of its beat.
constexpr int64_t kBlock = 64;
constexpr int kMidiChannels = 256;  // FluidSynth's upper limit
constexpr int64_t kChunk = 4096;
// Keeps a single instrument note at full velocity well below clipping before the final level
// is set, and puts instruments roughly level with a synth voice at volume 0.5.
constexpr double kSynthGain = 0.6;

// FluidSynth hands out C handles that must go back through its own delete functions. With these
// deleters the early returns in Render need no cleanup code.
struct SettingsDeleter {
    void operator()(fluid_settings_t* s) const { delete_fluid_settings(s); }
};
struct SynthDeleter {
    void operator()(fluid_synth_t* s) const { delete_fluid_synth(s); }
};

// FluidSynth logs through process-wide handlers; while we render, its warnings and errors go
// into our result instead of the terminal, and its chatter is dropped.
class FluidLogCapture {
public:
    // Collect gets the sink pointer back with each message, so the vector must outlive this
    // object.
    explicit FluidLogCapture(std::vector<std::string>* sink) {
        for (int level : {FLUID_PANIC, FLUID_ERR, FLUID_WARN}) {
            fluid_set_log_function(level, &FluidLogCapture::Collect, sink);
        }
        for (int level : {FLUID_INFO, FLUID_DBG}) {
            fluid_set_log_function(level, nullptr, nullptr);
        }
    }
    // Puts FluidSynth's default handler back on all five levels, whatever was installed before the
    // capture began.
    ~FluidLogCapture() {
        for (int level : {FLUID_PANIC, FLUID_ERR, FLUID_WARN, FLUID_INFO, FLUID_DBG}) {
            fluid_set_log_function(level, fluid_default_log_function, nullptr);
        }
    }
    // A copy would restore the default handlers on its own destruction while the first object was
    // still capturing.
    FluidLogCapture(const FluidLogCapture&) = delete;
    FluidLogCapture& operator=(const FluidLogCapture&) = delete;

private:
    static void Collect(int /*level*/, const char* message, void* data) {
        static_cast<std::vector<std::string>*>(data)->push_back(std::string("FluidSynth: ") +
                                                                message);
    }
};

// One note becomes two of these, a start and a release, so that both can be sorted into a single
// timeline.
struct MidiEvent {
    int64_t frame = 0;
    bool on = false;
    int channel = 0;
    int key = 0;
    int velocity = 0;
    size_t note = 0;  // index of the note it belongs to
};

// Maps 0..1 to a 7-bit controller value, rounding to the nearest: 0.5 gives 63.5, which becomes
// 64. Input outside the range ends at 0 or 127.
int MidiValue(double unit) {
    return std::clamp(static_cast<int>(std::lround(unit * 127.0)), 0, 127);
}

// Rounds to the nearest multiple of kBlock for frames from 0 up: 95 becomes 64, while 96 and 100
// become 128.
int64_t AlignToBlock(int64_t frame) {
    return (frame + kBlock / 2) / kBlock * kBlock;
}

// Renders the instrument and drum tracks in one pass: it gives each such track a MIDI channel,
// turns the notes into a sorted event list, then alternates between rendering up to an event and
// sending it.
class InstrumentRenderer {
public:
    explicit InstrumentRenderer(std::vector<std::string>* warnings) : log_(warnings) {}

    bool Render(const Score& score, const std::string& soundFont, std::vector<float>* mix,
                std::string* error) {
        settings_.reset(new_fluid_settings());
        if (!settings_) {
            *error = "FluidSynth settings could not be created";
            return false;
        }
        // Everything that could vary between machines or runs is pinned here.
        fluid_settings_setnum(settings_.get(), "synth.sample-rate", kSampleRate);
        fluid_settings_setint(settings_.get(), "synth.reverb.active", 0);
        fluid_settings_setint(settings_.get(), "synth.chorus.active", 0);
        fluid_settings_setint(settings_.get(), "synth.cpu-cores", 1);
        fluid_settings_setint(settings_.get(), "synth.polyphony", 512);
        fluid_settings_setint(settings_.get(), "synth.midi-channels", kMidiChannels);
        fluid_settings_setint(settings_.get(), "synth.audio-channels", 1);
        // Loads only the samples of the programs we select, on this thread: loading the whole
        // font runs on a worker pool, which costs time and trips ThreadSanitizer builds.
        fluid_settings_setint(settings_.get(), "synth.dynamic-sample-loading", 1);
        fluid_settings_setint(settings_.get(), "synth.ladspa.active", 0);
        fluid_settings_setnum(settings_.get(), "synth.gain", kSynthGain);
        // The sample rate, channel count and polyphony are taken when the synth is created, so the
        // settings above have to come first.
        synth_.reset(new_fluid_synth(settings_.get()));
        if (!synth_) {
            *error = "FluidSynth could not be started";
            return false;
        }
        // The final 0 leaves the channels' presets alone; SetUpChannel picks a program for each
        // channel in use.
        int font = fluid_synth_sfload(synth_.get(), soundFont.c_str(), 0);
        if (font == FLUID_FAILED) {
            *error = "the SoundFont " + soundFont + " could not be loaded";
            return false;
        }
        fluid_synth_set_interp_method(synth_.get(), -1, FLUID_INTERP_4THORDER);

        std::map<int, int> channelOfTrack;
        for (size_t t = 0; t < score.tracks.size(); ++t) {
            const Track& track = score.tracks[t];
            if (track.kind == TrackKind::Synth) {
                continue;
            }
            // Channels are handed out in track order, skipping synth tracks: with tracks synth,
            // drums, instrument, the drums get channel 0 and the instrument channel 1.
            int channel = static_cast<int>(channelOfTrack.size());
            if (channel >= kMidiChannels) {
                *error =
                    "more than " + std::to_string(kMidiChannels) + " instrument and drum tracks";
                return false;
            }
            channelOfTrack[static_cast<int>(t)] = channel;
            if (!SetUpChannel(track, channel, font, error)) {
                return false;
            }
        }

        std::vector<MidiEvent> events;
        for (size_t i = 0; i < score.notes.size(); ++i) {
            const NoteEvent& note = score.notes[i];
            auto channel = channelOfTrack.find(note.track);
            // Notes of synth tracks have no channel here; RenderScore passes them to
            // RenderVoiceNote.
            if (channel == channelOfTrack.end()) {
                continue;
            }
            int64_t on = AlignToBlock(score.BeatToFrame(note.beat));
            int64_t off = AlignToBlock(score.BeatToFrame(note.beat + note.duration));
            // A very short note can have both ends rounded to the same block edge. Its release
            // would then sort before its start, so it is kept at least one block long.
            off = std::max(off, on + kBlock);
            events.push_back({on, true, channel->second, note.key, note.velocity, i});
            events.push_back({off, false, channel->second, note.key, 0, i});
        }
        // Releases before starts on the same frame, so a repeated note is struck again.
        std::stable_sort(events.begin(), events.end(), [](const MidiEvent& a, const MidiEvent& b) {
            if (a.frame != b.frame) {
                return a.frame < b.frame;
            }
            return !a.on && b.on;
        });

        int64_t frames = score.FrameCount();
        left_.assign(kChunk, 0.0f);
        right_.assign(kChunk, 0.0f);
        // The note now holding each (channel, key): a key struck again before its earlier
        // note ended takes over, and the earlier note's release no longer cuts it short.
        std::map<std::pair<int, int>, size_t> sounding;
        int64_t done = 0;
        for (const MidiEvent& event : events) {
            // The list is sorted by frame, so the remaining events lie past the end too. A note
            // whose release is among them sounds until the last frame.
            if (event.frame >= frames) {
                break;
            }
            // The audio before the event has to be rendered first, because FluidSynth applies an
            // event to whatever is rendered next.
            RenderTo(event.frame, &done, mix);
            auto slot = std::make_pair(event.channel, event.key);
            if (event.on) {
                if (sounding.count(slot) != 0) {
                    fluid_synth_noteoff(synth_.get(), event.channel, event.key);
                }
                fluid_synth_noteon(synth_.get(), event.channel, event.key, event.velocity);
                sounding[slot] = event.note;
            } else {
                auto holder = sounding.find(slot);
                // For one key, if note A runs from frame 0 to 6400 and note B starts at 3200, B
                // becomes the holder, and A's release at 6400 finds B's index and is ignored.
                if (holder != sounding.end() && holder->second == event.note) {
                    fluid_synth_noteoff(synth_.get(), event.channel, event.key);
                    sounding.erase(holder);
                }
            }
        }
        // Fills the rest of the mix, including the decay of notes already released.
        RenderTo(frames, &done, mix);
        return true;
    }

private:
    bool SetUpChannel(const Track& track, int channel, int font, std::string* error) {
        fluid_synth_t* synth = synth_.get();
        bool drums = track.kind == TrackKind::Drums;
        fluid_synth_set_channel_type(synth, channel,
                                     drums ? CHANNEL_TYPE_DRUM : CHANNEL_TYPE_MELODIC);
        // Bank 128 is where SoundFonts keep their drum kits; melodic programs come from bank 0.
        int bank = drums ? 128 : 0;
        int preset = drums ? track.kit : track.program;
        // A missing preset fails the render. Programs are stored from 0 but written from 1 in a
        // score, hence the + 1 in the message; kits are numbered from 0 in both.
        if (fluid_synth_program_select(synth, channel, font, bank, preset) != FLUID_OK) {
            *error = drums ? "drum kit " + std::to_string(preset) + " of track '" + track.name +
                                 "' is not in the SoundFont"
                           : "program " + std::to_string(preset + 1) + " of track '" + track.name +
                                 "' is not in the SoundFont";
            return false;
        }
        fluid_synth_cc(synth, channel, 7, MidiValue(track.volume));
        // Pan runs from -1 to 1 and is moved to 0..1 first, so -1 gives 0, the centre 64 and 1
        // gives 127.
        fluid_synth_cc(synth, channel, 10, MidiValue((track.pan + 1.0) / 2.0));
        // Expression is at full, so volume alone sets the channel level. Controllers 91 and 93 are
        // the reverb and chorus sends.
        fluid_synth_cc(synth, channel, 11, 127);
        fluid_synth_cc(synth, channel, 91, 0);
        fluid_synth_cc(synth, channel, 93, 0);
        return true;
    }

    // Adds audio to the mix from frame *done up to target and moves *done along. The mix must hold
    // two floats for each frame up to target. A target already reached does nothing, as with
    // several events on one frame.
    void RenderTo(int64_t target, int64_t* done, std::vector<float>* mix) {
        while (*done < target) {
            // kChunk is a multiple of kBlock and events sit on block edges, so splitting a long
            // stretch does not shift later events off FluidSynth's blocks.
            int n = static_cast<int>(std::min(kChunk, target - *done));
            fluid_synth_write_float(synth_.get(), n, left_.data(), 0, 1, right_.data(), 0, 1);
            float* out = mix->data() + 2 * *done;
            for (int i = 0; i < n; ++i) {
                out[2 * i] += left_[static_cast<size_t>(i)];
                out[2 * i + 1] += right_[static_cast<size_t>(i)];
            }
            *done += n;
        }
    }

    // Members are destroyed in reverse order: the synth goes before the settings it was made from,
    // and the log capture goes last, so messages from the teardown are still collected.
    FluidLogCapture log_;
    std::unique_ptr<fluid_settings_t, SettingsDeleter> settings_;
    std::unique_ptr<fluid_synth_t, SynthDeleter> synth_;
    std::vector<float> left_;
    std::vector<float> right_;
};

// Largest absolute sample over both channels, or 0 for an empty mix.
float Peak(const std::vector<float>& samples) {
    float peak = 0.0f;
    for (float s : samples) {
        peak = std::max(peak, std::fabs(s));
    }
    return peak;
}

// Amplitude decibels: 0 dB gives 1, -20 dB gives 0.1 and -6 dB about 0.5.
double DbToGain(double db) {
    return std::pow(10.0, db / 20.0);
}

}  // namespace

std::vector<std::string> DefaultSoundFonts() {
    return {"/usr/share/sounds/sf2/TimGM6mb.sf2", "/usr/share/sounds/sf2/default-GM.sf2"};
}

// Instruments and voices add into the same buffer, so level and trim apply to their sum. ok is set
// at the very end; each earlier return leaves a message in error.
RenderResult RenderScore(const Score& score, const RenderOptions& options) {
    RenderResult result;
    int64_t frames = score.FrameCount();
    std::vector<float> mix(static_cast<size_t>(frames) * kChannels, 0.0f);

    bool instruments = std::any_of(score.tracks.begin(), score.tracks.end(),
                                   [](const Track& t) { return t.kind != TrackKind::Synth; });
    if (instruments) {
        std::string soundFont;
        for (const std::string& candidate : options.soundFonts) {
            // With an error_code the check does not throw, so a path that cannot be examined just
            // counts as no match and the next is tried.
            std::error_code ec;
            if (std::filesystem::is_regular_file(candidate, ec)) {
                soundFont = candidate;
                break;
            }
        }
        if (soundFont.empty()) {
            result.error = "no General MIDI SoundFont found (install timgm6mb-soundfont)";
            return result;
        }
        // The renderer lives just inside this block, which ends the log capture before the voices
        // are rendered.
        InstrumentRenderer renderer(&result.warnings);
        if (!renderer.Render(score, soundFont, &mix, &result.error)) {
            return result;
        }
    }

    double secondsPerBeat = score.SecondsPerBeat();
    for (size_t i = 0; i < score.notes.size(); ++i) {
        const NoteEvent& note = score.notes[i];
        const Track& track = score.tracks[static_cast<size_t>(note.track)];
        if (track.kind != TrackKind::Synth) {
            continue;
        }
        // The seed depends on the note's index alone, so rendering the same score again gives the
        // same seeds, while different notes get different ones.
        auto seed = static_cast<uint32_t>(0x2545F491u * (i + 1));
        RenderVoiceNote(track, note, secondsPerBeat, score.BeatToFrame(note.beat), seed, mix.data(),
                        frames);
    }

    float peak = Peak(mix);
    if (peak > 0.0f) {
        // To normalise, the wanted peak is divided by the present one: -20 dB with a peak of 0.5
        // gives 0.1 / 0.5 = 0.2. Silence is excluded above, which avoids dividing by zero.
        double gain = score.normalize ? DbToGain(score.peakDb) / peak : DbToGain(score.gainDb);
        for (float& s : mix) {
            s = static_cast<float>(s * gain);
        }
        peak = static_cast<float>(peak * gain);
        if (peak > 1.0f) {
            result.warnings.push_back("the sound clips: its peak is " +
                                      std::to_string(20.0 * std::log10(peak)) +
                                      " dBFS; lower 'gain'");
        }
    } else {
        result.warnings.push_back("the score renders as silence");
    }

    if (score.trimStart && peak > 0.0f) {
        // Never below one 16-bit step, so the first sample kept is not silent once written.
        float threshold =
            std::max(static_cast<float>(peak * DbToGain(score.trimDb)), 1.0f / 32767.0f);
        size_t first = 0;
        while (first < mix.size() && std::fabs(mix[first]) < threshold) {
            ++first;
        }
        // The loop counts single samples and may stop on a right one. Going back to the start of
        // its frame keeps left and right in place: with two channels, 7 becomes 6.
        first -= first % kChannels;
        mix.erase(mix.begin(), mix.begin() + static_cast<std::ptrdiff_t>(first));
    }
    result.audio.samples = std::move(mix);
    result.ok = true;
    return result;
}

std::vector<int16_t> ToPcm16(const Audio& audio) {
    std::vector<int16_t> out(audio.samples.size());
    for (size_t i = 0; i < out.size(); ++i) {
        // Full scale is 32767 both ways, so 1.0 gives 32767 and -1.0 gives -32767. Louder samples
        // are clamped, since the cast alone would wrap them round.
        long value = std::lround(static_cast<double>(audio.samples[i]) * 32767.0);
        out[i] = static_cast<int16_t>(std::clamp(value, -32768L, 32767L));
    }
    return out;
}

}  // namespace lumo::score
