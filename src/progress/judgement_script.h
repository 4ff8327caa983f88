#pragma once
// JudgementScript, class-wide side: the run (streak) kept across stages, the hand-over from a
// stage to its results scene, and the verdicts kept in the save record and, from older
// versions, in the preferences. Main thread only; the state is plain class-wide data.

#include "progress/progress_keys.h"
#include "progress/save_data.h"
#include "progress/verdict.h"
#include "timing/judgement.h"

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>

namespace lumo {

class Prefs;

class JudgementScript {
public:
    // --- Run state (for the whole program run, never saved)
    // Verdict of the stage that ended last; a results scene opened without a stage shows it.
    static inline Verdict verdict = Verdict::Amazing;
    // A flavour line that replaces the verdict's own in the next results scene ("" = none).
    static inline std::string snark;
    // The last results scene improved the saved best; the stage select reads and clears it.
    static inline bool highScore = false;
    // Stage scene of the run's last stage, Invalid when there is no run.
    static inline SceneKey streakStage = SceneKey::Invalid;
    // The last stage ended better than TryAgain.
    static inline bool stageCompleted = false;
    // Run totals.
    static inline int perfects = 0;
    static inline int hits = 0;
    static inline int almosts = 0;
    static inline int misses = 0;
    static inline Verdict minVerdict = Verdict::PurePerfect;

    // --- Run bookkeeping
    // Called once by a stage at its end, before its results scene starts, with its counts per
    // judgement and its scored misses (targets not hit, almosts included).
    static void SetResults(Verdict verdict, const std::map<Judgement, int32_t>& judgements,
                           int totalScoredMisses);
    // Called by a title card when it opens, with the stage scene it leads to.
    static void StartStage(SceneKey sceneKey);
    static void ResetStreak(std::string_view reason);
    // Back to the values of program start (for tests; the game never needs it).
    static void ResetRunState();

    // --- Verdicts
    // The first source that answers: the save record, "Verdict.<stage>", the bare stage name
    // (an older key), the scene key's name (older still). Older keys are moved to
    // "Verdict.<stage>" and deleted. Preference values outside the enumeration are ignored.
    static Verdict LoadVerdict(Prefs& prefs, Stage stage,
                               std::optional<SceneKey> scene = std::nullopt);
    // The same against an explicit record (null: none yet, as while the record is built).
    static Verdict LoadVerdict(Prefs& prefs, const SaveData* record, Stage stage,
                               std::optional<SceneKey> scene = std::nullopt);
    // In the live save record only; the results scene writes the file right after.
    static void SaveVerdict(Stage stage, Verdict verdict);
    static void DeleteVerdict(Stage stage);
    static void DeleteVerdictKey(Prefs& prefs, Stage stage);
    static std::string VerdictKey(Stage stage);
};

}  // namespace lumo
