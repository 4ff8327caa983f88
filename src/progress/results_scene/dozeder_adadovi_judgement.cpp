/*
 * Supplies the texts and pictures of one stage's results scene and registers its build function
 * under the scene's name. The definition is made anew for each build and handed to the shared
 * BuildResultsScene, which does the layout.
 */
#include "platform/app/app.h"
#include "progress/results_scene/results_scene_builder.h"
#include "progress/results_scene/results_scenes.h"
#include "scenes/flow/flow.h"

namespace lumo {

namespace {

ResultsSceneDef DozederAdadoviResults() {
    ResultsSceneDef def;
    def.stage = Stage::DozederAdadovi;
    // Short lines: the note holds about nine characters a line.
    def.judgements = {
        "<b>再试一次</b>\n照片全糊了，\n只拍到海豹尾巴……\n看准再按快门！",
        "<b>还不错！</b>\n球有点歪，\n海豹还是很上镜。",
        "<b>好镜头！</b>\n每一下弹跳\n都拍得清清楚楚。",
        "<b>完美！</b>\n这本相册\n可以拿去参展了！",
    };
    // The line order must match the board's totals: perfects, hits, almosts, misses. In the merged
    // form the first label goes and the second stands beside the sum.
    def.judgementLabels = "完美\n命中\n差一点\n失误";
    def.resultsHeader = "本轮成绩";
    def.messageHeader = "试玩完成";
    def.demoEndMessage = "<b>恭喜你！</b>\n三个关卡你都顺利过关了。\n谢谢你玩到这里，下次见！";
    def.background = "results/dozeder_adadovi/sea_results_bg";
    // ResultsScript picks from these by index, so the order is fixed.
    def.outcomes = {"results/dozeder_adadovi/sea_outcome_try_again",
                    "results/dozeder_adadovi/sea_outcome_cool",
                    "results/dozeder_adadovi/sea_outcome_amazing"};
    return def;
}

}  // namespace

void BuildDozederAdadoviJudgement(Scene& scene) {
    BuildResultsScene(scene, DozederAdadoviResults());
}

void RegisterDozederAdadoviResults(App& app) {
    app.Scenes().Register(LumoSceneManager::GetSceneName(SceneKey::DozederAdadoviJudgement),
                          BuildDozederAdadoviJudgement);
}

}  // namespace lumo
