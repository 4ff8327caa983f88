/*
 * Checks the parser that turns score text into timed notes, track settings, warnings and errors.
 * One table pairs score bodies with the notes they must expand to, another pairs faulty texts with
 * the line and message they must produce. Separate tests cover header settings, synth voices,
 * comments, frame arithmetic, unreadable files and warnings. Expected line numbers count from the
 * start of the text handed to the parser, so adding a line to a sample shifts them.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "score_render/score.h"

namespace lumo::score {
namespace {

// One expected note: beat, MIDI key, duration in beats, velocity.
struct Expected {
    // Counted from the start of the score, with the offsets of the enclosing plays already added.
    double beat;
    // C4 is key 60, which makes F#3 key 54 and C-1 key 0.
    int key;
    // A drum note written without a duration gets 1 beat.
    double duration;
    // 100 where the line gives no vel.
    int velocity;
};

struct ExpandCase {
    // Becomes the name of the test through the generator at the end of the table, so it must be
    // unique and hold only letters, digits and underscores.
    const char* name;
    const char* body;  // tracks and patterns after a fixed header
    // Compared index by index, so they must stand in the parser's order: by beat, and at equal
    // beats in writing order.
    std::vector<Expected> notes;
};

std::string WithHeader(const std::string& body) {
    return "tempo 120\nlength 64\n" + body;
}

class ScoreExpand : public testing::TestWithParam<ExpandCase> {};

TEST_P(ScoreExpand, GivesTheNotesAtTheirBeats) {
    const ExpandCase& c = GetParam();
    ParseResult parsed = ParseScore(WithHeader(c.body), "case.score");
    ASSERT_TRUE(parsed.ok) << (parsed.errors.empty() ? "" : parsed.errors[0].Format("error"));
    const std::vector<NoteEvent>& notes = parsed.score.notes;
    // Must hold before the loop, which uses one index for both lists.
    ASSERT_EQ(notes.size(), c.notes.size());
    for (size_t i = 0; i < notes.size(); ++i) {
        SCOPED_TRACE("note " + std::to_string(i));
        EXPECT_DOUBLE_EQ(notes[i].beat, c.notes[i].beat);
        EXPECT_EQ(notes[i].key, c.notes[i].key);
        EXPECT_DOUBLE_EQ(notes[i].duration, c.notes[i].duration);
        EXPECT_EQ(notes[i].velocity, c.notes[i].velocity);
    }
}

// In the nested case b is played at 4 and again 2 beats later, a starts at 1 inside it and its
// note at 0.5: 4 + 1 + 0.5 = 5.5, then 7.5. The transposes 2 and 1 add up and lift C4 from 60 to
// 63. Repeats lie one pattern length apart, so length 4 from beat 16 gives 16, 20 and 24, while
// "every 8" replaces that distance. In a chord such as F3:maj+A4 the plus adds a single key to the
// three of the chord.
INSTANTIATE_TEST_SUITE_P(
    Cases, ScoreExpand,
    testing::Values(
        ExpandCase{"OneNote", "track p program 1 {\n  at 3 C4 1\n}\n", {{3, 60, 1, 100}}},
        ExpandCase{
            "NoteNamesAndNumbers",
            "track p program 1 {\n  at 0 F#3 1\n  at 1 Bb2 1\n  at 2 C-1 1\n"
            "  at 3 72 1\n  at 4 c5 1\n}\n",
            {{0, 54, 1, 100}, {1, 46, 1, 100}, {2, 0, 1, 100}, {3, 72, 1, 100}, {4, 72, 1, 100}}},
        ExpandCase{"BeatListAndVelocity",
                   "track p program 1 {\n  at 0,1.5,3 E4 0.5 vel 90\n}\n",
                   {{0, 64, 0.5, 90}, {1.5, 64, 0.5, 90}, {3, 64, 0.5, 90}}},
        ExpandCase{"Fractions",
                   "track p program 1 {\n  at 1/3,2/3 G4 1/3\n}\n",
                   {{1.0 / 3.0, 67, 1.0 / 3.0, 100}, {2.0 / 3.0, 67, 1.0 / 3.0, 100}}},
        ExpandCase{"Chords",
                   "track p program 1 {\n  at 0 C4:maj 2\n  at 2 A3:min7 2\n"
                   "  at 4 F3:maj+A4 2\n  at 6 C4+G4 1\n}\n",
                   {{0, 60, 2, 100},
                    {0, 64, 2, 100},
                    {0, 67, 2, 100},
                    {2, 57, 2, 100},
                    {2, 60, 2, 100},
                    {2, 64, 2, 100},
                    {2, 67, 2, 100},
                    {4, 53, 2, 100},
                    {4, 57, 2, 100},
                    {4, 60, 2, 100},
                    {4, 69, 2, 100},
                    {6, 60, 1, 100},
                    {6, 67, 1, 100}}},
        ExpandCase{"RepeatsEveryPatternLength",
                   "pattern p length 4 {\n  at 0 C4 1\n  at 2 D4 1\n}\n"
                   "track t program 1 {\n  play p at 16 x3\n}\n",
                   {{16, 60, 1, 100},
                    {18, 62, 1, 100},
                    {20, 60, 1, 100},
                    {22, 62, 1, 100},
                    {24, 60, 1, 100},
                    {26, 62, 1, 100}}},
        ExpandCase{"EveryOverridesLength",
                   "pattern p length 4 {\n  at 0 C4 1\n}\n"
                   "track t program 1 {\n  play p x3 every 8\n}\n",
                   {{0, 60, 1, 100}, {8, 60, 1, 100}, {16, 60, 1, 100}}},
        ExpandCase{"Transpose",
                   "pattern p {\n  at 0 C4:maj 1\n}\n"
                   "track t program 1 {\n  play p at 1 transpose -12\n}\n",
                   {{1, 48, 1, 100}, {1, 52, 1, 100}, {1, 55, 1, 100}}},
        ExpandCase{"NestedPatternsAddTheirOffsets",
                   "pattern a {\n  at 0.5 C4 0.5\n}\n"
                   "pattern b length 2 {\n  play a at 1 transpose 2\n}\n"
                   "track t program 1 {\n  play b at 4 x2 transpose 1\n}\n",
                   {{5.5, 63, 0.5, 100}, {7.5, 63, 0.5, 100}}},
        ExpandCase{"DrumNamesAndDefaultLength",
                   "track d drums {\n  at 0,1 kick\n  at 1 \"Closed Hi Hat\" 0.25 vel 60\n"
                   "  at 2 bass_drum_1+crash\n}\n",
                   {{0, 36, 1, 100},
                    {1, 36, 1, 100},
                    {1, 42, 0.25, 60},
                    {2, 36, 1, 100},
                    {2, 49, 1, 100}}},
        ExpandCase{"TracksInterleaveByBeatThenWritingOrder",
                   "track a program 1 {\n  at 2 C4 1\n  at 0 D4 1\n}\n"
                   "track b program 1 {\n  at 0 E4 1\n  at 2 F4 1\n}\n",
                   {{0, 62, 1, 100}, {0, 64, 1, 100}, {2, 60, 1, 100}, {2, 65, 1, 100}}}),
    [](const testing::TestParamInfo<ExpandCase>& info) { return std::string(info.param.name); });

TEST(ScoreParse, HeaderSettings) {
    // The blocks are empty on purpose: a track is kept, with its options, even when it has no
    // notes.
    ParseResult parsed = ParseScore(
        "tempo 130\nlength 48\ntail 0.5\ngain -6\ntrim start -40\n"
        "track p program \"Electric Bass (finger)\" volume 0.5 pan -0.25 {\n}\n"
        "track d drums kit 25 {\n}\n",
        "h.score");
    ASSERT_TRUE(parsed.ok);
    const Score& s = parsed.score;
    EXPECT_EQ(s.tempo, 130);
    EXPECT_EQ(s.length, 48);
    EXPECT_EQ(s.tail, 0.5);
    // A gain and normalizing exclude each other, so writing a gain turns off the default.
    EXPECT_FALSE(s.normalize);
    EXPECT_EQ(s.gainDb, -6);
    EXPECT_TRUE(s.trimStart);
    EXPECT_EQ(s.trimDb, -40);
    // The lines below index both tracks, so the test has to stop here if one is missing.
    ASSERT_EQ(s.tracks.size(), 2u);
    EXPECT_EQ(s.tracks[0].kind, TrackKind::Instrument);
    EXPECT_EQ(s.tracks[0].program, 33);  // GM program 34, 0-based
    EXPECT_EQ(s.tracks[0].volume, 0.5);
    EXPECT_EQ(s.tracks[0].pan, -0.25);
    EXPECT_EQ(s.tracks[1].kind, TrackKind::Drums);
    // The kit number is kept as written, unlike the program number, which is lowered by one.
    EXPECT_EQ(s.tracks[1].kit, 25);
}

TEST(ScoreParse, DefaultsNormalizeToMinusOneDbWithoutTrim) {
    // The text has neither tempo nor length, so this also shows that a score is valid without
    // them.
    ParseResult parsed = ParseScore("track p program 1 {\n  at 0 C4 1\n}\n", "d.score");
    ASSERT_TRUE(parsed.ok);
    EXPECT_TRUE(parsed.score.normalize);
    EXPECT_EQ(parsed.score.peakDb, -1);
    EXPECT_FALSE(parsed.score.trimStart);
}

TEST(ScoreParse, ProgramNamesMatchLooselyAndNumbersAreOneBased) {
    // A name with underscores, one run together with capitals and the number must all find the
    // same program. The number 34 counts from 1 and is stored as 33.
    for (const char* program : {"electric_bass_finger", "ElectricBassFinger", "34"}) {
        ParseResult parsed =
            ParseScore(std::string("track p program ") + program + " {\n}\n", "p.score");
        ASSERT_TRUE(parsed.ok) << program;
        EXPECT_EQ(parsed.score.tracks[0].program, 33) << program;
    }
}

TEST(ScoreParse, SynthVoicesTakeFrequenciesSweepsAndOptions) {
    ParseResult parsed = ParseScore(
        "synth z square attack 0.01 decay 0.2 sustain 0.5 release 0.3 lowpass 400>6000 "
        "glide 0.05 volume 0.7 pan 1 {\n"
        "  at 0 1800hz>600hz 0.5\n  at 1 A4 1\n  at 2 A4>A5 1\n}\n"
        "pattern up {\n  at 0 440hz 1\n}\n"
        "track carrier program 1 {\n}\n"
        "synth s sine {\n  play up at 3 transpose 12\n}\n",
        "s.score");
    ASSERT_TRUE(parsed.ok) << parsed.errors[0].Format("error");
    const Track& z = parsed.score.tracks[0];
    EXPECT_EQ(z.kind, TrackKind::Synth);
    EXPECT_EQ(z.wave, Waveform::Square);
    // The parser must turn the decimal text into the same double as the literal here, so exact
    // equality is right for these settings.
    EXPECT_EQ(z.envelope.attack, 0.01);
    EXPECT_EQ(z.envelope.decay, 0.2);
    EXPECT_EQ(z.envelope.sustain, 0.5);
    EXPECT_EQ(z.envelope.release, 0.3);
    // "400>6000" is split at the '>' into the start and the end of the sweep.
    EXPECT_EQ(z.lowpassStart, 400);
    EXPECT_EQ(z.lowpassEnd, 6000);
    EXPECT_EQ(z.glide, 0.05);
    const std::vector<NoteEvent>& n = parsed.score.notes;
    // The notes lie on beats 0 to 3, which fixes their order and so the indexes used below.
    ASSERT_EQ(n.size(), 4u);
    EXPECT_DOUBLE_EQ(n[0].startHz, 1800);
    EXPECT_DOUBLE_EQ(n[0].endHz, 600);
    EXPECT_DOUBLE_EQ(n[1].startHz, 440);
    // A pitch without '>' gets the same start and end, so the note holds one frequency.
    EXPECT_DOUBLE_EQ(n[1].endHz, 440);
    // A4 is 440 Hz, and A5, an octave higher, is twice that.
    EXPECT_DOUBLE_EQ(n[2].endHz, 880);
    // Patterns take no track index: z is 0, carrier is 1 and s is 2. The empty carrier track is
    // there so that a wrong count would show.
    EXPECT_EQ(n[3].track, 2);
    EXPECT_DOUBLE_EQ(n[3].startHz, 880);  // an octave up
}

TEST(ScoreParse, CommentsStartAtAWordAndSharpsStayNotes) {
    // A # opens a comment only where a word begins. In F#3 it stands inside the word and remains a
    // sharp, while the F#4 after the spaced # must add no second note.
    ParseResult parsed = ParseScore(
        "# a comment line\ntempo 120 # trailing\ntrack p program 1 {   # open\n"
        "  at 0 F#3 1   # F#4 would be a comment here\n}\n",
        "c.score");
    ASSERT_TRUE(parsed.ok);
    ASSERT_EQ(parsed.score.notes.size(), 1u);
    // F#3 is 54; losing the sharp would give 53.
    EXPECT_EQ(parsed.score.notes[0].key, 54);
}

TEST(ScoreParse, FrameArithmetic) {
    Score s;
    s.tempo = 130;
    s.length = 48;
    EXPECT_EQ(s.BeatToFrame(0), 0);
    EXPECT_EQ(s.BeatToFrame(1), 22154);  // 60 / 130 x 48000 = 22153.8
    // The length is converted in one go: 48 x 60 / 130 x 48000 = 1063384.6, rounded to 1063385.
    // Adding up 48 rounded beats of 22154 frames would give 1063392.
    EXPECT_EQ(s.FrameCount(), 1063385);
    s.tail = 0.5;
    // The tail is in seconds and not in beats, so 0.5 adds 24000 frames at 48000 per second,
    // whatever the tempo.
    EXPECT_EQ(s.FrameCount(), 1063385 + 24000);
}

struct ErrorCase {
    const char* name;
    const char* text;
    // 0 stands for an error that belongs to the score as a whole and not to one line.
    int line;
    const char* message;  // a part of the message
};

class ScoreErrors : public testing::TestWithParam<ErrorCase> {};

TEST_P(ScoreErrors, NameTheLine) {
    const ErrorCase& c = GetParam();
    ParseResult parsed = ParseScore(c.text, "bad.score");
    ASSERT_FALSE(parsed.ok);
    ASSERT_FALSE(parsed.errors.empty());
    // Only the first error is compared, as one fault may bring others after it.
    const Diagnostic& e = parsed.errors[0];
    EXPECT_EQ(e.line, c.line) << e.Format("error");
    EXPECT_NE(e.message.find(c.message), std::string::npos) << e.Format("error");
    std::string where = c.line > 0 ? "bad.score:" + std::to_string(c.line) : "bad.score";
    EXPECT_EQ(e.Format("error"), where + ": error: " + e.message);
}

// The line is where the author has to look, which need not be where the parser noticed the fault.
// An unclosed block names its opening line, a circle of patterns the play that closes it, and a
// key out of range the note in the pattern rather than the play that transposed it. G9 is key 127,
// the highest in MIDI, so one semitone up is already too far. A repeat needs 'every' when its
// pattern has no length to space it. At tempo 1 a beat lasts a minute, so 100000 beats are far
// over the limit.
INSTANTIATE_TEST_SUITE_P(
    Cases, ScoreErrors,
    testing::Values(
        ErrorCase{"ZeroTempo", "length 4\ntempo 0\n", 2, "'tempo' must be"},
        ErrorCase{"SettingTwice", "tempo 100\ntempo 120\n", 2, "set twice"},
        ErrorCase{"GainAndNormalize", "gain 0\n\nnormalize -1\n", 3, "exclude each other"},
        ErrorCase{"UnknownStatement", "tempo 120\n\nbpm 120\n", 3, "unknown statement 'bpm'"},
        ErrorCase{"NoteOutsideBlock", "tempo 120\nat 0 C4 1\n", 2, "outside a track"},
        ErrorCase{"UnclosedBlock", "tempo 120\ntrack p program 1 {\n  at 0 C4 1\n", 2,
                  "never closed"},
        ErrorCase{"BlockInBlock", "track p program 1 {\ntrack q program 2 {\n}\n", 2,
                  "inside the block opened at line 1"},
        ErrorCase{"StrayClose", "tempo 120\n}\n", 2, "without an open block"},
        ErrorCase{"HeaderWithoutBrace", "track p program 1\n", 1, "must end with '{'"},
        ErrorCase{"ProgramOutOfRange", "track p program 129 {\n}\n", 1, "1 to 128"},
        ErrorCase{"UnknownProgram", "track p program kazoo {\n}\n", 1, "unknown General MIDI"},
        ErrorCase{"DuplicateTrack", "track p program 1 {\n}\ntrack p drums {\n}\n", 3,
                  "already exists"},
        ErrorCase{"UnknownWave", "synth s wobble {\n}\n", 1, "unknown waveform"},
        ErrorCase{"SynthOptionOnTrack", "track p program 1 attack 0 {\n}\n", 1,
                  "unknown option 'attack'"},
        ErrorCase{"VolumeOutOfRange", "track p program 1 volume 2 {\n}\n", 1, "'volume'"},
        ErrorCase{"UnknownPitch", "track p program 1 {\n  at 0 C4 1\n  at 1 H4 1\n}\n", 3,
                  "unknown pitch 'H4'"},
        ErrorCase{"NegativeBeat", "track p program 1 {\n  at -1 C4 1\n}\n", 2, "a beat"},
        ErrorCase{"ZeroVelocity", "track p program 1 {\n  at 0 C4 1 vel 0\n}\n", 2, "velocity"},
        ErrorCase{"ZeroDuration", "track p program 1 {\n  at 0 C4 0\n}\n", 2, "duration"},
        ErrorCase{"UnknownChord", "track p program 1 {\n  at 0 C4:blue 1\n}\n", 2,
                  "unknown chord 'blue'"},
        ErrorCase{"UnclosedQuote", "track p program \"Flute {\n}\n", 1, "unclosed"},
        ErrorCase{"DrumInInstrumentTrack", "track p program 1 {\n  at 0 kick 1\n}\n", 2,
                  "is a drum"},
        ErrorCase{"MissingDuration", "track p program 1 {\n  at 0 C4\n}\n", 2, "needs a duration"},
        ErrorCase{"FrequencyOnInstrument", "track p program 1 {\n  at 0 440hz 1\n}\n", 2,
                  "need a synth voice"},
        ErrorCase{"SweepOnDrums", "track d drums {\n  at 0 C4>C5 1\n}\n", 2, "need a synth voice"},
        ErrorCase{"DrumInSynth", "synth s sine {\n  at 0 snare 1\n}\n", 2, "is a drum"},
        ErrorCase{"UnknownPattern", "track p program 1 {\n  play verse\n}\n", 2,
                  "no pattern named 'verse'"},
        ErrorCase{"PatternPlaysItself",
                  "pattern a {\n  play b\n}\npattern b {\n  play a\n}\n"
                  "track p program 1 {\n  play a\n}\n",
                  5, "plays itself"},
        ErrorCase{"RepeatWithoutEvery",
                  "pattern a {\n  at 0 C4 1\n}\ntrack p program 1 {\n  play a x4\n}\n", 5,
                  "needs 'every"},
        ErrorCase{"TransposeDrums",
                  "pattern a {\n  at 0 kick\n}\ntrack d drums {\n  play a transpose 2\n}\n", 5,
                  "drum tracks cannot transpose"},
        ErrorCase{"TransposeOutOfRange",
                  "pattern a {\n  at 0 G9 1\n}\ntrack p program 1 {\n  play a transpose 1\n}\n", 2,
                  "leaves MIDI keys"},
        ErrorCase{"BadRepeatCount",
                  "pattern a length 1 {\n}\ntrack p program 1 {\n  play a x0\n}\n", 4,
                  "repeat count"},
        ErrorCase{"TooLong", "tempo 1\nlength 100000\n", 0, "longer than 30 minutes"}),
    [](const testing::TestParamInfo<ErrorCase>& info) { return std::string(info.param.name); });

TEST(ScoreParse, AFaultyPatternNoteNamesItsLineAndThePlayOnce) {
    ParseResult parsed = ParseScore(
        "pattern p length 1 {\n  at 0 kick 1\n}\ntrack t program 1 {\n  play p x8\n}\n", "p.score");
    ASSERT_FALSE(parsed.ok);
    // The drum note is faulty in each of the eight repeats on this instrument track, yet it must
    // be reported once.
    ASSERT_EQ(parsed.errors.size(), 1u);
    EXPECT_EQ(parsed.errors[0].line, 2);
    // A kick is only wrong because of the track that plays the pattern, so the message also has to
    // name the play, while the line is that of the note.
    EXPECT_NE(parsed.errors[0].message.find("played from line 5"), std::string::npos);
}

TEST(ScoreParse, ReportsEveryFaultyLine) {
    ParseResult parsed = ParseScore(
        "tempo fast\ntrack p program 1 {\n  at 0 C4 1 vel 200\n  at x C4 1\n}\nfoo\n", "m.score");
    ASSERT_FALSE(parsed.ok);
    std::vector<int> lines;
    for (const Diagnostic& e : parsed.errors) {
        lines.push_back(e.line);
    }
    EXPECT_EQ(lines, (std::vector<int>{1, 3, 4, 6}));
}

TEST(ScoreParse, AnUnreadableFileIsAnError) {
    struct Case {
        std::string path;
        const char* message;
    };
    // A directory needs its own case and message, because on some platforms opening one for
    // reading succeeds and only the reading fails.
    for (const Case& c : {Case{"/nonexistent/dir/song.score", "cannot open the score"},
                          Case{testing::TempDir(), "not a file"}}) {
        ParseResult parsed = ParseScoreFile(c.path);
        ASSERT_FALSE(parsed.ok) << c.path;
        ASSERT_EQ(parsed.errors.size(), 1u) << c.path;
        // Comparing the whole text also shows that no line number follows the path.
        EXPECT_EQ(parsed.errors[0].Format("error"), c.path + ": error: " + c.message);
    }
}

TEST(ScoreParse, WarnsAboutUnplayedPatternsAndNotesAfterTheEnd) {
    ParseResult parsed = ParseScore(
        "length 4\npattern unused {\n}\ntrack p program 1 {\n  at 1,4,5 C4 1\n}\n", "w.score");
    // Warnings leave the result usable: the parse is still ok, and its error list is not involved.
    ASSERT_TRUE(parsed.ok);
    ASSERT_EQ(parsed.warnings.size(), 2u);
    EXPECT_EQ(parsed.warnings[0].line, 2);
    EXPECT_NE(parsed.warnings[0].message.find("never played"), std::string::npos);
    EXPECT_EQ(parsed.warnings[1].line, 5);  // once for the line, not per note
    EXPECT_NE(parsed.warnings[1].message.find("after the end"), std::string::npos);
}

}  // namespace
}  // namespace lumo::score

