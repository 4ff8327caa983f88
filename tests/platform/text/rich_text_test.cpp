/*
 * Checks how marked-up text is cut into runs of one weight and colour, and what becomes of unknown
 * tags and dirty input. A table feeds ParseRichText one string per row and compares the outcome
 * with the expected runs, both flattened to text by Describe so that a mismatch is readable. Two
 * more tests cover a caller's base colour and the route that takes tags literally.
 */
#include "platform/text/text.h"

#include <fmt/format.h>
#include <gtest/gtest.h>

namespace lumo {
namespace {

constexpr Color kWhite = Color::White();
constexpr Color kRed{1, 0, 0, 1};
constexpr Color kBlue{0, 0, 1, 1};

// Three decimals hide float noise in the colours: 128/255 prints as 0.502. An empty list gives an
// empty string.
std::string Describe(const std::vector<TextRun>& runs) {
    std::string out;
    for (const auto& run : runs) {
        out += fmt::format("[{0}|{1}|{2:.3f},{3:.3f},{4:.3f},{5:.3f}]", run.text, run.bold,
                           run.color.r, run.color.g, run.color.b, run.color.a);
    }
    return out;
}

TEST(RichText, ParsesTheMarkupSubset) {
    struct Case {
        const char* markup;
        std::vector<TextRun> runs;
    };
    // Tags nest, so an inner </b> leaves the outer bold on, and neighbours of equal style merge:
    // "x" and "y" become one run "xy". Runs without text are dropped. A character cut short gives
    // one replacement per stray byte, so E4 BD yields two.
    const Case cases[] = {
        {"plain", {{"plain", false, kWhite}}},
        {"a<b>b</b>c", {{"a", false, kWhite}, {"b", true, kWhite}, {"c", false, kWhite}}},
        {"<b>x<color=#FF0000>y</color></b>z",
         {{"x", true, kWhite}, {"y", true, kRed}, {"z", false, kWhite}}},
        {"<color=#FF0000>r<color=#0000FF>b</color>r</color>",
         {{"r", false, kRed}, {"b", false, kBlue}, {"r", false, kRed}}},
        {"<color=#ff000080>half</color>", {{"half", false, {1, 0, 0, 128.0f / 255}}}},
        {"<b><b>x</b>y</b>z", {{"xy", true, kWhite}, {"z", false, kWhite}}},
        {"one<br>two\nthree", {{"one\ntwo\nthree", false, kWhite}}},
        {"<b>a<br>b</b>", {{"a\nb", true, kWhite}}},
        // Unknown or malformed tags stay as written; stray closing tags vanish.
        {"<i>it</i>", {{"<i>it</i>", false, kWhite}}},
        {"<color=#XXXXXX>v</color>", {{"<color=#XXXXXX>v", false, kWhite}}},
        {"<color=#12345>v", {{"<color=#12345>v", false, kWhite}}},
        {"</b>x</color>", {{"x", false, kWhite}}},
        {"a < b > c", {{"a < b > c", false, kWhite}}},
        {"<<b>x", {{"<", false, kWhite}, {"x", true, kWhite}}},
        {"x<b>", {{"x", false, kWhite}}},
        {"1 < 2", {{"1 < 2", false, kWhite}}},
        // Clean-up: tabs, carriage returns, controls, broken UTF-8.
        {"tab\there\r\nnext\rlast", {{"tab here\nnext\nlast", false, kWhite}}},
        {"bell\a!", {{"bell!", false, kWhite}}},
        {"bad \xFF byte \xE4\xBD",
         {{"bad \xEF\xBF\xBD byte \xEF\xBF\xBD\xEF\xBF\xBD", false, kWhite}}},
        {"", {}},
        {"<b></b>", {}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Describe(ParseRichText(c.markup)), Describe(c.runs)) << c.markup;
    }
}

TEST(RichText, BaseColourAppliesOutsideTags) {
    Color grey{0.5f, 0.5f, 0.5f, 1};
    auto runs = ParseRichText("a<color=#FF0000>b</color>c", grey);
    ASSERT_EQ(runs.size(), 3u);
    // A closing tag goes back to the caller's colour, not to white.
    EXPECT_EQ(runs[0].color, grey);
    EXPECT_EQ(runs[1].color, kRed);
    EXPECT_EQ(runs[2].color, grey);
}

TEST(RichText, PlainTextKeepsTags) {
    auto runs = PlainTextRuns("<b>not bold</b>\t", kBlue);
    ASSERT_EQ(runs.size(), 1u);
    // The tags survive, but the clean-up still applies: the tab becomes a space.
    EXPECT_EQ(runs[0].text, "<b>not bold</b> ");
    EXPECT_FALSE(runs[0].bold);
    EXPECT_EQ(runs[0].color, kBlue);
}

}  // namespace
}  // namespace lumo
