// Reads a score line by line into its settings, tracks and patterns.

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>
#include <set>
#include <sstream>

#include "gm_names.h"
#include "score_syntax.h"

namespace lumo::score {
namespace {

// Upper limit for the count in 'play <pattern> x<count>'.
constexpr int kMaxRepeats = 10'000;

// One word of a line. The quoted flag is kept because a quoted word such as "drums" or "{" must
// not act as a keyword or a brace.
struct Token {
    std::string text;
    bool quoted = false;
};

// The block being read. For a track, index is its place in both score.tracks and trackBodies; for
// a pattern, the name is the key and index just says whether the header was good (0) or not (-1).
struct Block {
    enum class Kind : int32_t { Track = 0, Pattern = 1 };
    Kind kind = Kind::Track;
    int index = -1;  // the track, or -1 for a block whose header was wrong (its body is dropped)
    std::string pattern;
    int line = 0;
};

// Accepts a finite decimal number or a fraction and nothing after it: "1.5" gives 1.5, "4/3" gives
// 1.333, while "12abc", "1/0" and "inf" give no value.
std::optional<double> ParseNumber(std::string_view text) {
    double value = 0.0;
    const char* begin = text.data();
    const char* end = text.data() + text.size();
    // std::from_chars does not accept a leading plus sign, so it is stepped over.
    if (begin != end && *begin == '+') {
        ++begin;
    }
    auto [ptr, ec] = std::from_chars(begin, end, value);
    if (ec != std::errc() || begin == end || !std::isfinite(value)) {
        return std::nullopt;
    }
    if (ptr == end) {
        return value;
    }
    // A fraction, for triplets: "1/3", "4/3".
    if (*ptr == '/') {
        double denominator = 0.0;
        auto [p2, ec2] = std::from_chars(ptr + 1, end, denominator);
        if (ec2 == std::errc() && p2 == end && denominator != 0.0 && std::isfinite(denominator)) {
            return value / denominator;
        }
    }
    return std::nullopt;
}

// The whole text must be an integer that fits an int. "4.0" fails because the parse stops at the
// dot, and a number too large fails through the error code.
std::optional<int> ParseInteger(std::string_view text) {
    int value = 0;
    const char* begin = text.data();
    const char* end = text.data() + text.size();
    if (begin != end && *begin == '+') {
        ++begin;
    }
    auto [ptr, ec] = std::from_chars(begin, end, value);
    if (ec != std::errc() || ptr != end || begin == end) {
        return std::nullopt;
    }
    return value;
}

// Needs at least one character in front of the unit, so a bare "hz" is not taken for a frequency.
bool EndsWithHz(std::string_view text) {
    if (text.size() < 3) {
        return false;
    }
    std::string tail = NormalizeName(text.substr(text.size() - 2));
    return tail == "hz";
}

// Names exclude ':', '>', ',' and '+' along with blanks. The casts to unsigned char matter because
// the <cctype> functions are undefined for negative char values.
bool ValidName(std::string_view name) {
    if (name.empty() || !(std::isalpha(static_cast<unsigned char>(name[0])) || name[0] == '_')) {
        return false;
    }
    return std::all_of(name.begin(), name.end(), [](char c) {
        return std::isalnum(static_cast<unsigned char>(c)) || c == '_' || c == '-';
    });
}

// Reads a score in a single pass, one line per statement. block_ decides how a line is understood:
// without a block, settings and headers are expected; inside one, notes and plays, which go to the
// body that CurrentBody finds. Faults are reported and reading goes on with the next line, so one
// run can list many of them. Run moves the result out, so a Reader serves for one score.
class Reader {
public:
    explicit Reader(Diagnostics* diagnostics) : diagnostics_(diagnostics) {}

