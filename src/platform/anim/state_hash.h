#pragma once
// Animation states are addressed by the CRC-32 of their name (group + state, e.g. "HammerHit"),
// read as a signed 32-bit integer. Game code declares its state groups as enumerations whose
// values are computed here at compile time:
//
//     enum class Hammer : int32_t {
//         LUMO_STATE(Hammer, Idle),                 // = StateHashConst("HammerIdle")
//         Hit = lumo::StateHashConst("HammerHit"),  // the same, spelled out
//     };

#include <cstdint>
#include <string_view>

namespace lumo {

namespace detail {
// Bitwise CRC-32 (zlib polynomial), continuing from a running value; compile-time friendly.
constexpr uint32_t Crc32Update(uint32_t crc, std::string_view bytes) {
    for (char ch : bytes) {
        crc ^= static_cast<uint8_t>(ch);
        for (int bit = 0; bit < 8; ++bit) {
            crc = (crc & 1u) ? (crc >> 1) ^ 0xEDB88320u : crc >> 1;
        }
    }
    return crc;
}
}  // namespace detail

// Compile-time state hash of a name.
constexpr int32_t StateHashConst(std::string_view name) {
    return static_cast<int32_t>(detail::Crc32Update(0xFFFFFFFFu, name) ^ 0xFFFFFFFFu);
}

// Compile-time state hash of group followed by state, without building the joined text.
constexpr int32_t StateHashConst(std::string_view group, std::string_view state) {
    return static_cast<int32_t>(
        detail::Crc32Update(detail::Crc32Update(0xFFFFFFFFu, group), state) ^ 0xFFFFFFFFu);
}

// Run-time state hash (table-driven); equal to StateHashConst for every input.
int32_t StateHash(std::string_view name);

}  // namespace lumo

// One enumerator of a state group: LUMO_STATE(Hammer, Hit) declares Hit = hash of "HammerHit".
#define LUMO_STATE(group, state) state = ::lumo::StateHashConst(#group, #state)
