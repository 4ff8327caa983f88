/*
 * Pins the run-time StateHash and the compile-time StateHashConst and LUMO_STATE to the same
 * results: the CRC-32 of the name's bytes, read as a signed 32-bit integer.
 */
#include "platform/anim/anim.h"

#include <gtest/gtest.h>

namespace lumo {
namespace {

// The underlying type is fixed to int32_t because hashes use the whole signed range and must
// compare directly with StateHash.
enum class Hammer : int32_t {
    LUMO_STATE(Hammer, Idle),
    Hit = StateHashConst("HammerHit"),
    LUMO_STATE(Hammer, EffectAlmostEarly),
};

static_assert(StateHashConst("HammerHit") == -869069396);
static_assert(static_cast<int32_t>(Hammer::Hit) == -869069396);
// The two-part form hashes the parts as if joined, with no separator.
static_assert(StateHashConst("Hammer", "Hit") == StateHashConst("HammerHit"));
static_assert(StateHashConst("") == 0);

TEST(StateHash, HammerHitIsTheKnownValue) {
    EXPECT_EQ(StateHash("HammerHit"), -869069396);
    EXPECT_EQ(static_cast<int32_t>(Hammer::Hit), StateHash("HammerHit"));
}

TEST(StateHash, StandardCrc32CheckValues) {
    // The CRC-32 check value of "123456789" and the single-letter value, as signed integers.
    EXPECT_EQ(StateHash("123456789"), static_cast<int32_t>(0xCBF43926u));
    EXPECT_EQ(StateHash("a"), static_cast<int32_t>(0xE8B7BE43u));
    EXPECT_EQ(StateHash(""), 0);
}

TEST(StateHash, CompileTimeMatchesRunTime) {
    struct Case {
        int32_t constant;
        const char* name;
    };
    // Being constexpr, the table forces the left-hand hashes to be computed by the compiler, while
    // the loop computes the others at run time.
    constexpr Case cases[] = {
        {StateHashConst("HammerIdle"), "HammerIdle"},
        {static_cast<int32_t>(Hammer::Idle), "HammerIdle"},
        {static_cast<int32_t>(Hammer::EffectAlmostEarly), "HammerEffectAlmostEarly"},
        {StateHashConst("NailMove"), "NailMove"},
        {StateHashConst("Photo", "ShowFeet"), "PhotoShowFeet"},
        {StateHashConst("ContentBoatVeryLateMiss"), "ContentBoatVeryLateMiss"},
        {StateHashConst("WrenBop"), "WrenBop"},
        {StateHashConst("\xE9\x92\x89\xE5\xAD\x90"), "\xE9\x92\x89\xE5\xAD\x90"},  // UTF-8 bytes
    };
    for (const auto& c : cases) {
        EXPECT_EQ(c.constant, StateHash(c.name)) << c.name;
    }
}

}  // namespace
}  // namespace lumo