    ScoreSyntax Run(std::string_view text) {
        int lineNumber = 0;
        size_t pos = 0;
        // The loop includes pos == text.size(), so an empty text or one ending in a newline yields
        // a last, empty line. At the final line end is text.size(), which puts pos one past it and
        // stops the loop.
        while (pos <= text.size() && !diagnostics_->Full()) {
            size_t end = text.find('\n', pos);
            if (end == std::string_view::npos) {
                end = text.size();
            }
            ++lineNumber;
            std::string_view line = text.substr(pos, end - pos);
            // Lines may end in CR LF; the CR would otherwise stick to the last word.
            if (!line.empty() && line.back() == '\r') {
                line.remove_suffix(1);
            }
            ParseLine(line, lineNumber);
            pos = end + 1;
        }
        if (block_) {
            Error(block_->line, "'{' is never closed with '}'");
        }
        return std::move(syntax_);
    }

private:
    // Records the fault without stopping anything; the caller decides whether to return.
    void Error(int line, std::string message) { diagnostics_->Error(line, std::move(message)); }

    // Words separated by blanks; "double quotes" keep blanks; '#' starting a word starts a
    // comment (so F#3 stays a note).
    bool Tokenize(std::string_view line, int lineNumber, std::vector<Token>* tokens) {
        size_t i = 0;
        while (i < line.size()) {
            char c = line[i];
            if (c == ' ' || c == '\t') {
                ++i;
                continue;
            }
            if (c == '#') {
                break;
            }
            Token token;
            if (c == '"') {
                // Quotes have no escape: the next '"' closes the word. The scan goes on right
                // behind it, so "a"b makes two words, whereas a quote in the middle of a bare word
                // is an ordinary character.
                size_t close = line.find('"', i + 1);
                if (close == std::string_view::npos) {
                    Error(lineNumber, "unclosed '\"'");
                    return false;
                }
                // Both quotes are left out: for "Grand Piano" at i = 0, close is 12 and the 11
                // characters between them are copied.
                token.text = std::string(line.substr(i + 1, close - i - 1));
                token.quoted = true;
                i = close + 1;
            } else {
                size_t start = i;
                while (i < line.size() && line[i] != ' ' && line[i] != '\t') {
                    ++i;
                }
                token.text = std::string(line.substr(start, i - start));
            }
            tokens->push_back(std::move(token));
        }
        return true;
    }

    // Splits the line and hands it to the parser for its first word. Blank lines, comment lines
    // and lines with an unclosed quote end here, the last having been reported by Tokenize.
    void ParseLine(std::string_view line, int lineNumber) {
        std::vector<Token> tokens;
        if (!Tokenize(line, lineNumber, &tokens) || tokens.empty()) {
            return;
        }
        // A quoted first word is swapped for kEmpty, which matches no keyword, so it ends as an
        // unknown statement. kEmpty is a static object, so the reference stays valid.
        const std::string& word = tokens[0].quoted ? kEmpty : tokens[0].text;
        if (block_) {
            if (word == "}") {
                if (tokens.size() > 1) {
                    Error(lineNumber, "'}' must stand alone on its line");
                }
                // The block closes even if words follow the brace; otherwise the next header would
                // be reported as nested as well.
                block_.reset();
            } else if (word == "at") {
                ParseNote(tokens, lineNumber);
            } else if (word == "play") {
                ParsePlay(tokens, lineNumber);
            } else if (word == "track" || word == "synth" || word == "pattern") {
                // The block stays open, since the missing '}' is a guess. Its opening line is
                // named to help find the place.
                Error(lineNumber, "'" + word + "' inside the block opened at line " +
                                      std::to_string(block_->line) + " (missing '}'?)");
            } else {
                Error(lineNumber,
                      "unknown statement '" + tokens[0].text + "' (expected at, play or })");
            }
            return;
        }
        if (word == "tempo") {
            ParseSetting(tokens, lineNumber, &syntax_.score.tempo, 1.0, 1000.0, "bpm");
        } else if (word == "length") {
            ParseSetting(tokens, lineNumber, &syntax_.score.length, 1.0 / 64.0, 100000.0, "beats");
        } else if (word == "tail") {
            ParseSetting(tokens, lineNumber, &syntax_.score.tail, 0.0, 60.0, "seconds");
        } else if (word == "normalize") {
            if (ParseSetting(tokens, lineNumber, &syntax_.score.peakDb, -60.0, 0.0, "dBFS")) {
                // Keeps the line number rather than a flag, for the conflict check at the end of
                // this method.
                sawNormalize_ = lineNumber;
            }
        } else if (word == "gain") {
            if (ParseSetting(tokens, lineNumber, &syntax_.score.gainDb, -60.0, 24.0, "dB")) {
                sawGain_ = lineNumber;
                // gain replaces normalising: RenderScore then applies gainDb as it stands instead
                // of scaling to peakDb.
                syntax_.score.normalize = false;
            }
        } else if (word == "trim") {
            ParseTrim(tokens, lineNumber);
        } else if (word == "track" || word == "synth") {
            ParseTrackHeader(tokens, lineNumber);
        } else if (word == "pattern") {
            ParsePatternHeader(tokens, lineNumber);
        } else if (word == "at" || word == "play") {
            Error(lineNumber, "'" + word + "' outside a track or pattern block");
        } else if (word == "}") {
            Error(lineNumber, "'}' without an open block");
        } else {
            Error(lineNumber, "unknown statement '" + tokens[0].text + "'");
        }
        if (sawNormalize_ && sawGain_) {
            Error(std::max(sawNormalize_, sawGain_),
                  "'gain' and 'normalize' exclude each other: gain keeps the level as written, "
                  "normalize sets the peak");
            // Clearing one of the two keeps the following lines from reporting the same conflict
            // again.
            sawNormalize_ = 0;
        }
    }

