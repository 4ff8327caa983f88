/*
 * Turns styled runs into positioned lines grouped in pages. LayoutText gives the runs to a Flow,
 * which flattens them into one glyph list so that line breaking can ignore style boundaries, and
 * gets back glyph ranges. Each range is then cut at run boundaries into segments with their own x
 * and width. Page starts follow from how many lines fit the box height, and alignment comes last
 * because it needs the final box size and line widths. The page getters only read that result.
 */
#include "platform/text/text_layout.h"

#include "platform/text/utf8.h"

#include <algorithm>
#include <cmath>

namespace lumo {

namespace {

// Widths are summed from pieces; allow for the rounding of that sum.
constexpr float kWidthSlack = 0.01f;

struct Glyph {
    char32_t cp;
    uint32_t offset;  // byte offset in its run's text
    uint32_t length;  // bytes
    uint32_t run;
};

bool IsSpace(char32_t c) {
    return c == ' ' || c == 0x3000;
}

bool IsCjk(char32_t c) {
    return (c >= 0x2E80 && c <= 0x9FFF) || (c >= 0xAC00 && c <= 0xD7AF) ||
           (c >= 0xF900 && c <= 0xFAFF) || (c >= 0xFE30 && c <= 0xFE4F) ||
           (c >= 0xFF00 && c <= 0xFFEF) || (c >= 0x20000 && c <= 0x3FFFF);
}

// Closing punctuation never starts a line, opening punctuation never ends one.
bool NoLineStart(char32_t c) {
    static constexpr char32_t kChars[] = {
        ')',    ']',    '}',    '!',    ',',    '.',    ':',    ';',    '?',    '%',
        0x00B7, 0x2014, 0x2019, 0x201D, 0x2025, 0x2026, 0x3001, 0x3002, 0x3009, 0x300B,
        0x300D, 0x300F, 0x3011, 0x3015, 0x3017, 0x30FB, 0x30FC, 0xFF01, 0xFF09, 0xFF0C,
        0xFF0E, 0xFF1A, 0xFF1B, 0xFF1F, 0xFF3D, 0xFF5D, 0xFF5E};
    return std::find(std::begin(kChars), std::end(kChars), c) != std::end(kChars);
}

bool NoLineEnd(char32_t c) {
    static constexpr char32_t kChars[] = {'(',    '[',    '{',    0x2018, 0x201C,
                                          0x3008, 0x300A, 0x300C, 0x300E, 0x3010,
                                          0x3014, 0x3016, 0xFF08, 0xFF3B, 0xFF5B};
    return std::find(std::begin(kChars), std::end(kChars), c) != std::end(kChars);
}

// Half-open glyph indexes into Flow's list: end is not included, and begin == end is a blank line.
struct Range {
    size_t begin;
    size_t end;
};

// Holds a view of the runs and references to the style and metrics, so all of them must outlive
// it. There is one glyph per decoded code point, and each remembers its run and byte offset so
// that a glyph range can be mapped back to text.
class Flow {
public:
    Flow(std::span<const TextRun> runs, const TextStyle& style, TextMetrics& metrics)
        : runs_(runs), style_(style), metrics_(metrics) {
        for (size_t r = 0; r < runs.size(); ++r) {
            const std::string& text = runs[r].text;
            for (size_t i = 0; i < text.size();) {
                size_t length;
                char32_t cp = text_detail::DecodeUtf8(text, i, length);
                glyphs_.push_back({cp, static_cast<uint32_t>(i), static_cast<uint32_t>(length),
                                   static_cast<uint32_t>(r)});
                i += length;
            }
        }
    }

    std::vector<Range> BreakLines(float maxWidth) {
        std::vector<Range> lines;
        size_t begin = 0;
        // Runs one step past the last glyph so that a final paragraph without a '\n' is closed
        // too. "a\n" gives two lines: glyph 0, then the empty range {2, 2}. Text without glyphs
        // gives no lines.
        for (size_t i = 0; i <= glyphs_.size(); ++i) {
            if (i == glyphs_.size() || glyphs_[i].cp == '\n') {
                if (i < glyphs_.size() || begin < i) {
                    Paragraph(begin, i, maxWidth, lines);
                } else if (!glyphs_.empty()) {
                    lines.push_back({i, i});  // the empty line after a final break
                }
                begin = i + 1;
            }
        }
        return lines;
    }

