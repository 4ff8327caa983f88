#pragma once
// What a results scene decides, apart from how it draws: the presentation of the verdict, the
// flavour line, the best verdict and demo-end check when it opens, which board page the
// continue press leads to and what the board shows. Each step reads and updates
// JudgementScript's run state and the live save record, exactly as the scene's sequence needs.

#include "progress/progress_keys.h"
#include "progress/verdict.h"

#include <cstdint>
#include <string>
#include <string_view>

namespace lumo {
class Prefs;
}

namespace lumo::results {

// The continue prompt under the verdict and on the board.
inline constexpr std::string_view kContinuePrompt = "点击屏幕继续游戏";

// The sequence's waits, in seconds.
inline constexpr float kMusicFadeIn = 1.0f;    // camera and music fade in together
inline constexpr float kBeforeFlavour = 2.5f;  // then the flavour line and `sound`
inline constexpr float kBeforeSticker = 2.5f;  // then the verdict sound and the sticker
inline constexpr float kBoardPrompt = 1.5f;    // board entered until its prompt
inline constexpr float kBeforeFadeOut = 0.5f;  // everything hidden until the fade-out
inline constexpr float kMusicFadeOut = 1.0f;   // then the stage select

// Indices into the scene's arrays: judgements[4], outcomes[3], stickers[5], sounds[3].
struct VerdictPresentation {
    Verdict shownAs = Verdict::TryAgain;  // a verdict outside the enumeration shows as TryAgain
    int judgementIndex = 0;
    int outcomeIndex = 0;
    int stickerIndex = 0;
    int soundIndex = 0;
    float promptDelay = 2.8f;  // seconds from the sticker to the continue prompt
};

// Logs "Unknown verdict: <value>" for a value outside the enumeration.
VerdictPresentation PresentationFor(Verdict verdict);

// The line to show: JudgementScript::snark when set, else the verdict's own. Clears snark
// either way, so a remark shows once.
std::string TakeFlavourLine(std::string_view verdictLine);

struct ResultsOpening {
    Verdict best = Verdict::TryAgain;  // the saved best before this visit
    bool highScore = false;            // this visit improved it (and saved the new verdict)
    bool showDemoEnd = false;          // this visit completed the demo for the first time
};

// When the results scene of `stage` starts: compares JudgementScript::verdict with the saved
// best (sets highScore and saves a better verdict), and marks the demo complete the first time
// all three stages have a passing best. A changed record is written to disk at once.
ResultsOpening OpenResults(Prefs& prefs, Stage stage);

enum class BoardPanel : int32_t {
    None = 0,     // leave at once (the scene plays `sound`)
    Results = 1,  // the run's totals: a run was completed
    Message = 2,  // the demo-end message
};

// On the first continue press. A completed run (the last stage was Veze vov Evode and passed)
// also records fullResults and raises demoBest in the save record, written to disk at once.
BoardPanel ChooseBoard(bool showDemoEnd);

struct BoardContents {
    std::string judgementsText;  // labels, one per line
    std::string resultsText;     // totals, one per line
    int overallSticker = 0;      // index into stickers[5], for the run's minVerdict
};

// The board's texts. With fullResults in the save record: perfects, hits, almosts and misses;
// otherwise the first label line is dropped and perfects and hits are shown as one sum. A
// minVerdict below Cool or outside the enumeration logs "Invalid minVerdict: <value>" and
// shows sticker 0.
BoardContents FillBoard(std::string_view judgementsText);

// Music volume while fading in over `duration` (elapsed / duration) and out over 1 s,
// clamped to 0..1; a fade is over once the ratio has passed 1.
float MusicFadeInVolume(double elapsed, double duration);
float MusicFadeOutVolume(double elapsed);

}  // namespace lumo::results
