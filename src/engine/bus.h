#pragma once
// The mixing group a sound is loaded into.

#include <cstdint>

namespace lumo {

// Passed to the audio library as an unsigned 32-bit value.
enum class Bus : int32_t { Main = 0, Music = 1, Sfx = 2 };

}  // namespace lumo