    // Handles a statement of the form '<word> <number>' with both limits allowed. The target is
    // written on success alone, so a faulty line leaves the default in place.
    bool ParseSetting(const std::vector<Token>& tokens, int line, double* value, double low,
                      double high, const char* unit) {
        const std::string& word = tokens[0].text;
        // The word is noted before its value is checked, so a second line counts as a repeat even
        // when the first was faulty.
        if (!seen_.insert(word).second) {
            Error(line, "'" + word + "' is set twice");
            return false;
        }
        if (tokens.size() != 2) {
            Error(line, "'" + word + "' takes one value (" + unit + ")");
            return false;
        }
        auto number = ParseNumber(tokens[1].text);
        if (!number || *number < low || *number > high) {
            Error(line, "'" + word + "' must be a number from " + FormatNumber(low) + " to " +
                            FormatNumber(high) + " " + unit + ", not '" + tokens[1].text + "'");
            return false;
        }
        *value = *number;
        return true;
    }

    // Without a number, 'trim start' keeps the default threshold. A given one is relative to the
    // final peak and lies from -120 up to, but not including, 0 dB.
    void ParseTrim(const std::vector<Token>& tokens, int line) {
        if (tokens.size() < 2 || tokens[1].text != "start" || tokens.size() > 3) {
            Error(line, "expected 'trim start' or 'trim start <dB below the peak>'");
            return;
        }
        if (!seen_.insert("trim").second) {
            Error(line, "'trim' is set twice");
            return;
        }
        syntax_.score.trimStart = true;
        if (tokens.size() == 3) {
            auto db = ParseNumber(tokens[2].text);
            if (!db || *db >= 0.0 || *db < -120.0) {
                Error(line, "the trim threshold must be below 0 dB and at least -120 dB, not '" +
                                tokens[2].text + "'");
                return;
            }
            syntax_.score.trimDb = *db;
        }
    }

    // Copies the word at index into *name if it is a valid name. The 'what' text goes into the
    // messages, so tracks, synths and patterns share this check.
    bool ParseName(const std::vector<Token>& tokens, size_t index, int line, const char* what,
                   std::string* name) {
        if (tokens.size() <= index) {
            Error(line, std::string("missing ") + what + " name");
            return false;
        }
        if (!ValidName(tokens[index].text)) {
            Error(line, std::string("bad ") + what + " name '" + tokens[index].text +
                            "' (letters, digits, '_' and '-', not starting with a digit or '-')");
            return false;
        }
        *name = tokens[index].text;
        return true;
    }

