#pragma once
// The rich-text markup of the game's labels: <b>...</b>, <color=#RRGGBB>...</color> (or
// #RRGGBBAA), <br> and "\n" for line breaks. Anything else that looks like a tag is shown as
// written; a closing tag with nothing open is dropped.

#include "platform/math/math.h"

#include <string>
#include <string_view>
#include <vector>

namespace lumo {

// A stretch of text in one style. Line breaks are "\n" inside the text.
struct TextRun {
    std::string text;  // UTF-8, valid (malformed bytes become U+FFFD)
    bool bold = false;
    Color color;
    bool operator==(const TextRun&) const = default;
};

// Splits markup into runs of one style each (neighbours with equal style are merged). Tabs
// become spaces, "\r\n" and "\r" become "\n", other control characters are dropped.
std::vector<TextRun> ParseRichText(std::string_view markup, Color baseColor = Color::White());

// The same clean-up for text shown without markup: one run.
std::vector<TextRun> PlainTextRuns(std::string_view text, Color color = Color::White());

}  // namespace lumo
