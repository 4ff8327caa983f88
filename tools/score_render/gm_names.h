#pragma once
// Names a score may use for General MIDI programs, GM drum keys, notes and chords.

#include <span>
#include <string>
#include <string_view>

namespace lumo::score {

// Lower case, letters and digits only: "Electric Bass (finger)" and "electric_bass_finger"
// both become "electricbassfinger".
std::string NormalizeName(std::string_view name);

// 0-based General MIDI program, or -1.
int FindProgram(std::string_view name);

// GM drum key (35..81), or -1. Accepts the GM names and a few short ones ("kick", "snare").
int FindDrum(std::string_view name);

// "C4" is 60, "F#3" 54, "Bb2" 46, "C-1" 0. False when the text is not a note name in 0..127.
bool ParseNoteName(std::string_view text, int* key);

// Semitones above the root for "maj", "min7", ... Empty when the quality is unknown.
std::span<const int> FindChord(std::string_view quality);

}  // namespace lumo::score
