/*
 * Keeps the totals of a run across stages and finds or stores each stage's best verdict.
 * StartStage decides whether a title card continues the run or clears it, and SetResults adds the
 * stage's counts at its end. These two must alternate, because StartStage consumes the
 * stageCompleted flag that SetResults sets. The verdict half reads the save record first and falls
 * back to preference keys, moving old ones as it goes; saving touches the record alone.
 */
#include "progress/judgement_script.h"

#include "platform/log/log.h"
#include "platform/prefs/prefs.h"
#include "progress/save_data_manager.h"

#include <fmt/format.h>

namespace lumo {
namespace {

// A verdict read from the preferences, which the player's machine may hold anything in.
Verdict CheckedVerdict(std::string_view key, int value) {
    std::optional<Verdict> verdict = VerdictFromInt(value);
    if (!verdict) {
        log::Warning("Ignoring the verdict {1} stored under {0}", key, value);
        return Verdict::TryAgain;
    }
    return *verdict;
}

}  // namespace

// --- Run bookkeeping

void JudgementScript::SetResults(Verdict stageVerdict,
                                 const std::map<Judgement, int32_t>& judgements,
                                 int totalScoredMisses) {
    // A judgement that never occurred has no map entry and counts as 0.
    auto count = [&](Judgement judgement) {
        auto it = judgements.find(judgement);
        return it == judgements.end() ? 0 : it->second;
    };
    perfects += count(Judgement::Perfect);
    hits += count(Judgement::Hit);
    almosts += count(Judgement::Almost);
    // Almosts are part of the scored misses, so they come off here to avoid counting twice: 5
    // scored misses with 2 almosts add 2 to almosts and 3 to misses.
    misses += totalScoredMisses - count(Judgement::Almost);
    if (stageVerdict < minVerdict) minVerdict = stageVerdict;
    stageCompleted = stageVerdict > Verdict::TryAgain;
    log::Info("Updated results: {0}/{1}/{2}/{3} (stageCompleted={4})", perfects, hits, almosts,
              misses, stageCompleted);
}

// A run can begin at DozederAdadovi alone and goes on only in the order DozederAdadovi,
// VezozeDera, VezeVovEvode. Entering VezozeDera with streakStage Invalid, for instance, resets and
// leaves it Invalid, so VezeVovEvode resets again afterwards.
void JudgementScript::StartStage(SceneKey sceneKey) {
    if (!stageCompleted) ResetStreak("未完成");
    // Cleared until SetResults reports a pass, so a stage left halfway makes the next title card
    // reset the run.
    stageCompleted = false;
    switch (sceneKey) {
        case SceneKey::DozederAdadovi:
            ResetStreak("开始新的挑战");
            streakStage = SceneKey::DozederAdadovi;
            break;
        case SceneKey::VezozeDera:
            if (streakStage == SceneKey::DozederAdadovi) {
                streakStage = SceneKey::VezozeDera;
            } else {
                ResetStreak("玩家选择了锤子时间");
            }
            break;
        case SceneKey::VezeVovEvode:
            if (streakStage == SceneKey::VezozeDera) {
                streakStage = SceneKey::VezeVovEvode;
            } else {
                ResetStreak("玩家选择了和小鸟交流");
            }
            break;
        default:
            break;
    }
}

// Leaves verdict, snark, highScore and stageCompleted alone, since those belong to the last stage
// and not to the run.
void JudgementScript::ResetStreak(std::string_view reason) {
    log::Info("Resetting streak because {0} (streakStage={1})", reason, ToString(streakStage));
    almosts = 0;
    misses = 0;
    perfects = 0;
    hits = 0;
    // Starts at the top so that the first stage's verdict can lower it.
    minVerdict = Verdict::PurePerfect;
    streakStage = SceneKey::Invalid;
}

void JudgementScript::ResetRunState() {
    verdict = Verdict::Amazing;
    snark.clear();
    highScore = false;
    streakStage = SceneKey::Invalid;
    stageCompleted = false;
    perfects = 0;
    hits = 0;
    almosts = 0;
    misses = 0;
    minVerdict = Verdict::PurePerfect;
}

// --- Verdicts

std::string JudgementScript::VerdictKey(Stage stage) {
    return fmt::format("Verdict.{0}", StageName(stage));
}

Verdict JudgementScript::LoadVerdict(Prefs& prefs, Stage stage, std::optional<SceneKey> scene) {
    return LoadVerdict(prefs, SaveDataManager::saveData, stage, scene);
}

Verdict JudgementScript::LoadVerdict(Prefs& prefs, const SaveData* record, Stage stage,
                                     std::optional<SceneKey> scene) {
    if (record) {
        // Any verdict in the record ends the search, even TryAgain.
        if (std::optional<Verdict> saved = record->highScores.Get(stage)) return *saved;
    }
    const std::string key = VerdictKey(stage);
    // A missing key reads as 0. TryAgain does not end the search here, so an older key can still
    // supply a better verdict.
    Verdict found = CheckedVerdict(key, prefs.GetInt(key, 0));
    if (found != Verdict::TryAgain) return found;

    const std::string stageName = StageName(stage);
    // -1 stands for an absent key, which keeps it apart from a stored 0.
    int legacy = prefs.GetInt(stageName, -1);
    if (legacy != -1) {
        log::Error("Loaded legacy verdict for {0}", stageName);
        found = CheckedVerdict(stageName, legacy);
        // The checked value is what moves, so a number outside the enumeration becomes TryAgain
        // under the new key.
        prefs.SetInt(key, static_cast<int>(found));
        prefs.DeleteKey(stageName);
        if (found != Verdict::TryAgain) return found;
    }

    if (scene) {
        const std::string sceneName = ToString(*scene);
        int older = prefs.GetInt(sceneName, -1);
        if (older != -1) {
            log::Error("Loaded legacy verdict for {0}", sceneName);
            found = CheckedVerdict(sceneName, older);
            prefs.SetInt(key, static_cast<int>(found));
            prefs.DeleteKey(sceneName);
            // Last source, so its verdict is returned whatever it is.
            return found;
        }
    }
    return found;
}

void JudgementScript::SaveVerdict(Stage stage, Verdict stageVerdict) {
    if (!SaveDataManager::saveData) {
        log::Warning("No save data to keep the verdict of {0} in", StageName(stage));
        return;
    }
    SaveDataManager::saveData->highScores.Set(stage, stageVerdict);
}

// Does not touch the preferences, so a later LoadVerdict may still find a verdict there.
void JudgementScript::DeleteVerdict(Stage stage) {
    if (SaveDataManager::saveData) SaveDataManager::saveData->highScores.Erase(stage);
}

void JudgementScript::DeleteVerdictKey(Prefs& prefs, Stage stage) {
    prefs.DeleteKey(VerdictKey(stage));
}

}  // namespace lumo