    // The header of a block ends in '{'. A header with a fault still opens its block, so its
    // notes and '}' do not cause a second wave of errors.
    bool TakeOpenBrace(std::vector<Token>* tokens, int line) {
        // A quoted "{" is an ordinary word and does not open a block.
        if (tokens->empty() || tokens->back().quoted || tokens->back().text != "{") {
            Error(line, "a block header must end with '{'");
            return false;
        }
        // With the brace gone, the header parsers can treat the token count as the number of
        // words. The keyword at index 0 remains, since it is not itself a brace.
        tokens->pop_back();
        return true;
    }

    // Reads 'track' and 'synth' headers. The tokens come by value because TakeOpenBrace removes
    // the last one. The track is built locally and joins the score once the whole header has been
    // accepted.
    void ParseTrackHeader(std::vector<Token> tokens, int line) {
        bool braced = TakeOpenBrace(&tokens, line);
        // The block opens with index -1 before the checks, so an early return below leaves it open
        // but without a body. The last step of a good header sets the real index.
        block_ = Block{Block::Kind::Track, -1, {}, line};
        if (!braced) {
            // Without a brace no block is taken to be open, so a later '}' is not expected for
            // this header.
            block_.reset();
            return;
        }
        Track track;
        track.line = line;
        bool synth = tokens[0].text == "synth";
        if (!ParseName(tokens, 1, line, synth ? "synth" : "track", &track.name)) {
            return;
        }
        // Tracks and synths share one set of names, as both live in score.tracks.
        if (std::any_of(syntax_.score.tracks.begin(), syntax_.score.tracks.end(),
                        [&](const Track& t) { return t.name == track.name; })) {
            Error(line, "a track named '" + track.name + "' already exists");
            return;
        }
        // From here i points at the next unread word: first the sound source, then the option
        // pairs.
        size_t i = 2;
        if (synth) {
            track.kind = TrackKind::Synth;
            if (tokens.size() <= i) {
                Error(line, "missing waveform (sine, square, saw, triangle or noise)");
                return;
            }
            static const std::map<std::string, Waveform> kWaves = {
                {"sine", Waveform::Sine},   {"square", Waveform::Square},
                {"saw", Waveform::Saw},     {"triangle", Waveform::Triangle},
                {"noise", Waveform::Noise},
            };
            auto wave = kWaves.find(tokens[i].text);
            if (wave == kWaves.end()) {
                Error(line, "unknown waveform '" + tokens[i].text +
                                "' (sine, square, saw, triangle or noise)");
                return;
            }
            track.wave = wave->second;
            ++i;
        } else {
            if (tokens.size() <= i) {
                Error(line, "expected 'program <number or name>' or 'drums'");
                return;
            }
            if (tokens[i].text == "drums" && !tokens[i].quoted) {
                track.kind = TrackKind::Drums;
                ++i;
            } else if (tokens[i].text == "program" && !tokens[i].quoted) {
                if (tokens.size() <= i + 1) {
                    Error(line, "missing General MIDI program after 'program'");
                    return;
                }
                const Token& program = tokens[i + 1];
                // A quoted program is looked up by name even if it consists of digits; a bare word
                // is tried as a number first.
                auto number = program.quoted ? std::nullopt : ParseInteger(program.text);
                if (number) {
                    if (*number < 1 || *number > 128) {
                        Error(line,
                              "General MIDI programs are numbered 1 to 128, not " + program.text);
                        return;
                    }
                    // Scores count programs from 1, MIDI from 0: 'program 25' is stored as 24.
                    track.program = *number - 1;
                } else {
                    track.program = FindProgram(program.text);
                    if (track.program < 0) {
                        Error(line, "unknown General MIDI program '" + program.text + "'");
                        return;
                    }
                }
                // Skips the keyword and its value; 'drums' above takes up a single word.
                i += 2;
            } else {
                Error(line, "expected 'program <number or name>' or 'drums', not '" +
                                tokens[i].text + "'");
                return;
            }
        }
        std::set<std::string> given;
        // Options come in pairs, as in 'volume 0.5 pan -0.2', so i moves by two and a key at the
        // end without a value is a fault.
        for (; i < tokens.size(); i += 2) {
            const std::string& key = tokens[i].text;
            if (tokens.size() <= i + 1) {
                Error(line, "'" + key + "' needs a value");
                return;
            }
            const std::string& text = tokens[i + 1].text;
            if (!given.insert(key).second) {
                Error(line, "'" + key + "' is given twice");
                return;
            }
            if (!ParseTrackOption(&track, key, text, line)) {
                return;
            }
        }
        // The index is the size before the push. tracks and trackBodies must grow together,
        // because CurrentBody uses this index for the bodies.
        block_->index = static_cast<int>(syntax_.score.tracks.size());
        syntax_.score.tracks.push_back(std::move(track));
        syntax_.trackBodies.emplace_back();
    }