    // Width of glyphs [a, b), measured run by run.
    float Measure(size_t a, size_t b) {
        float width = 0;
        ForPieces(a, b, [&](const TextRun& run, std::string_view text) {
            width += metrics_.Width(text, run.bold, style_.size);
        });
        return width;
    }

    // Calls f once for each stretch of [a, b) that lies in one run. Glyphs of a run are contiguous
    // in its text, so the first offset and the end of the last glyph bound the piece. The view
    // passed on points into the run and copies nothing.
    template <class F>
    void ForPieces(size_t a, size_t b, F&& f) {
        while (a < b) {
            size_t e = a;
            while (e < b && glyphs_[e].run == glyphs_[a].run) {
                ++e;
            }
            const TextRun& run = runs_[glyphs_[a].run];
            size_t from = glyphs_[a].offset;
            size_t to = glyphs_[e - 1].offset + glyphs_[e - 1].length;
            f(run, std::string_view(run.text).substr(from, to - from));
            a = e;
        }
    }

private:
    // Reads the glyph before i, so i must be at least 1. The order of the tests matters: 0x3000
    // also falls in the IsCjk range and has to be handled as a space first.
    bool CanBreakBefore(size_t i) const {
        char32_t prev = glyphs_[i - 1].cp;
        char32_t cur = glyphs_[i].cp;
        if (IsSpace(cur)) {
            return false;  // spaces hang at the end of the line they follow
        }
        // Tested before the punctuation rules, so a space permits a break even in front of a
        // closing mark.
        if (IsSpace(prev)) {
            return true;
        }
        if (NoLineStart(cur) || NoLineEnd(prev)) {
            return false;
        }
        // Two neighbours that are both outside the CJK ranges stay together, which keeps a Latin
        // word whole.
        return IsCjk(prev) || IsCjk(cur);
    }

    size_t TrimSpaces(size_t begin, size_t end) const {
        while (end > begin && IsSpace(glyphs_[end - 1].cp)) {
            --end;
        }
        return end;
    }

    // Fills lines greedily and adds at least one, so a blank paragraph still takes up a line.
    // width covers the open line up to lineEnd, without its trailing spaces.
    void Paragraph(size_t begin, size_t end, float maxWidth, std::vector<Range>& lines) {
        if (!style_.wrap || maxWidth <= 0) {
            lines.push_back({begin, TrimSpaces(begin, end)});
            return;
        }
        size_t lineStart = begin;
        size_t lineEnd = begin;
        float width = 0;
        float pending = 0;  // trailing spaces of the line so far: count only if more follows
        bool empty = true;
        for (size_t a = begin; a < end;) {
            // An atom: what lies between two break opportunities, its trailing spaces apart.
            size_t b = a + 1;
            // For "ab cd" the atoms are "ab " and "cd", because the break opportunity comes after
            // the space.
            while (b < end && !CanBreakBefore(b)) {
                ++b;
            }
            size_t c = TrimSpaces(a, b);
            float contentWidth = Measure(a, c);
            float spaceWidth = c < b ? Measure(c, b) : 0;
            // With glyphs 10 wide and a limit of 45, "ab cd" needs 20 + 10 + 20 = 50, so "ab" is
            // closed without its space and "cd" starts the next line. A limit of 50 would hold
            // both.
            if (!empty && width + pending + contentWidth > maxWidth + kWidthSlack) {
                lines.push_back({lineStart, lineEnd});
                lineStart = a;
                width = pending = 0;
                empty = true;
            }
            if (empty && contentWidth > maxWidth + kWidthSlack) {
                // Too wide for any line: cut it between characters.
                size_t s = a;
                // Five glyphs of 10 in a width of 25 are cut 2, 2, 1. The last piece is not pushed
                // but becomes the open line, so following atoms can still join it.
                while (true) {
                    size_t e = s;
                    float w = 0;
                    while (e < c) {
                        float g = Measure(e, e + 1);
                        // The e > s test lets each piece take at least one glyph even when that
                        // glyph alone is too wide; without it the loop would never advance.
                        if (e > s && w + g > maxWidth + kWidthSlack) {
                            break;
                        }
                        w += g;
                        ++e;
                    }
                    if (e == c) {
                        lineStart = s;
                        width = w;
                        break;
                    }
                    lines.push_back({s, e});
                    s = e;
                }
            } else {
                width += pending + contentWidth;
            }
            lineEnd = c;
            pending = spaceWidth;
            empty = false;
            a = b;
        }
        // empty is still true here only when the paragraph has no glyphs, since each atom clears
        // it.
        lines.push_back({lineStart, empty ? lineStart : lineEnd});
    }

