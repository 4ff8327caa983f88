/*
 * Describes the results scene of one stage as plain data (verdict notes, labels, end-of-demo
 * message and art paths) and leaves the layout to the shared builder. Registration stores the
 * build function under the name of its scene key. The definition is a fresh local value on each
 * build, so nothing carries over from one showing to the next.
 */
#include "platform/app/app.h"
#include "progress/results_scene/results_scene_builder.h"
#include "progress/results_scene/results_scenes.h"
#include "scenes/flow/flow.h"

namespace lumo {

namespace {

ResultsSceneDef VezeVovEvodeResults() {
    ResultsSceneDef def;
    def.stage = Stage::VezeVovEvode;
    // Short lines: the note holds about nine characters a line.
    def.judgements = {
        "<b>再试一次</b>\n话没接上，\n小鹪鹩生气了……\n听清再回答！",
        "<b>还不错！</b>\n聊得挺顺，\n偶尔抢了话。",
        "<b>好会聊！</b>\n一问一答，\n两只小鸟很开心。",
        "<b>完美！</b>\n每一句都接得\n恰到好处！",
    };
    def.judgementLabels = "完美\n命中\n差一点\n失误";
    def.resultsHeader = "本轮成绩";
    def.messageHeader = "试玩完成";
    def.demoEndMessage = "<b>恭喜你！</b>\n三个关卡你都顺利过关了。\n谢谢你玩到这里，下次见！";
    def.background = "results/veze_vov_evode/bird_results_bg";
    // The lists differ in length: four notes, three outcome pictures and five stickers, so an
    // index that fits one may not fit another.
    def.outcomes = {"results/veze_vov_evode/bird_outcome_try_again",
                    "results/veze_vov_evode/bird_outcome_cool",
                    "results/veze_vov_evode/bird_outcome_amazing"};
    def.stickers = {"results/veze_vov_evode/bird_sticker_try_again",
                    "results/veze_vov_evode/bird_sticker_cool",
                    "results/veze_vov_evode/bird_sticker_amazing",
                    "results/veze_vov_evode/bird_sticker_perfect",
                    "results/veze_vov_evode/bird_sticker_pure_perfect"};
    return def;
}

}  // namespace

void BuildVezeVovEvodeJudgement(Scene& scene) {
    BuildResultsScene(scene, VezeVovEvodeResults());
}

void RegisterVezeVovEvodeResults(App& app) {
    app.Scenes().Register(LumoSceneManager::GetSceneName(SceneKey::VezeVovEvodeJudgement),
                          BuildVezeVovEvodeJudgement);
}

}  // namespace lumo