    // Stores one option in the track, or reports the fault and returns false, which drops the
    // whole track. volume and pan suit every kind, kit needs a drum track and the rest need a
    // synth.
    bool ParseTrackOption(Track* track, const std::string& key, const std::string& text, int line) {
        // Parses text and checks it against limits that are themselves allowed; *out changes on
        // success alone.
        auto ranged = [&](double* out, double low, double high, const char* unit) {
            auto number = ParseNumber(text);
            if (!number || *number < low || *number > high) {
                Error(line, "'" + key + "' must be from " + FormatNumber(low) + " to " +
                                FormatNumber(high) + unit + ", not '" + text + "'");
                return false;
            }
            *out = *number;
            return true;
        };
        if (key == "volume") {
            return ranged(&track->volume, 0.0, 1.0, "");
        }
        if (key == "pan") {
            return ranged(&track->pan, -1.0, 1.0, "");
        }
        if (key == "kit" && track->kind == TrackKind::Drums) {
            auto kit = ParseInteger(text);
            if (!kit || *kit < 0 || *kit > 127) {
                Error(line, "'kit' is a drum kit preset from 0 to 127, not '" + text + "'");
                return false;
            }
            track->kit = *kit;
            return true;
        }
        if (track->kind == TrackKind::Synth) {
            Envelope& env = track->envelope;
            if (key == "attack") {
                return ranged(&env.attack, 0.0, 10.0, " seconds");
            }
            if (key == "decay") {
                return ranged(&env.decay, 0.0, 10.0, " seconds");
            }
            if (key == "sustain") {
                return ranged(&env.sustain, 0.0, 1.0, "");
            }
            if (key == "release") {
                return ranged(&env.release, 0.0, 10.0, " seconds");
            }
            if (key == "glide") {
                return ranged(&track->glide, 0.0, 60.0, " seconds");
            }
            if (key == "lowpass") {
                // One cutoff or a sweep: "800" gives 800 for both start and end, "400>6000" gives
                // 400 and 6000. Without an arrow, substr takes the whole text.
                size_t arrow = text.find('>');
                std::string from = text.substr(0, arrow);
                std::string to = arrow == std::string::npos ? from : text.substr(arrow + 1);
                auto a = ParseNumber(from);
                auto b = ParseNumber(to);
                if (!a || !b || *a < 20.0 || *b < 20.0 || *a > 20000.0 || *b > 20000.0) {
                    Error(line,
                          "'lowpass' is a cutoff in Hz from 20 to 20000, or a sweep "
                          "like 400>6000, not '" +
                              text + "'");
                    return false;
                }
                track->lowpassStart = *a;
                track->lowpassEnd = *b;
                return true;
            }
        }
        // Options that belong to another kind of track also end here, for example 'attack' on a
        // drum track.
        Error(line, "unknown option '" + key + "' for a " +
                        (track->kind == TrackKind::Synth   ? std::string("synth voice")
                         : track->kind == TrackKind::Drums ? std::string("drum track")
                                                           : std::string("track")));
        return false;
    }