    std::span<const TextRun> runs_;
    const TextStyle& style_;
    TextMetrics& metrics_;
    std::vector<Glyph> glyphs_;
};

}  // namespace

std::span<const TextLine> TextLayout::PageLines(int page) const {
    if (page < 1 || page > PageCount()) {
        return {};
    }
    size_t begin = pageStarts_[static_cast<size_t>(page - 1)];
    // A page ends where the next one starts, and the last one ends at the line count.
    size_t end = page < PageCount() ? pageStarts_[static_cast<size_t>(page)] : lines_.size();
    return std::span<const TextLine>(lines_).subspan(begin, end - begin);
}

std::string TextLayout::PageText(int page) const {
    std::string out;
    bool first = true;
    for (const auto& line : PageLines(page)) {
        if (!first) {
            out += '\n';
        }
        first = false;
        for (const auto& segment : line.segments) {
            out += segment.text;
        }
    }
    return out;
}

TextLayout LayoutText(std::span<const TextRun> runs, const TextStyle& style, TextBox box,
                      TextMetrics& metrics) {
    TextLayout layout;
    layout.pixelSize_ = style.size;
    // The floor of one pixel keeps the page division further down from dividing by zero or a
    // negative height.
    layout.lineHeight_ = std::max(1.0f, metrics.LineHeight(style.size) * style.lineSpacing);

    Flow flow(runs, style, metrics);
    float maxLineWidth = 0;
    for (const Range& range : flow.BreakLines(static_cast<float>(box.width))) {
        TextLine line;
        flow.ForPieces(range.begin, range.end, [&](const TextRun& run, std::string_view text) {
            float width = metrics.Width(text, run.bold, style.size);
            // line.width is still the sum of the earlier segments here, which makes it this
            // segment's x; it must be increased only afterwards.
            line.segments.push_back({std::string(text), run.bold, run.color, line.width, width});
            line.width += width;
        });
        maxLineWidth = std::max(maxLineWidth, line.width);
        layout.lines_.push_back(std::move(line));
    }

    const float lineHeight = layout.lineHeight_;
    const size_t lineCount = layout.lines_.size();
    size_t perPage = std::max<size_t>(1, lineCount);
    if (box.height > 0) {
        // A box 90 high with lines of 30 holds 3, and one of 89 holds 2. The small addition keeps
        // a quotient that rounding left just under a whole number from losing a line. At least one
        // line per page is needed for the loops below to advance.
        perPage = std::max<size_t>(
            1,
            static_cast<size_t>(std::floor(static_cast<float>(box.height) / lineHeight + 1e-4f)));
    }
    // Starts at perPage because pageStarts_ already contains 0: seven lines at three per page give
    // 0, 3, 6.
    for (size_t start = perPage; start < lineCount; start += perPage) {
        layout.pageStarts_.push_back(start);
    }
    layout.width_ = box.width > 0 ? box.width : static_cast<int>(std::ceil(maxLineWidth));
    layout.height_ = box.height > 0
                         ? box.height
                         : static_cast<int>(std::ceil(static_cast<float>(lineCount) * lineHeight));

    const auto boxWidth = static_cast<float>(layout.width_);
    const auto boxHeight = static_cast<float>(layout.height_);
    // Each page is aligned by its own line count. A last page with one line of 30 in a box of 90
    // gets top 30 when centred vertically. A block taller than the box gets a negative top for
    // Middle and Bottom.
    for (size_t start = 0; start < lineCount; start += perPage) {
        size_t count = std::min(perPage, lineCount - start);
        float block = static_cast<float>(count) * lineHeight;
        float top = style.vertical == VerticalAlign::Top      ? 0
                    : style.vertical == VerticalAlign::Middle ? (boxHeight - block) / 2
                                                              : boxHeight - block;
        for (size_t i = 0; i < count; ++i) {
            TextLine& line = layout.lines_[start + i];
            line.y = top + static_cast<float>(i) * lineHeight;
            line.x = style.horizontal == HorizontalAlign::Left     ? 0
                     : style.horizontal == HorizontalAlign::Center ? (boxWidth - line.width) / 2
                                                                   : boxWidth - line.width;
        }
    }
    return layout;
}

}  // namespace lumo
