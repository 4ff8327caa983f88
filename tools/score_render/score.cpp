// The score library's entry points: parse a score, frame arithmetic, diagnostics.

#include <cmath>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "score.h"
#include "score_syntax.h"

namespace lumo::score {

// The same message on the same line is kept once, and new errors are dropped when Full() holds.
// Warnings have neither limit.
void Diagnostics::Error(int line, std::string message) {
    for (const Diagnostic& e : errors_) {
        if (e.line == line && e.message == message) {
            return;
        }
    }
    if (!Full()) {
        errors_.push_back(Diagnostic{file_, line, std::move(message)});
    }
}

void Diagnostics::Warning(int line, std::string message) {
    warnings_.push_back(Diagnostic{file_, line, std::move(message)});
}

std::string Diagnostic::Format(std::string_view severity) const {
    std::string out = file;
    if (line > 0) {
        out += ":" + std::to_string(line);
    }
    out += ": ";
    out += severity;
    out += ": ";
    out += message;
    return out;
}

// Rounds from beat zero each time so errors do not add up. At tempo 140 a beat is 20571.43 frames:
// beat 3 lands on 61714, while three rounded beats would give 61713.
int64_t Score::BeatToFrame(double beat) const {
    return std::llround(beat * 60.0 / tempo * kSampleRate);
}

int64_t Score::FrameCount() const {
    return BeatToFrame(length) + std::llround(tail * kSampleRate);
}

ParseResult ParseScore(std::string_view text, std::string_view fileName) {
    Diagnostics diagnostics{std::string(fileName)};
    ScoreSyntax syntax = ReadScoreSyntax(text, &diagnostics);
    // Expansion runs only on syntax that was read without errors.
    if (!diagnostics.HasErrors()) {
        ExpandNotes(&syntax, &diagnostics);
    }
    ParseResult result;
    // Settled before TakeErrors() is called, so it does not depend on what that call leaves
    // behind.
    result.ok = !diagnostics.HasErrors();
    result.errors = diagnostics.TakeErrors();
    result.warnings = diagnostics.TakeWarnings();
    if (result.ok) {
        result.score = std::move(syntax.score);
    }
    return result;
}

ParseResult ParseScoreFile(const std::string& path) {
    std::error_code ec;
    // The error_code overloads keep filesystem failures from throwing. A missing path passes this
    // test and is reported by the open below.
    if (std::filesystem::exists(path, ec) && !std::filesystem::is_regular_file(path, ec)) {
        ParseResult result;
        result.errors.push_back(Diagnostic{path, 0, "not a file"});
        return result;
    }
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        ParseResult result;
        result.errors.push_back(Diagnostic{path, 0, "cannot open the score"});
        return result;
    }
    std::ostringstream text;
    text << in.rdbuf();
    // Tests the input stream, not text: an empty file sets the fail bit on text only and goes on
    // to ParseScore as an empty score.
    if (in.bad()) {
        ParseResult result;
        result.errors.push_back(Diagnostic{path, 0, "cannot read the score"});
        return result;
    }
    return ParseScore(text.str(), path);
}

}  // namespace lumo::score
