// Expands patterns, repeats and chords into the flat, beat-ordered note list.

#include <algorithm>
#include <cmath>
#include <set>

#include "score_syntax.h"

namespace lumo::score {
namespace {

constexpr size_t kMaxNotes = 1'000'000;
// Thirty minutes, or 86,400,000 frames at 48 kHz, with the tail counted.
constexpr double kMaxSeconds = 30.0 * 60.0;

// Equal temperament around key 69 at 440 Hz; twelve keys up doubles the frequency, so key 81 gives
// 880.
double KeyToHz(double key) {
    return 440.0 * std::pow(2.0, (key - 69.0) / 12.0);
}

// Walks each track's statements and appends the resulting events to the score inside the given
// syntax. It keeps references to that syntax, which must outlive it, and does not clear existing
// notes, so it is meant for a single Expand() call.
class Expander {
public:
    Expander(ScoreSyntax* syntax, Diagnostics* diagnostics)
        : syntax_(*syntax), score_(syntax->score), diagnostics_(diagnostics) {}

    void Expand() {
        double endBeat = score_.length;
        // Checked before any expansion, so an overlong score fails without building its notes.
        // Exactly 30 minutes is still accepted.
        if (score_.FrameCount() > static_cast<int64_t>(kMaxSeconds * kSampleRate)) {
            Error(0, "the score is longer than 30 minutes");
            return;
        }
        // trackBodies is indexed in step with the tracks, so it needs a body for each one in the
        // same order. The loop stops at the first track that reports an error.
        for (size_t t = 0; t < score_.tracks.size() && !diagnostics_->HasErrors(); ++t) {
            Context context;
            context.track = static_cast<int>(t);
            std::vector<std::string> stack;
            ExpandBody(syntax_.trackBodies[t], context, &stack);
        }
        for (const auto& [name, pattern] : syntax_.patterns) {
            // Only expanded plays count, so a pattern reached solely from another unplayed pattern
            // is reported too.
            if (played_.count(name) == 0) {
                Warning(pattern.line, "pattern '" + name + "' is never played");
            }
        }
        if (diagnostics_->HasErrors()) {
            return;
        }
        // Notes arrive track by track, so they need sorting by beat. The stable sort keeps notes
        // on the same beat in track order, then in the order they were expanded.
        std::stable_sort(score_.notes.begin(), score_.notes.end(),
                         [](const NoteEvent& a, const NoteEvent& b) { return a.beat < b.beat; });
        std::set<int> lateLines;
        for (const NoteEvent& note : score_.notes) {
            // The end is exclusive: with length 4, a note on beat 4 is already late. The insert
            // succeeds once per source line, so a repeated pattern warns once, and because the
            // list is sorted the message names that line's earliest late beat.
            if (note.beat >= endBeat && lateLines.insert(note.line).second) {
                Warning(note.line, "a note at beat " + FormatNumber(note.beat) +
                                       " starts after the end (beat " + FormatNumber(endBeat) +
                                       ") and is not heard");
            }
        }
        if (score_.notes.empty()) {
            Warning(0, "the score has no notes; it renders as silence");
        }
    }

private:
    // What a statement inherits from the plays around it. Each repetition works on its own copy,
    // so changes never leak back to the caller.
    struct Context {
        int track = 0;
        // Absolute beat in the score at which the current body starts.
        double offset = 0.0;
        int transpose = 0;
        int playLine = 0;  // the outermost 'play' line, for messages about pattern notes
    };

    std::string Where(const Context& context) const {
        return context.playLine > 0 ? " (played from line " + std::to_string(context.playLine) + ")"
                                    : "";
    }

    // Calls ExpandPlay, which calls back here for the pattern's body, so nesting depth follows the
    // score. The stack holds the names of the patterns currently open.
    void ExpandBody(const std::vector<Statement>& body, const Context& context,
                    std::vector<std::string>* stack) {
        for (const Statement& statement : body) {
            if (diagnostics_->HasErrors()) {
                return;
            }
            if (const auto* note = std::get_if<NoteStatement>(&statement)) {
                ExpandNote(*note, context);
            } else {
                ExpandPlay(std::get<PlayStatement>(statement), context, stack);
            }
        }
    }

    void ExpandPlay(const PlayStatement& play, const Context& context,
                    std::vector<std::string>* stack) {
        auto found = syntax_.patterns.find(play.pattern);
        if (found == syntax_.patterns.end()) {
            Error(play.line, "no pattern named '" + play.pattern + "'");
            return;
        }
        // Catches indirect loops as well: if A plays B and B plays A, the stack is A, B when A
        // comes up again. Without this the recursion would not end. Playing a pattern twice in a
        // row is fine, since its name is popped in between.
        if (std::find(stack->begin(), stack->end(), play.pattern) != stack->end()) {
            Error(play.line, "pattern '" + play.pattern + "' plays itself");
            return;
        }
        const Pattern& pattern = found->second;
        played_.insert(play.pattern);
        // The spacing written on the play wins over the pattern's own length. With neither, only a
        // single play is possible.
        std::optional<double> every = play.every ? play.every : pattern.length;
        if (play.count > 1 && !every) {
            Error(play.line, "repeating '" + play.pattern +
                                 "' needs 'every <beats>' (or give the pattern a length)");
            return;
        }
        // On a drum track the key selects the sound. Each nested play is tested as well, so the
        // summed transpose stays 0 there.
        if (play.transpose != 0 &&
            score_.tracks[static_cast<size_t>(context.track)].kind == TrackKind::Drums) {
            Error(play.line,
                  "'transpose' would change the drums played; drum tracks cannot "
                  "transpose");
            return;
        }
        stack->push_back(play.pattern);
        for (int i = 0; i < play.count && !diagnostics_->HasErrors(); ++i) {
            Context inner = context;
            // Positions add up through the nesting. With an outer offset of 8, at 2 and every 4,
            // three repeats start at beats 10, 14 and 18. Multiplying by i avoids piling up
            // rounding errors.
            inner.offset = context.offset + play.at + (every ? *every * i : 0.0);
            inner.transpose = context.transpose + play.transpose;
            // Set only at the first level, so deeper plays keep pointing to the line in the track
            // itself.
            if (inner.playLine == 0) {
                inner.playLine = play.line;
            }
            ExpandBody(pattern.body, inner, stack);
        }
        stack->pop_back();
    }

