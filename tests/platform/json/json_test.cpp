/*
 * Feeds literal texts to ParseJson and checks both outcomes: the tree built from a good text, or a
 * false result plus an error message for a bad one.
 */
#include "platform/json/json.h"

#include <gtest/gtest.h>

#include <string>

namespace lumo {
namespace {

TEST(Json, ReadsATreeInFileOrder) {
    // 9007199254740993 is 2^53 + 1, which a double cannot hold, so it would come back changed if
    // integers passed through one. 18446744073709551615 is 2^64 - 1, above the signed 64-bit
    // limit.
    auto v = ParseJson(R"( {"a": [1, -2, 3.5, true, null, "é"], "b": {"c": 9007199254740993},
                           "a": 7, "big": 18446744073709551615} )");
    ASSERT_TRUE(v);
    ASSERT_EQ(v->kind, JsonValue::Kind::Object);
    ASSERT_EQ(v->members.size(), 4u);
    EXPECT_EQ(v->members[0].first, "a");
    const JsonValue& list = v->members[0].second;
    ASSERT_EQ(list.items.size(), 6u);
    EXPECT_TRUE(list.items[1].isInteger);
    EXPECT_EQ(list.items[1].integer, -2);
    EXPECT_FALSE(list.items[2].isInteger);
    EXPECT_DOUBLE_EQ(list.items[2].number, 3.5);
    EXPECT_TRUE(list.items[3].boolean);
    EXPECT_EQ(list.items[4].kind, JsonValue::Kind::Null);
    EXPECT_EQ(list.items[5].text, "é");
    EXPECT_EQ(v->Find("b")->Find("c")->integer, 9007199254740993) << "integers kept exactly";
    EXPECT_EQ(v->Find("a")->integer, 7) << "a later duplicate wins";
    EXPECT_FALSE(v->Find("big")->isInteger) << "beyond 64-bit signed";
    EXPECT_EQ(v->Find("missing"), nullptr);
}

TEST(Json, RefusesWhatIsNotOneJsonText) {
    // Nesting stops at 64 levels: 65 brackets fail, 64 pass below. The explicit length 8 keeps the
    // NUL after the seven visible characters.
    for (std::string bad :
         {std::string("{\"a\":1} x"), std::string("{\"a\":}"), std::string(""),
          std::string("\"\xff\""), std::string("[1,]"), std::string(65, '[') + std::string(65, ']'),
          std::string("{\"a\":1}\0", 8)}) {
        std::string error;
        EXPECT_FALSE(ParseJson(bad, &error)) << bad;
        EXPECT_FALSE(error.empty()) << bad;
    }
    EXPECT_TRUE(ParseJson(std::string(64, '[') + std::string(64, ']')));
}

}  // namespace
}  // namespace lumo
