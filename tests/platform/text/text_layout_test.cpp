/*
 * Checks how runs are broken into lines, placed in a box and split into pages, using made-up
 * character widths so that each expected number can be worked out by hand. Lay parses markup and
 * lays it out with FixedMetrics at size 20; Lines then flattens the pages back into one string per
 * line. No font is opened, so the results do not depend on the machine.
 */
#include "platform/text/text.h"

#include <gtest/gtest.h>

namespace lumo {
namespace {

// ASCII 10 px wide (bold 12), everything else 20 px; lines as tall as the pixel size.
class FixedMetrics : public TextMetrics {
public:
    // Counts characters by their first byte: UTF-8 continuation bytes (10xxxxxx) add nothing, so a
    // three-byte character is 20 wide, not 60. Bold widens ASCII only, and the pixel size plays no
    // part.
    float Width(std::string_view utf8, bool bold, int) override {
        float width = 0;
        for (size_t i = 0; i < utf8.size(); ++i) {
            auto byte = static_cast<unsigned char>(utf8[i]);
            if (byte < 0x80) {
                width += bold ? 12 : 10;
            } else if ((byte & 0xC0) != 0x80) {
                width += 20;
            }
        }
        return width;
    }
    float LineHeight(int pixelSize) override { return static_cast<float>(pixelSize); }
};

// Pages are numbered from 1. Lines of all pages are joined in order, and a blank line comes out as
// an empty string.
std::vector<std::string> Lines(const TextLayout& layout) {
    std::vector<std::string> out;
    for (int page = 1; page <= layout.PageCount(); ++page) {
        for (const auto& line : layout.PageLines(page)) {
            std::string text;
            for (const auto& segment : line.segments) {
                text += segment.text;
            }
            out.push_back(text);
        }
    }
    return out;
}

// Overrides the size of the given style, so each line is 20 high. A width or height of 0 means no
// limit. Runs and metrics end with this call, so the layout must not depend on them afterwards.
TextLayout Lay(std::string_view markup, int width, int height = 0, TextStyle style = {}) {
    FixedMetrics metrics;
    style.size = 20;
    auto runs = ParseRichText(markup);
    return LayoutText(runs, style, {width, height}, metrics);
}

TEST(TextLayout, WrapsLatinAtSpacesAndCjkBetweenCharacters) {
    struct Case {
        const char* markup;
        int width;
        std::vector<std::string> lines;
    };
    // Widths traced: "the quick" is 90 and would be 150 with " brown", so it breaks at 100. "按A键"
    // is 20 + 10 + 20 and just fits 50. In "好极了！" three characters fill 60, but the mark may not
    // start a line, so it takes "了" down with it. A final newline opens one more, empty line.
    const Case cases[] = {
        {"the quick brown fox", 100, {"the quick", "brown fox"}},
        {"aaaaa bbbb", 100, {"aaaaa bbbb"}},             // exactly fits
        {"aaa   bbb", 50, {"aaa", "bbb"}},               // spaces at the break vanish
        {"abcdefghijkl", 50, {"abcde", "fghij", "kl"}},  // no space: cut between letters
        {"a<br>b\n\nc", 100, {"a", "b", "", "c"}},
        {"end\n", 100, {"end", ""}},
        {"让我们做点什么", 60, {"让我们", "做点什", "么"}},
        {"按A键开始", 50, {"按A键", "开始"}},
        // Closing punctuation stays with the character before it.
        {"好极了！这些", 60, {"好极", "了！这", "些"}},
        {"嗯……看起来", 70, {"嗯……", "看起来"}},
        {"Hi 你好", 40, {"Hi", "你好"}},
        {"  indented", 200, {"  indented"}},
        {"", 100, {}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Lines(Lay(c.markup, c.width)), c.lines) << c.markup;
    }
}

TEST(TextLayout, NoWrapBreaksOnlyWhereTold) {
    TextStyle style;
    style.wrap = false;
    auto layout = Lay("the quick brown fox<br>jumps", 50, 0, style);
    EXPECT_EQ(Lines(layout), (std::vector<std::string>{"the quick brown fox", "jumps"}));
    // 19 characters at 10 each: the line may run past the 50 px box and keeps its full width.
    EXPECT_FLOAT_EQ(layout.PageLines(1)[0].width, 190);
}

TEST(TextLayout, SegmentsKeepTheirStyleAcrossALine) {
    auto layout = Lay("<b>bold</b> <color=#FF0000>text</color>", 100);
    ASSERT_EQ(layout.LineCount(), 1);
    const auto& segments = layout.PageLines(1)[0].segments;
    // The space lies outside both tags and so forms a segment of its own. Offsets add up from the
    // left: bold 4 * 12 = 48, the space to 58, then 40 more to 98.
    ASSERT_EQ(segments.size(), 3u);
    EXPECT_EQ(segments[0].text, "bold");
    EXPECT_TRUE(segments[0].bold);
    EXPECT_FLOAT_EQ(segments[0].width, 48);
    EXPECT_EQ(segments[1].text, " ");
    EXPECT_FLOAT_EQ(segments[1].x, 48);
    EXPECT_EQ(segments[2].text, "text");
    EXPECT_FLOAT_EQ(segments[2].x, 58);
    EXPECT_EQ(segments[2].color, (Color{1, 0, 0, 1}));
    EXPECT_FLOAT_EQ(layout.PageLines(1)[0].width, 98);
}

TEST(TextLayout, Alignment) {
    struct Case {
        HorizontalAlign horizontal;
        VerticalAlign vertical;
        float x;
        float y;
    };
    const Case cases[] = {
        {HorizontalAlign::Left, VerticalAlign::Top, 0, 0},
        {HorizontalAlign::Center, VerticalAlign::Middle, 35, 30},
        {HorizontalAlign::Right, VerticalAlign::Bottom, 70, 60},
    };
    for (const auto& c : cases) {
        TextStyle style;
        style.horizontal = c.horizontal;
        style.vertical = c.vertical;
        auto layout = Lay("abc<br>abcdef", 100, 100, style);
        auto lines = layout.PageLines(1);
        ASSERT_EQ(lines.size(), 2u);
        // Each line is aligned by its own width: "abc" is 30 wide, leaving 70, or 35 when centred.
        // Vertically the two lines move as one block of 40, leaving 60, or 30 in the middle.
        EXPECT_FLOAT_EQ(lines[0].x, c.x);
        EXPECT_FLOAT_EQ(lines[0].y, c.y);
        EXPECT_FLOAT_EQ(lines[1].y, c.y + 20);
        EXPECT_EQ(layout.Width(), 100);
        EXPECT_EQ(layout.Height(), 100);
    }
}

TEST(TextLayout, PagesHoldWhatTheBoxHolds) {
    // 60 px wide: three CJK characters a line; 45 px tall: two lines a page.
    auto layout = Lay("我们绝不能用这种方式建造任何东西", 60, 45);
    // 16 characters make five lines of three and one of one; only two whole lines of 20 fit into
    // 45.
    EXPECT_EQ(layout.LineCount(), 6);
    EXPECT_EQ(layout.PageCount(), 3);
    EXPECT_EQ(layout.PageText(1), "我们绝\n不能用");
    EXPECT_EQ(layout.PageText(2), "这种方\n式建造");
    EXPECT_EQ(layout.PageText(3), "任何东\n西");
    // A page number out of range gives no lines rather than an error.
    EXPECT_TRUE(layout.PageLines(4).empty());
    EXPECT_TRUE(layout.PageLines(0).empty());
    EXPECT_FLOAT_EQ(layout.PageLines(2)[0].y, 0);  // every page starts at the top
}

TEST(TextLayout, EmptyAndUnboundedBoxes) {
    auto empty = Lay("", 100, 40);
    // Even a text without lines has one page, so page 1 can be asked for.
    EXPECT_EQ(empty.PageCount(), 1);
    EXPECT_EQ(empty.PageText(1), "");

    auto free = Lay("ab<br>abcd", 0, 0);  // no box: as large as the text, one page
    EXPECT_EQ(free.PageCount(), 1);
    EXPECT_EQ(free.Width(), 40);
    EXPECT_EQ(free.Height(), 40);

    // No whole line fits into 5 px; without a minimum of one per page, the text could never be
    // placed.
    auto tiny = Lay("a<br>b<br>c", 100, 5);  // shorter than a line: one line a page
    EXPECT_EQ(tiny.PageCount(), 3);
}

}  // namespace
}  // namespace lumo
