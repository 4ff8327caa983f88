/*
 * Checks small arithmetic helpers against tables of inputs and results: modulo for integers and
 * floats, rounding to a multiple, and swapping.
 */
#include "timing/utils.h"

#include <gtest/gtest.h>

namespace lumo {
namespace {

TEST(Utils, IntegerModIsNeverNegative) {
    struct Case {
        int32_t a, b, expected;
    };
    // The built-in % keeps the sign of the dividend, so -5 % 4 is -1 where 3 is wanted. Adding 4
    // without a further thought would turn -4 into 4 instead of 0.
    for (const Case& c : {Case{-1, 4, 3}, Case{-4, 4, 0}, Case{-5, 4, 3}, Case{5, 4, 1},
                          Case{0, 4, 0}, Case{-7, 3, 2}}) {
        EXPECT_EQ(Utils::Mod(c.a, c.b), c.expected) << c.a << " mod " << c.b;
    }
}

TEST(Utils, FloatModIsNeverNegative) {
    struct Case {
        float a, b, expected;
    };
    for (const Case& c : {Case{-1.5f, 4, 2.5f}, Case{5.5f, 4, 1.5f}, Case{-4, 4, 0},
                          Case{0.25f, 1, 0.25f}, Case{-0.25f, 1, 0.75f}}) {
        EXPECT_FLOAT_EQ(Utils::Mod(c.a, c.b), c.expected) << c.a << " mod " << c.b;
    }
}

TEST(Utils, RoundToSendsHalvesToTheEvenNeighbour) {
    struct Case {
        float num, multiple, expected;
    };
    // 2.5 goes down to 2 and 3.5 up to 4, and the same holds for quotients: 0.25 / 0.1 is 2.5 and
    // gives 0.2. 7.3 / 0.5 is 14.6, no tie, and gives 15 x 0.5 = 7.5.
    for (const Case& c : {Case{0.25f, 0.1f, 0.2f}, Case{0.45f, 0.1f, 0.4f}, Case{0.35f, 0.1f, 0.4f},
                          Case{2.5f, 1, 2}, Case{3.5f, 1, 4}, Case{-2.5f, 1, -2},
                          Case{7.3f, 0.5f, 7.5f}, Case{0.26f, 0.1f, 0.3f}}) {
        EXPECT_FLOAT_EQ(Utils::RoundTo(c.num, c.multiple), c.expected)
            << "RoundTo(" << c.num << ", " << c.multiple << ")";
    }
}

TEST(Utils, SwapAndEngineSupport) {
    int a = 1, b = 2;
    Utils::Swap(a, b);
    EXPECT_EQ(a, 2);
    EXPECT_EQ(b, 1);
    EXPECT_TRUE(Utils::CustomEngineSupported());
}

}  // namespace
}  // namespace lumo