    // Resolves the pitches once, then places them on each beat: three pitches on four beats give
    // twelve events.
    void ExpandNote(const NoteStatement& note, const Context& context) {
        const Track& track = score_.tracks[static_cast<size_t>(context.track)];
        std::string where = Where(context);
        if (!note.duration && track.kind != TrackKind::Drums) {
            Error(note.line, "a note in '" + track.name +
                                 "' needs a duration in beats (only drum hits may leave it out)" +
                                 where);
            return;
        }
        // A drum hit lets its sample ring; one beat is long enough for the kit's samples.
        double duration = note.duration.value_or(1.0);
        std::vector<NoteEvent> events;
        for (const Pitch& pitch : note.pitches) {
            NoteEvent event;
            event.track = context.track;
            event.duration = duration;
            event.velocity = note.velocity;
            event.line = note.line;
            // Nothing has been added to the score yet, so one bad pitch drops the whole statement.
            if (!ResolvePitch(pitch, track, context, note.line, &event)) {
                return;
            }
            events.push_back(event);
        }
        for (double beat : note.beats) {
            // Iterates by value because the beat is set on the copy, leaving the template events
            // untouched for the next beat.
            for (NoteEvent event : events) {
                event.beat = context.offset + beat;
                // Tested before the push, so exactly kMaxNotes notes are allowed and nested
                // repeats cannot grow the list beyond that.
                if (score_.notes.size() >= kMaxNotes) {
                    Error(note.line,
                          "the score expands to more than " + std::to_string(kMaxNotes) + " notes");
                    return;
                }
                score_.notes.push_back(event);
            }
        }
    }

    // Fills startHz and endHz for synth tracks, or key for the others, and returns false once an
    // error has been reported.
    bool ResolvePitch(const Pitch& pitch, const Track& track, const Context& context, int line,
                      NoteEvent* event) {
        std::string where = Where(context);
        if (track.kind == TrackKind::Synth) {
            if (pitch.drumName) {
                Error(line, "'" + pitch.text + "' is a drum; synth voice '" + track.name +
                                "' plays notes and frequencies" + where);
                return false;
            }
            // Transposing by semitones multiplies the frequency: 12 doubles it and -12 halves it.
            // The same factor serves note names and plain frequencies.
            double factor = std::pow(2.0, context.transpose / 12.0);
            // A negative key marks a pitch given in hertz.
            event->startHz = pitch.key >= 0 ? KeyToHz(pitch.key) * factor : pitch.hz * factor;
            // Without a sweep both ends are equal, which is how NoteEvent expresses a steady
            // pitch.
            event->endHz = event->startHz;
            if (pitch.sweep) {
                event->endHz =
                    pitch.endKey >= 0 ? KeyToHz(pitch.endKey) * factor : pitch.endHz * factor;
            }
            // Half the sample rate, the highest frequency 48 kHz audio can represent. Both ends
            // are tested after transposing, since a sweep may cross the limit at either one.
            if (event->startHz > 24000.0 || event->endHz > 24000.0) {
                Error(line, "'" + pitch.text + "' transposed goes above 24000hz" + where);
                return false;
            }
            return true;
        }
        // Must come before the transpose is added below, or a large enough one could turn the
        // negative marker into a key that looks valid.
        if (pitch.key < 0) {
            Error(line, "frequencies like '" + pitch.text + "' need a synth voice; '" + track.name +
                            "' plays General MIDI keys" + where);
            return false;
        }
        if (pitch.sweep) {
            Error(line, "sweeps like '" + pitch.text + "' need a synth voice" + where);
            return false;
        }
        if (track.kind == TrackKind::Instrument && pitch.drumName) {
            Error(line, "'" + pitch.text + "' is a drum, but '" + track.name +
                            "' is an instrument track (use a 'drums' track)" + where);
            return false;
        }
        int key = pitch.key + context.transpose;
        if (key < 0 || key > 127) {
            Error(line, "'" + pitch.text + "' transposed leaves MIDI keys 0..127" + where);
            return false;
        }
        event->key = key;
        return true;
    }

    void Error(int line, std::string message) { diagnostics_->Error(line, std::move(message)); }
    void Warning(int line, std::string message) { diagnostics_->Warning(line, std::move(message)); }

    ScoreSyntax& syntax_;
    Score& score_;
    Diagnostics* diagnostics_;
    // Shared by all tracks, so a pattern used in any one of them counts as played.
    std::set<std::string> played_;
};

}  // namespace

// Works in place on syntax->score. When an error is reported the notes may be partial and
// unsorted, so they are usable only if the diagnostics hold no errors.
void ExpandNotes(ScoreSyntax* syntax, Diagnostics* diagnostics) {
    Expander(syntax, diagnostics).Expand();
}

}  // namespace lumo::score
