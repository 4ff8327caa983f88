/*
 * Supplies the text of one stage's results scene to the shared builder, and is also where results
 * scenes are registered together. Its registration function adds its own scene and then calls
 * those of two other stages, so a caller needs one call.
 */
#include "platform/app/app.h"
#include "progress/results_scene/results_scene_builder.h"
#include "progress/results_scene/results_scenes.h"
#include "scenes/flow/flow.h"

namespace lumo {

namespace {

ResultsSceneDef VezozeDeraResults() {
    ResultsSceneDef def;
    def.stage = Stage::VezozeDera;
    // Short lines: the note holds about nine characters a line.
    def.judgements = {
        "<b>再试一次</b>\n钉子歪七扭八，\n小鸟屋散架了……\n跟着节拍再来！",
        "<b>还不错！</b>\n小板凳立住了，\n猫咪坐得很满意。",
        "<b>锤子时间！</b>\n每一颗钉子\n都敲得又直又稳。",
        "<b>完美！</b>\n猫爬架结结实实，\n一颗钉子都没歪！",
    };
    def.judgementLabels = "完美\n命中\n差一点\n失误";
    def.resultsHeader = "本轮成绩";
    def.messageHeader = "试玩完成";
    def.demoEndMessage = "<b>恭喜你！</b>\n三个关卡你都顺利过关了。\n谢谢你玩到这里，下次见！";
    // Background, outcomes and stickers are not set here, so they stay as ResultsSceneDef
    // initialises them.
    return def;
}

}  // namespace

void BuildVezozeDeraJudgement(Scene& scene) {
    BuildResultsScene(scene, VezozeDeraResults());
}

void RegisterResultsScenes(App& app) {
    app.Scenes().Register(LumoSceneManager::GetSceneName(SceneKey::VezozeDeraJudgement),
                          BuildVezozeDeraJudgement);
    RegisterVezeVovEvodeResults(app);
    RegisterDozederAdadoviResults(app);
}

}  // namespace lumo
