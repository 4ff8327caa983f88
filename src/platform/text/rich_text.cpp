/*
 * Scans markup from left to right for '<...>' pairs and hands the stretches of text between
 * recognised tags to a RunBuilder, which cleans them and joins neighbours of equal style. The
 * current style is a bold depth plus a stack of colours, both read at the moment text is handed
 * over. Plain text goes through the same builder in a single call, so both entry points clean text
 * alike.
 */
#include "platform/text/rich_text.h"

#include "platform/text/utf8.h"

#include <optional>

namespace lumo {

namespace {

using text_detail::AppendUtf8;
using text_detail::DecodeUtf8;

class RunBuilder {
public:
    void Append(std::string_view text, bool bold, Color color) {
        // Clean as we copy: valid UTF-8 only, line breaks as "\n", no other controls.
        std::string clean;
        for (size_t i = 0; i < text.size();) {
            size_t length;
            char32_t cp = DecodeUtf8(text, i, length);
            if (cp == '\r') {
                clean += '\n';
                // The pair counts as one break: length grows to 2 so the '\n' is skipped and not
                // added a second time.
                if (i + 1 < text.size() && text[i + 1] == '\n') {
                    ++length;
                }
            } else if (cp == '\t') {
                clean += ' ';
            } else if (cp == '\n' || (cp >= 0x20 && cp != 0x7F)) {
                AppendUtf8(clean, cp);
            }
            i += length;
        }
        // Returning here keeps empty runs out of the result, for instance between two adjacent
        // tags.
        if (clean.empty()) {
            return;
        }
        if (runs_.empty() || runs_.back().bold != bold || runs_.back().color != color) {
            runs_.push_back({std::move(clean), bold, color});
        } else {
            runs_.back().text += clean;
        }
    }
    std::vector<TextRun> Take() { return std::move(runs_); }

private:
    std::vector<TextRun> runs_;
};

}  // namespace

std::vector<TextRun> ParseRichText(std::string_view markup, Color baseColor) {
    RunBuilder runs;
    std::vector<Color> colors;
    // A depth, not a flag: in "<b><b>x</b>y</b>" the y is still bold because one level remains
    // open.
    int bold = 0;
    auto color = [&] { return colors.empty() ? baseColor : colors.back(); };

    size_t literalStart = 0;
    size_t pos = 0;
    // Emits the text since the last recognised tag in the style now in force, so each branch must
    // call it before changing bold or colors.
    auto flush = [&](size_t end) {
        runs.Append(markup.substr(literalStart, end - literalStart), bold > 0, color());
    };
    while ((pos = markup.find('<', pos)) != std::string_view::npos) {
        size_t close = markup.find('>', pos);
        if (close == std::string_view::npos) {
            // With no '>' left, no later '<' can form a tag either; the final flush emits the rest
            // as text.
            break;
        }
        std::string_view tag = markup.substr(pos + 1, close - pos - 1);
        bool known = true;
        if (tag == "b") {
            flush(pos);
            ++bold;
        } else if (tag == "/b") {
            flush(pos);
            bold = bold > 0 ? bold - 1 : 0;
        } else if (tag == "br") {
            flush(pos);
            runs.Append("\n", bold > 0, color());
        } else if (tag == "/color") {
            flush(pos);
            if (!colors.empty()) {
                colors.pop_back();
            }
        } else if (tag.substr(0, 6) == "color=" && ParseHexColor(tag.substr(6))) {
            flush(pos);
            colors.push_back(*ParseHexColor(tag.substr(6)));
        } else {
            known = false;
        }
        if (known) {
            literalStart = close + 1;
            pos = close + 1;
        } else {
            // For "<<b>" the first try sees the tag "<b", which is unknown; moving on by one finds
            // "<b>", and the first '<' is flushed as text.
            ++pos;  // shown as written; a '<' inside it may still open a real tag
        }
    }
    flush(markup.size());
    return runs.Take();
}

std::vector<TextRun> PlainTextRuns(std::string_view text, Color color) {
    RunBuilder runs;
    runs.Append(text, false, color);
    return runs.Take();
}

}  // namespace lumo