    // Works like ParseTrackHeader: the block opens first with index -1 and gains a body once the
    // header is accepted, so a faulty pattern is not stored.
    void ParsePatternHeader(std::vector<Token> tokens, int line) {
        bool braced = TakeOpenBrace(&tokens, line);
        block_ = Block{Block::Kind::Pattern, -1, {}, line};
        if (!braced) {
            block_.reset();
            return;
        }
        std::string name;
        if (!ParseName(tokens, 1, line, "pattern", &name)) {
            return;
        }
        if (syntax_.patterns.count(name) != 0) {
            Error(line, "a pattern named '" + name + "' already exists");
            return;
        }
        Pattern pattern;
        pattern.line = line;
        // After the brace is removed, a header has four words with a length and two without. In
        // the second case the pattern keeps its default length.
        if (tokens.size() == 4 && tokens[2].text == "length") {
            auto length = ParseNumber(tokens[3].text);
            if (!length || *length <= 0.0) {
                Error(line, "a pattern length is a number of beats above 0, not '" +
                                tokens[3].text + "'");
                return;
            }
            pattern.length = *length;
        } else if (tokens.size() != 2) {
            Error(line, "expected 'pattern <name> {' or 'pattern <name> length <beats> {'");
            return;
        }
        syntax_.patterns[name] = std::move(pattern);
        block_->pattern = name;
        // A pattern is found by name, so 0 has no meaning as a position; it marks the body as
        // usable for CurrentBody.
        block_->index = 0;
    }

    // Finds where the statements of the open block go, or null if its header was faulty. The
    // pointer is fetched again for each statement because trackBodies may move its elements when
    // it grows.
    std::vector<Statement>* CurrentBody() {
        if (!block_ || block_->index < 0) {
            return nullptr;
        }
        if (block_->kind == Block::Kind::Pattern) {
            return &syntax_.patterns[block_->pattern].body;
        }
        return &syntax_.trackBodies[static_cast<size_t>(block_->index)];
    }

    // ----- statements -----

    bool ParseSimplePitch(std::string_view text, int line, Pitch* pitch, bool* isDrumName) {
        *isDrumName = false;
        // The order of attempts settles what a word means: a bare integer is a MIDI key, so 440 is
        // out of range and the frequency has to be written 440hz. Note names, frequencies and drum
        // names follow.
        if (auto number = ParseInteger(text)) {
            if (*number < 0 || *number > 127) {
                Error(line, "MIDI keys run from 0 to 127, not " + std::string(text));
                return false;
            }
            pitch->key = *number;
            return true;
        }
        int key = 0;
        if (ParseNoteName(text, &key)) {
            pitch->key = key;
            return true;
        }
        if (EndsWithHz(text)) {
            auto hz = ParseNumber(text.substr(0, text.size() - 2));
            if (!hz || *hz < 1.0 || *hz > 24000.0) {
                Error(line,
                      "a frequency runs from 1hz to 24000hz, not '" + std::string(text) + "'");
                return false;
            }
            // A key of -1 marks a pitch given as a frequency; ParsePitchItem relies on it to
            // refuse chords on one.
            pitch->key = -1;
            pitch->hz = *hz;
            return true;
        }
        // Drum names come last, so a word that also reads as a note is taken as the note. A
        // negative result means the name is unknown.
        int drum = FindDrum(text);
        if (drum >= 0) {
            pitch->key = drum;
            *isDrumName = true;
            return true;
        }
        Error(line, "unknown pitch '" + std::string(text) +
                        "' (a note like C4 or F#3, a MIDI key, a frequency like 440hz or a "
                        "drum name)");
        return false;
    }

