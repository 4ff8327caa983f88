#include "scenes/register_game.h"

#include "engine/engine_registration.h"
#include "platform/app/app.h"
#include "progress/progress_registration.h"
#include "progress/results_scene/results_scenes.h"
#include "publisher/desktop_host.h"
#include "scenes/calibration/calibration_scene.h"
#include "scenes/dev/demo_scene.h"
#include "scenes/dev/gallery_scene.h"
#include "scenes/scene_flow.h"
#include "scenes/stage_select/stage_select_scene.h"
#include "stages/vezoze_dera/vezoze_dera_registration.h"
#include "timing/timing_registration.h"

namespace lumo {

void RegisterGame(App& app) {
    RegisterEngine(app);
    RegisterTiming(app);
    RegisterSceneFlow(app);
    RegisterProgress(app);
    RegisterPublisher(app);
    RegisterDemoScene(app);
    RegisterGalleryScene(app);
    RegisterResultsScenes(app);
    RegisterStageSelectScene(app);
    RegisterCalibrationScene(app);
    RegisterVezozeDera(app);
    app.SetFirstScene("StageSelect");
}

}  // namespace lumo
