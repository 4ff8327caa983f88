/*
 * Hashes a name with one table lookup per byte: entry i holds what eight single-bit CRC steps make
 * of i, so the table and the header's bitwise loop must share one polynomial to agree.
 */
#include "platform/anim/state_hash.h"

#include <array>

namespace lumo {

namespace {

constexpr std::array<uint32_t, 256> MakeCrcTable() {
    std::array<uint32_t, 256> table{};
    for (uint32_t i = 0; i < 256; ++i) {
        uint32_t c = i;
        for (int bit = 0; bit < 8; ++bit) {
            c = (c & 1u) ? (c >> 1) ^ 0xEDB88320u : c >> 1;
        }
        table[i] = c;
    }
    return table;
}

constexpr std::array<uint32_t, 256> kCrcTable = MakeCrcTable();

}  // namespace

int32_t StateHash(std::string_view name) {
    uint32_t crc = 0xFFFFFFFFu;
    for (char ch : name) {
        crc = kCrcTable[(crc ^ static_cast<uint8_t>(ch)) & 0xFFu] ^ (crc >> 8);
    }
    return static_cast<int32_t>(crc ^ 0xFFFFFFFFu);
}

}  // namespace lumo