    // One '+'-separated item: a pitch, a chord "C4:maj" or a sweep "C6>C5".
    bool ParsePitchItem(std::string_view text, int line, std::vector<Pitch>* out) {
        size_t colon = text.find(':');
        // A colon makes the item a chord, and everything behind it is the quality, so a '>' there
        // is not read as a sweep.
        if (colon != std::string_view::npos) {
            Pitch root;
            bool drum = false;
            if (!ParseSimplePitch(text.substr(0, colon), line, &root, &drum)) {
                return false;
            }
            std::string_view quality = text.substr(colon + 1);
            auto intervals = FindChord(quality);
            if (drum || root.key < 0) {
                Error(line, "a chord is built on a note, not '" + std::string(text) + "'");
                return false;
            }
            if (intervals.empty()) {
                Error(line, "unknown chord '" + std::string(quality) +
                                "' (maj, min, m, dim, aug, sus2, sus4, 5, 6, min6, 7, maj7, "
                                "min7, m7, dim7, add9)");
                return false;
            }
            for (int interval : intervals) {
                Pitch note = root;
                // Each interval counts semitones from the root: root key 60 with interval 7 gives
                // key 67. Every note of the chord keeps the full text as written.
                note.key = root.key + interval;
                note.text = std::string(text);
                // Earlier notes of the chord may already be in *out. That does no harm, since
                // ParseNote discards the whole statement on failure.
                if (note.key > 127) {
                    Error(line, "chord '" + std::string(text) + "' goes above MIDI key 127");
                    return false;
                }
                out->push_back(note);
            }
            return true;
        }
        Pitch pitch;
        pitch.text = std::string(text);
        size_t arrow = text.find('>');
        bool drum = false;
        if (!ParseSimplePitch(text.substr(0, arrow), line, &pitch, &drum)) {
            return false;
        }
        pitch.drumName = drum;
        // "C6>C5" is split at the arrow and both sides are parsed alike. An arrow with nothing
        // behind it fails as an unknown pitch.
        if (arrow != std::string_view::npos) {
            Pitch end;
            bool endDrum = false;
            if (!ParseSimplePitch(text.substr(arrow + 1), line, &end, &endDrum)) {
                return false;
            }
            if (drum || endDrum) {
                Error(line, "a sweep runs between notes or frequencies, not drums");
                return false;
            }
            pitch.sweep = true;
            // Key and frequency are both copied, so the two ends may be of different kinds, as in
            // C6>440hz; the end then has key -1 and its value in endHz.
            pitch.endKey = end.key;
            pitch.endHz = end.hz;
        }
        out->push_back(pitch);
        return true;
    }

    // Reads 'at' with its beats, pitches, optional duration and optional velocity. The line is
    // checked in full even when body is null, so faults inside a block with a bad header are still
    // reported.
    void ParseNote(const std::vector<Token>& tokens, int line) {
        std::vector<Statement>* body = CurrentBody();
        NoteStatement note;
        note.line = line;
        if (tokens.size() < 3) {
            Error(line, "expected 'at <beats> <pitch> [<duration>] [vel <1..127>]'");
            return;
        }
        std::string_view beats = tokens[1].text;
        size_t start = 0;
        // Takes "0,1.5,3" as three beats. The test is <= so that a comma at the end leaves an
        // empty item, which ParseNumber refuses, instead of being ignored.
        while (start <= beats.size()) {
            size_t comma = beats.find(',', start);
            if (comma == std::string_view::npos) {
                comma = beats.size();
            }
            std::string_view item = beats.substr(start, comma - start);
            auto beat = ParseNumber(item);
            if (!beat || *beat < 0.0) {
                Error(line, "a beat is a number from 0 up, not '" + std::string(item) + "'");
                return;
            }
            note.beats.push_back(*beat);
            start = comma + 1;
        }
        std::string_view pitches = tokens[2].text;
        start = 0;
        // The same scan with '+' between items, so C4:maj+440hz is a chord and a frequency, and
        // "C4+" is a fault.
        while (start <= pitches.size()) {
            size_t plus = pitches.find('+', start);
            if (plus == std::string_view::npos) {
                plus = pitches.size();
            }
            if (!ParsePitchItem(pitches.substr(start, plus - start), line, &note.pitches)) {
                return;
            }
            start = plus + 1;
        }
        size_t i = 3;
        // The word after the pitches is a duration unless it is 'vel', so the duration can be left
        // out while a velocity is given.
        if (i < tokens.size() && tokens[i].text != "vel") {
            auto duration = ParseNumber(tokens[i].text);
            if (!duration || *duration <= 0.0 || *duration > 100000.0) {
                Error(line,
                      "a duration is a number of beats above 0, not '" + tokens[i].text + "'");
                return;
            }
            note.duration = *duration;
            ++i;
        }
        if (i < tokens.size()) {
            // 'vel' and its value must be the last two words: in 'at 0 C4 vel 90', i is 3 and
            // there are 5 words; with a duration, 4 and 6.
            if (tokens[i].text != "vel" || i + 2 != tokens.size()) {
                Error(line, "expected 'vel <1..127>' at the end of the note, not '" +
                                tokens[i].text + "'");
                return;
            }
            auto velocity = ParseInteger(tokens[i + 1].text);
            if (!velocity || *velocity < 1 || *velocity > 127) {
                Error(line, "a velocity runs from 1 to 127, not '" + tokens[i + 1].text + "'");
                return;
            }
            note.velocity = *velocity;
        }
        if (body) {
            body->push_back(std::move(note));
        }
    }

