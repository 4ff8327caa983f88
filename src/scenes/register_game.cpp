/*
 * Assembles the game by calling each subsystem's registration on the app and then naming the first
 * scene. The settings hook is added ahead of the engine, and the services come before the scenes.
 * A new scene or service takes effect only once its registration is called from here.
 */
#include "scenes/register_game.h"

#include "engine/engine_registration.h"
#include "platform/app/app.h"
#include "progress/progress_registration.h"
#include "progress/results_scene/results_scenes.h"
#include "publisher/desktop_host.h"
#include "remix/remix_scenes.h"
#include "scenes/calibration/calibration_scene.h"
#include "scenes/credits/credits_script.h"
#include "scenes/dev/audio_check_scene.h"
#include "scenes/dev/demo_scene.h"
#include "scenes/dev/gallery_scene.h"
#include "scenes/dev/timing_check_scene.h"
#include "scenes/scene_flow.h"
#include "scenes/settings/settings_scene.h"
#include "scenes/settings/settings_script.h"
#include "scenes/stage_select/stage_select_scene.h"
#include "scenes/startup/startup_scenes.h"
#include "scenes/startup/startup_script.h"
#include "scenes/title/title_scene.h"
#include "stages/dozeder_adadovi/dozeder_adadovi_registration.h"
#include "stages/veze_vov_evode/veze_vov_evode_registration.h"
#include "stages/veze_vov_evode/veze_vov_evode_tutorial.h"
#include "stages/titles/title_cards.h"
#include "stages/vezoze_dera/vezoze_dera_registration.h"
#include "timing/timing_registration.h"

namespace lumo {

void RegisterEngineStartup(App& app) {
    // This hook has to be added before RegisterEngine, because the engine is created from the
    // preferences it reads. Swapping the two lines would let the engine start without the player's
    // choices.
    app.AddLaunchHook(LaunchPhase::BeforeFirstScene, &SettingsScript::RuntimeInitializeOnLoad);
    RegisterEngine(app);
}

void RegisterGame(App& app) {
    // --- Launch hooks and services, lowest layer first
    RegisterEngineStartup(app);
    RegisterTiming(app);
    RegisterSceneFlow(app);
    RegisterProgress(app);
    RegisterPublisher(app);

    // --- Developer scenes
    RegisterAudioCheckScene(app);
    // The developer scenes are registered unconditionally, so they are in the scene list of every
    // build that runs this function.
    RegisterTimingCheckScene(app);
    RegisterDemoScene(app);
    RegisterGalleryScene(app);

    // --- Start-up, menus, stages and results
    RegisterStartupScenes(app);
    RegisterTitleScene(app);
    CreditsScript::Register(app);
    RegisterResultsScenes(app);
    RegisterStageSelectScene(app);
    RegisterSettingsScene(app);
    RegisterCalibrationScene(app);
    RegisterVezozeDera(app);
    RegisterTitleCards(app);
    RegisterDozederAdadovi(app);
    RegisterVezeVovEvode(app);
    RegisterVezeVovEvodeTutorial(app);
    RegisterRemixScenes(app);
    // The first scene is given by name through StartupScript's own constant, so a renamed start-up
    // scene needs no change here.
    app.SetFirstScene(StartupScript::kSceneName);
}

}  // namespace lumo
