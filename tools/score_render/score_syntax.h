#pragma once
// What a score says before expansion: its settings, tracks and patterns as written. The
// reader and the expander share these; users of the library see only score.h.

#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "score.h"

namespace lumo::score {

// Errors and warnings of one score. The same error from one line is kept once (a pattern
// played many times reports its fault once), and only the first kMaxErrors.
class Diagnostics {
public:
    static constexpr size_t kMaxErrors = 25;

    explicit Diagnostics(std::string file) : file_(std::move(file)) {}

    void Error(int line, std::string message);
    void Warning(int line, std::string message);
    bool HasErrors() const { return !errors_.empty(); }
    bool Full() const { return errors_.size() >= kMaxErrors; }
    std::vector<Diagnostic> TakeErrors() { return std::move(errors_); }
    std::vector<Diagnostic> TakeWarnings() { return std::move(warnings_); }

private:
    std::string file_;
    std::vector<Diagnostic> errors_;
    std::vector<Diagnostic> warnings_;
};

// One pitch as written: a key (number or note name), a GM drum name, or a frequency, with an
// optional sweep target for synthesised voices.
struct Pitch {
    bool drumName = false;
    int key = -1;     // -1: a frequency
    double hz = 0.0;  // when key is -1
    bool sweep = false;
    int endKey = -1;
    double endHz = 0.0;
    std::string text;
};

struct NoteStatement {
    std::vector<double> beats;
    std::vector<Pitch> pitches;
    std::optional<double> duration;
    int velocity = 100;
    int line = 0;
};

struct PlayStatement {
    std::string pattern;
    double at = 0.0;
    int count = 1;
    std::optional<double> every;
    int transpose = 0;
    int line = 0;
};

using Statement = std::variant<NoteStatement, PlayStatement>;

struct Pattern {
    std::optional<double> length;
    std::vector<Statement> body;
    int line = 0;
};

struct ScoreSyntax {
    Score score;  // settings and tracks; ExpandNotes fills in the notes
    std::vector<std::vector<Statement>> trackBodies;  // one per track
    std::map<std::string, Pattern> patterns;
};

ScoreSyntax ReadScoreSyntax(std::string_view text, Diagnostics* diagnostics);

// Plays every track's body (patterns, repeats, chords) into score.notes, in beat order.
void ExpandNotes(ScoreSyntax* syntax, Diagnostics* diagnostics);

std::string FormatNumber(double value);

}  // namespace lumo::score
