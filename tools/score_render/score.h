#pragma once
// Text scores for the game's music and sound effects, and their rendering to 48 kHz stereo.
// The format is described in assets/README.md ("Scores"). Parsing expands patterns, repeats
// and chords into plain note events; rendering plays them through a General MIDI SoundFont
// and our own synthesised voices. The same score always renders to the same samples.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace lumo::score {

inline constexpr int kSampleRate = 48000;
inline constexpr int kChannels = 2;

// A problem in a score. line 0 means the file as a whole.
struct Diagnostic {
    std::string file;
    int line = 0;
    std::string message;

    // "file:line: error: message", the form editors and build logs understand.
    std::string Format(std::string_view severity) const;
};

enum class TrackKind : int32_t { Instrument = 0, Drums = 1, Synth = 2 };
enum class Waveform : int32_t { Sine = 0, Square = 1, Saw = 2, Triangle = 3, Noise = 4 };

// Seconds, except sustain (a level, 0..1).
struct Envelope {
    double attack = 0.0;
    double decay = 0.1;
    double sustain = 0.8;
    double release = 0.05;
};

struct Track {
    std::string name;
    TrackKind kind = TrackKind::Instrument;
    int program = 0;      // General MIDI program, 0-based here (the score writes 1..128)
    int kit = 0;          // drum kit: preset number in bank 128
    double volume = 1.0;  // 0..1
    double pan = 0.0;     // -1 left .. 1 right
    // Synthesised voices only.
    Waveform wave = Waveform::Sine;
    Envelope envelope;
    double lowpassStart = 0.0;  // Hz; 0 = no filter
    double lowpassEnd = 0.0;    // Hz; the cutoff glides like the pitch
    double glide = 0.0;         // seconds a sweep takes; 0 = the whole note
    int line = 0;
};

struct NoteEvent {
    int track = 0;  // index into Score::tracks
    double beat = 0.0;
    double duration = 0.0;  // beats
    int key = 0;            // MIDI key (instrument and drum tracks)
    double startHz = 0.0;   // synthesised voices: frequency at the start ...
    double endHz = 0.0;     // ... and at the end of the sweep (equal when there is none)
    int velocity = 100;     // 1..127
    int line = 0;           // the line that wrote the note

    bool operator==(const NoteEvent&) const = default;
};

struct Score {
    double tempo = 120.0;  // beats per minute
    double length = 4.0;   // beats
    double tail = 0.0;     // seconds rendered after the last beat, for ring-out
    bool normalize = true;
    double peakDb = -1.0;  // with normalize: the loudest sample lands here (dBFS)
    double gainDb = 0.0;   // without normalize: fixed gain
    bool trimStart = false;
    double trimDb = -60.0;  // leading audio quieter than this (relative to the peak) is cut
    std::vector<Track> tracks;
    std::vector<NoteEvent> notes;  // by beat, then in the order they were written

    double SecondsPerBeat() const { return 60.0 / tempo; }
    // The frame a beat starts on; beats always land on round(beat x 60 / tempo x 48000).
    int64_t BeatToFrame(double beat) const;
    // Frames rendered before trimming: the length in beats plus the tail.
    int64_t FrameCount() const;
};

struct ParseResult {
    bool ok = false;
    Score score;
    std::vector<Diagnostic> errors;
    std::vector<Diagnostic> warnings;
};

ParseResult ParseScore(std::string_view text, std::string_view fileName);
ParseResult ParseScoreFile(const std::string& path);

// Interleaved stereo at kSampleRate.
struct Audio {
    std::vector<float> samples;
    int64_t Frames() const { return static_cast<int64_t>(samples.size()) / kChannels; }
};

// SoundFonts tried in order; the first that exists is used.
std::vector<std::string> DefaultSoundFonts();

struct RenderOptions {
    std::vector<std::string> soundFonts = DefaultSoundFonts();
};

struct RenderResult {
    bool ok = false;
    Audio audio;
    std::string error;
    std::vector<std::string> warnings;
};

// Scores with only synthesised voices need no SoundFont.
RenderResult RenderScore(const Score& score, const RenderOptions& options = {});

// The exact 16-bit samples a WAV of this audio holds (rounded, clamped, no dither).
std::vector<int16_t> ToPcm16(const Audio& audio);

// 16-bit PCM WAV, kSampleRate, stereo. Written beside the target and renamed into place, so a
// failed write never leaves a truncated file that looks up to date.
bool WriteWav(const std::vector<int16_t>& interleaved, const std::string& path, std::string* error);

struct WavData {
    int sampleRate = 0;
    int channels = 0;
    bool pcm16 = false;
    std::vector<int16_t> samples;  // interleaved
};
bool ReadWav(const std::string& path, WavData* out, std::string* error);

}  // namespace lumo::score