    // Reads 'play' and its options, which may come in any order. The pattern name is stored as
    // text without a lookup, so an unknown pattern is not reported here.
    void ParsePlay(const std::vector<Token>& tokens, int line) {
        std::vector<Statement>* body = CurrentBody();
        PlayStatement play;
        play.line = line;
        if (tokens.size() < 2) {
            Error(line,
                  "expected 'play <pattern> [at <beat>] [x<count>] [every <beats>] "
                  "[transpose <semitones>]'");
            return;
        }
        play.pattern = tokens[1].text;
        for (size_t i = 2; i < tokens.size(); ++i) {
            const std::string& word = tokens[i].text;
            // The count is joined to its letter, as in x4, and so takes one word where the other
            // options take two.
            if (word.size() > 1 && word[0] == 'x') {
                auto count = ParseInteger(std::string_view(word).substr(1));
                if (!count || *count < 1 || *count > kMaxRepeats) {
                    Error(line, "a repeat count runs from x1 to x" + std::to_string(kMaxRepeats) +
                                    ", not '" + word + "'");
                    return;
                }
                play.count = *count;
                continue;
            }
            if (i + 1 >= tokens.size()) {
                Error(line, "'" + word + "' needs a value");
                return;
            }
            // Moves i on to the value, so the loop's own step then lands on the next option.
            const std::string& value = tokens[++i].text;
            // 'at' may be 0, but a spacing of 0 is refused. play.every is filled just when the
            // word is given, which keeps "not given" distinct from a number.
            if (word == "at" || word == "every") {
                auto beat = ParseNumber(value);
                if (!beat || *beat < 0.0 || (word == "every" && *beat == 0.0)) {
                    Error(line, "'" + word + "' takes a number of beats" +
                                    (word == "every" ? " above 0" : " from 0 up") + ", not '" +
                                    value + "'");
                    return;
                }
                (word == "at" ? play.at : play.every.emplace()) = *beat;
            } else if (word == "transpose") {
                // Whole semitones from -127 to 127, the widest shift that can still keep a key
                // within the MIDI range.
                auto semitones = ParseInteger(value);
                if (!semitones || *semitones < -127 || *semitones > 127) {
                    Error(line, "'transpose' takes whole semitones, not '" + value + "'");
                    return;
                }
                play.transpose = *semitones;
            } else {
                Error(line, "unknown word '" + word +
                                "' in 'play' (at, x<count>, every, "
                                "transpose)");
                return;
            }
        }
        // A faulty header leaves no body, and the checked statement is dropped.
        if (body) {
            body->push_back(std::move(play));
        }
    }

    static inline const std::string kEmpty;

    Diagnostics* diagnostics_;
    ScoreSyntax syntax_;
    // Settings met so far, by first word; a second 'tempo' or 'trim' is caught here.
    std::set<std::string> seen_;
    // Line numbers of accepted normalize and gain statements. Lines count from 1, so 0 means there
    // is none.
    int sawNormalize_ = 0;
    int sawGain_ = 0;
    // Empty between blocks. Blocks do not nest, so one is enough.
    std::optional<Block> block_;
};

}  // namespace

std::string FormatNumber(double value) {
    std::ostringstream out;
    out << value;
    return out.str();
}

// A new Reader for each call means no state carries over between scores. The result comes back
// even when faults were found, holding whatever could be read, so the caller has to look at the
// diagnostics too.
ScoreSyntax ReadScoreSyntax(std::string_view text, Diagnostics* diagnostics) {
    return Reader(diagnostics).Run(text);
}

}  // namespace lumo::score
