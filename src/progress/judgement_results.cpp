/*
 * Decides what the results screen shows and saves what the run has earned. The run's counts and
 * verdicts are static state in JudgementScript, and the save record is a pointer in
 * SaveDataManager that may be null, in which case the record steps are skipped. ChooseBoard can
 * set the fullResults flag that FillBoard reads, so it has to run first for a newly earned
 * breakdown to appear.
 */
#include "progress/judgement_results.h"

#include "platform/log/log.h"
#include "progress/judgement_script.h"
#include "progress/save_data_manager.h"

#include <fmt/format.h>

#include <algorithm>

namespace lumo::results {

// Perfect and PurePerfect differ, apart from the verdict itself, only in the fourth entry. A value
// outside the enumerators is logged and gets the same row as TryAgain.
VerdictPresentation PresentationFor(Verdict verdict) {
    switch (verdict) {
        case Verdict::TryAgain:
            return {Verdict::TryAgain, 0, 0, 0, 0, 2.8f};
        case Verdict::Cool:
            return {Verdict::Cool, 1, 1, 1, 1, 2.33f};
        case Verdict::Amazing:
            return {Verdict::Amazing, 2, 2, 2, 2, 1.74f};
        case Verdict::Perfect:
            return {Verdict::Perfect, 3, 2, 3, 2, 1.74f};
        case Verdict::PurePerfect:
            return {Verdict::PurePerfect, 3, 2, 4, 2, 1.74f};
    }
    log::Error("Unknown verdict: {0}", VerdictName(verdict));
    return {Verdict::TryAgain, 0, 0, 0, 0, 2.8f};
}

std::string TakeFlavourLine(std::string_view verdictLine) {
    std::string line = JudgementScript::snark.empty() ? std::string(verdictLine)
                                                      : std::move(JudgementScript::snark);
    // A moved-from string has unspecified contents, so it is cleared explicitly; the next call
    // then falls back to its verdict line.
    JudgementScript::snark.clear();
    return line;
}

ResultsOpening OpenResults(Prefs& prefs, Stage stage) {
    ResultsOpening opening;
    opening.best = JudgementScript::LoadVerdict(prefs, stage);
    // Strictly less: matching the earlier best is not a high score and does not store the verdict
    // again. The best is loaded first so that SaveVerdict cannot affect the comparison.
    opening.highScore = opening.best < JudgementScript::verdict;
    JudgementScript::highScore = opening.highScore;
    if (opening.highScore) JudgementScript::SaveVerdict(stage, JudgementScript::verdict);

    SaveData* record = SaveDataManager::saveData;
    // Once demoComplete is set this block is skipped, so the demo end is announced only on the
    // visit that completes it.
    if (record && !record->demoComplete) {
        bool allPassed = std::all_of(kDemoStages.begin(), kDemoStages.end(), [&](auto& demo) {
            return JudgementScript::LoadVerdict(prefs, demo.stage) > Verdict::TryAgain;
        });
        if (allPassed) {
            record->demoComplete = true;
            opening.showDemoEnd = true;
        }
    }
    // The save after the scene's load ran before this: without a save here a new best would
    // reach the disk only at the next scene change, and a crash on this screen would lose it.
    if (opening.highScore || opening.showDemoEnd) SaveDataManager::Save();
    return opening;
}

BoardPanel ChooseBoard(bool showDemoEnd) {
    if (JudgementScript::streakStage == SceneKey::VezeVovEvode && JudgementScript::stageCompleted) {
        if (SaveData* record = SaveDataManager::saveData) {
            bool changed = false;
            if (JudgementScript::almosts == 0 && JudgementScript::misses == 0 &&
                !record->fullResults) {
                record->fullResults = true;
                changed = true;
            }
            // The stored best only ever rises here, and a weaker run leaves it alone.
            if (JudgementScript::minVerdict > record->demoBest) {
                record->demoBest = JudgementScript::minVerdict;
                changed = true;
            }
            // On disk before the board is shown, as a new best is.
            if (changed) SaveDataManager::Save();
        }
        return BoardPanel::Results;
    }
    return showDemoEnd ? BoardPanel::Message : BoardPanel::None;
}

BoardContents FillBoard(std::string_view judgementsText) {
    BoardContents board;
    const SaveData* record = SaveDataManager::saveData;
    if (record && record->fullResults) {
        board.judgementsText = judgementsText;
        board.resultsText =
            fmt::format("{0}\n{1}\n{2}\n{3}", JudgementScript::perfects, JudgementScript::hits,
                        JudgementScript::almosts, JudgementScript::misses);
    } else {
        // Perfects and hits share a row here, so the first label line is dropped. With 5 perfects,
        // 3 hits, 2 almosts and 1 miss the rows are 8, 2, 1 instead of 5, 3, 2, 1.
        size_t lineBreak = judgementsText.find('\n');
        board.judgementsText = lineBreak == std::string_view::npos
                                   ? std::string(judgementsText)
                                   : std::string(judgementsText.substr(lineBreak + 1));
        board.resultsText =
            fmt::format("{0}\n{1}\n{2}", JudgementScript::perfects + JudgementScript::hits,
                        JudgementScript::almosts, JudgementScript::misses);
    }
    Verdict overall = JudgementScript::minVerdict;
    // TryAgain is outside this range too, so it is logged and gets sticker 0.
    if (overall >= Verdict::Cool && overall <= Verdict::PurePerfect) {
        board.overallSticker = static_cast<int>(overall);
    } else {
        log::Error("Invalid minVerdict: {0}", VerdictName(overall));
        board.overallSticker = 0;
    }
    return board;
}

float MusicFadeInVolume(double elapsed, double duration) {
    // Avoids dividing by zero; a fade without length is at full volume at once.
    if (duration <= 0) return 1.0f;
    return static_cast<float>(std::clamp(elapsed / duration, 0.0, 1.0));
}

float MusicFadeOutVolume(double elapsed) {
    // The clamp holds the volume at 0 once elapsed passes kMusicFadeOut.
    return static_cast<float>(std::clamp(1.0 - elapsed / kMusicFadeOut, 0.0, 1.0));
}

}  // namespace lumo::results
