/*
 * Turns the names written in a score into MIDI numbers: programs, drum keys, note keys and chord
 * intervals. Program and drum lookups fold both the request and each table entry through the same
 * normalisation and then scan a constant table in order, so spelling may vary in case, spaces and
 * punctuation. Note names are computed by arithmetic instead, and chord qualities are matched
 * exactly as written. Nothing here keeps changing state; failure is reported as -1, false or an
 * empty span, and each caller has to test for it.
 */
#include "gm_names.h"

#include <array>
#include <cctype>
#include <charconv>

namespace lumo::score {
namespace {

// The General MIDI Level 1 sound set, program 1 first.
constexpr std::array<std::string_view, 128> kPrograms = {
    "Acoustic Grand Piano",
    "Bright Acoustic Piano",
    "Electric Grand Piano",
    "Honky-tonk Piano",
    "Electric Piano 1",
    "Electric Piano 2",
    "Harpsichord",
    "Clavi",
    "Celesta",
    "Glockenspiel",
    "Music Box",
    "Vibraphone",
    "Marimba",
    "Xylophone",
    "Tubular Bells",
    "Dulcimer",
    "Drawbar Organ",
    "Percussive Organ",
    "Rock Organ",
    "Church Organ",
    "Reed Organ",
    "Accordion",
    "Harmonica",
    "Tango Accordion",
    "Acoustic Guitar (nylon)",
    "Acoustic Guitar (steel)",
    "Electric Guitar (jazz)",
    "Electric Guitar (clean)",
    "Electric Guitar (muted)",
    "Overdriven Guitar",
    "Distortion Guitar",
    "Guitar Harmonics",
    "Acoustic Bass",
    "Electric Bass (finger)",
    "Electric Bass (pick)",
    "Fretless Bass",
    "Slap Bass 1",
    "Slap Bass 2",
    "Synth Bass 1",
    "Synth Bass 2",
    "Violin",
    "Viola",
    "Cello",
    "Contrabass",
    "Tremolo Strings",
    "Pizzicato Strings",
    "Orchestral Harp",
    "Timpani",
    "String Ensemble 1",
    "String Ensemble 2",
    "Synth Strings 1",
    "Synth Strings 2",
    "Choir Aahs",
    "Voice Oohs",
    "Synth Voice",
    "Orchestra Hit",
    "Trumpet",
    "Trombone",
    "Tuba",
    "Muted Trumpet",
    "French Horn",
    "Brass Section",
    "Synth Brass 1",
    "Synth Brass 2",
    "Soprano Sax",
    "Alto Sax",
    "Tenor Sax",
    "Baritone Sax",
    "Oboe",
    "English Horn",
    "Bassoon",
    "Clarinet",
    "Piccolo",
    "Flute",
    "Recorder",
    "Pan Flute",
    "Blown Bottle",
    "Shakuhachi",
    "Whistle",
    "Ocarina",
    "Lead 1 (square)",
    "Lead 2 (sawtooth)",
    "Lead 3 (calliope)",
    "Lead 4 (chiff)",
    "Lead 5 (charang)",
    "Lead 6 (voice)",
    "Lead 7 (fifths)",
    "Lead 8 (bass + lead)",
    "Pad 1 (new age)",
    "Pad 2 (warm)",
    "Pad 3 (polysynth)",
    "Pad 4 (choir)",
    "Pad 5 (bowed)",
    "Pad 6 (metallic)",
    "Pad 7 (halo)",
    "Pad 8 (sweep)",
    "FX 1 (rain)",
    "FX 2 (soundtrack)",
    "FX 3 (crystal)",
    "FX 4 (atmosphere)",
    "FX 5 (brightness)",
    "FX 6 (goblins)",
    "FX 7 (echoes)",
    "FX 8 (sci-fi)",
    "Sitar",
    "Banjo",
    "Shamisen",
    "Koto",
    "Kalimba",
    "Bag Pipe",
    "Fiddle",
    "Shanai",
    "Tinkle Bell",
    "Agogo",
    "Steel Drums",
    "Woodblock",
    "Taiko Drum",
    "Melodic Tom",
    "Synth Drum",
    "Reverse Cymbal",
    "Guitar Fret Noise",
    "Breath Noise",
    "Seashore",
    "Bird Tweet",
    "Telephone Ring",
    "Helicopter",
    "Applause",
    "Gunshot",
};

// Several names may share one key, as "Bass Drum 1" and "kick" both give 36, so the table can be
// searched from name to key but not reliably from key to name.
struct Drum {
    std::string_view name;
    int key;
};

// The GM percussion key map, then short names for the everyday ones.
constexpr std::array<Drum, 59> kDrums = {{
    {"Acoustic Bass Drum", 35},
    {"Bass Drum 1", 36},
    {"Side Stick", 37},
    {"Acoustic Snare", 38},
    {"Hand Clap", 39},
    {"Electric Snare", 40},
    {"Low Floor Tom", 41},
    {"Closed Hi Hat", 42},
    {"High Floor Tom", 43},
    {"Pedal Hi Hat", 44},
    {"Low Tom", 45},
    {"Open Hi Hat", 46},
    {"Low Mid Tom", 47},
    {"Hi Mid Tom", 48},
    {"Crash Cymbal 1", 49},
    {"High Tom", 50},
    {"Ride Cymbal 1", 51},
    {"Chinese Cymbal", 52},
    {"Ride Bell", 53},
    {"Tambourine", 54},
    {"Splash Cymbal", 55},
    {"Cowbell", 56},
    {"Crash Cymbal 2", 57},
    {"Vibraslap", 58},
    {"Ride Cymbal 2", 59},
    {"Hi Bongo", 60},
    {"Low Bongo", 61},
    {"Mute Hi Conga", 62},
    {"Open Hi Conga", 63},
    {"Low Conga", 64},
    {"High Timbale", 65},
    {"Low Timbale", 66},
    {"High Agogo", 67},
    {"Low Agogo", 68},
    {"Cabasa", 69},
    {"Maracas", 70},
    {"Short Whistle", 71},
    {"Long Whistle", 72},
    {"Short Guiro", 73},
    {"Long Guiro", 74},
    {"Claves", 75},
    {"Hi Wood Block", 76},
    {"Low Wood Block", 77},
    {"Mute Cuica", 78},
    {"Open Cuica", 79},
    {"Mute Triangle", 80},
    {"Open Triangle", 81},
    {"kick", 36},
    {"snare", 38},
    {"rim", 37},
    {"clap", 39},
    {"hihat", 42},
    {"pedalhat", 44},
    {"openhat", 46},
    {"crash", 49},
    {"ride", 51},
    {"tom", 47},
    {"shaker", 70},
    {"woodblock", 76},
}};

struct Chord {
    std::string_view quality;
    std::array<int, 5> intervals;
    // How many leading entries of intervals are real. The array always holds five and the rest are
    // zero-filled, so "5" is stored as 0, 7, 0, 0, 0 with a count of 2; reading past the count
    // would add extra roots.
    int count;
};

constexpr std::array<Chord, 16> kChords = {{
    {"maj", {0, 4, 7}, 3},
    {"min", {0, 3, 7}, 3},
    {"m", {0, 3, 7}, 3},
    {"dim", {0, 3, 6}, 3},
    {"aug", {0, 4, 8}, 3},
    {"sus2", {0, 2, 7}, 3},
    {"sus4", {0, 5, 7}, 3},
    {"5", {0, 7}, 2},
    {"6", {0, 4, 7, 9}, 4},
    {"min6", {0, 3, 7, 9}, 4},
    {"7", {0, 4, 7, 10}, 4},
    {"maj7", {0, 4, 7, 11}, 4},
    {"min7", {0, 3, 7, 10}, 4},
    {"m7", {0, 3, 7, 10}, 4},
    {"dim7", {0, 3, 6, 9}, 4},
    {"add9", {0, 4, 7, 14}, 4},
}};

}  // namespace

// Punctuation is dropped rather than replaced, so "Lead 8 (bass + lead)" becomes "lead8basslead".
// A name made only of punctuation becomes empty, which both lookups treat as not found.
std::string NormalizeName(std::string_view name) {
    std::string out;
    out.reserve(name.size());
    for (char c : name) {
        // The cast matters because isalnum and tolower are undefined for negative values, which a
        // plain char can hold for bytes above 127.
        auto u = static_cast<unsigned char>(c);
        if (std::isalnum(u)) {
            out.push_back(static_cast<char>(std::tolower(u)));
        }
    }
    return out;
}

int FindProgram(std::string_view name) {
    std::string wanted = NormalizeName(name);
    if (wanted.empty()) {
        return -1;
    }
    for (size_t i = 0; i < kPrograms.size(); ++i) {
        if (NormalizeName(kPrograms[i]) == wanted) {
            // The position in the table is the program number, so entries must not be reordered:
            // "Violin" is at index 40, which a score writes as 41.
            return static_cast<int>(i);
        }
    }
    return -1;
}

int FindDrum(std::string_view name) {
    std::string wanted = NormalizeName(name);
    if (wanted.empty()) {
        return -1;
    }
    for (const Drum& drum : kDrums) {
        if (NormalizeName(drum.name) == wanted) {
            return drum.key;
        }
    }
    return -1;
}

// Reads a letter, up to two accidentals and an octave, in that order. For "Bb2" the letter gives
// 11, the flat lowers it to 10, and (2 + 1) * 12 + 10 is 46. The output is written only on
// success, so after a failure the caller's key is unchanged.
bool ParseNoteName(std::string_view text, int* key) {
    if (text.empty()) {
        return false;
    }
    // Semitones of C D E F G A B above C.
    static constexpr std::array<int, 7> kSteps = {9, 11, 0, 2, 4, 5, 7};  // A..G
    char letter = static_cast<char>(std::toupper(static_cast<unsigned char>(text[0])));
    if (letter < 'A' || letter > 'G') {
        return false;
    }
    int semitone = kSteps[static_cast<size_t>(letter - 'A')];
    size_t i = 1;
    // Starts after the letter, so a leading lower-case "b" is the note B and only later ones are
    // flats: "bb2" equals "Bb2".
    while (i < text.size() && (text[i] == '#' || text[i] == 'b')) {
        semitone += text[i] == '#' ? 1 : -1;
        ++i;
    }
    // i - 1 is the number of accidentals. Text that ends here has no octave, so "C#" alone is
    // refused.
    if (i - 1 > 2 || i == text.size()) {
        return false;
    }
    int octave = 0;
    const char* begin = text.data() + i;
    const char* end = text.data() + text.size();
    auto [ptr, ec] = std::from_chars(begin, end, octave);
    // Requiring ptr to reach the end refuses trailing text such as "C4x". The octave is bounded
    // before it is multiplied, so the sum below cannot overflow.
    if (ec != std::errc() || ptr != end || octave < -1 || octave > 9) {
        return false;
    }
    int value = (octave + 1) * 12 + semitone;
    // Still needed after the octave check, since accidentals and high letters can cross the
    // limits: "G9" is 127 and passes, "G#9" is 128 and "Cb-1" is -1.
    if (value < 0 || value > 127) {
        return false;
    }
    *key = value;
    return true;
}

// Case counts here, unlike in the program and drum lookups: folding would turn "M7" into the minor
// "m7". The span points into the constant table, so it stays valid for the whole run.
std::span<const int> FindChord(std::string_view quality) {
    for (const Chord& chord : kChords) {
        if (chord.quality == quality) {
            return {chord.intervals.data(), static_cast<size_t>(chord.count)};
        }
    }
    return {};
}

}  // namespace lumo::score
