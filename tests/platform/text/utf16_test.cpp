#include "platform/text/utf16.h"

#include <gtest/gtest.h>

namespace lumo {
namespace {

TEST(Utf16, ConvertsBothWaysAndReplacesMalformedInput) {
    struct Case {
        std::string utf8;
        std::u16string utf16;
    };
    const Case cases[] = {
        {"", u""},
        {"system", u"system"},
        {"caf\xc3\xa9", u"caf\u00e9"},                            // two bytes
        {"\xe6\x8c\x89\xe9\x92\xae", u"\u6309\u94ae"},            // three bytes (CJK)
        {"\xf0\x9f\x8e\xb5!", std::u16string(u"\xd83c\xdfb5!")},  // four bytes: a surrogate pair
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Utf8ToUtf16(c.utf8), c.utf16) << c.utf8;
        EXPECT_EQ(Utf16ToUtf8(c.utf16.c_str()), c.utf8) << c.utf8;
    }

    const std::pair<std::string, std::u16string> broken[] = {
        {"a\xff"
         "b",
         u"a\ufffdb"},                                      // not a lead byte
        {"\xc3", u"\ufffd"},                                // cut short at the end
        {"\xc0\xaf", u"\ufffd\ufffd"},                      // overlong '/'
        {"\xed\xa0\x80", u"\ufffd\ufffd\ufffd"},            // a surrogate written as UTF-8
        {"\xf4\x90\x80\x80", u"\ufffd\ufffd\ufffd\ufffd"},  // past U+10FFFF
    };
    for (const auto& [in, out] : broken)
        EXPECT_EQ(Utf8ToUtf16(in), out);

    const char16_t lone[] = {u'x', 0xd800, u'y', 0xdc00, 0};
    EXPECT_EQ(Utf16ToUtf8(lone), "x\xef\xbf\xbdy\xef\xbf\xbd");
    EXPECT_EQ(Utf16ToUtf8(nullptr), "");
}

}  // namespace
}  // namespace lumo
