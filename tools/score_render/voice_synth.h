#pragma once
// Our own oscillators for sound effects no General MIDI instrument covers: blips, sweeps,
// noise bursts. Sample-exact: a note starts on the frame its beat falls on.

#include <cstdint>

#include "score.h"

namespace lumo::score {

// Adds one note of a synthesised voice into interleaved stereo `mix` (frames long), starting
// at `startFrame`. `seed` makes noise repeatable: the same seed gives the same samples.
void RenderVoiceNote(const Track& voice, const NoteEvent& note, double secondsPerBeat,
                     int64_t startFrame, uint32_t seed, float* mix, int64_t frames);

}  // namespace lumo::score
