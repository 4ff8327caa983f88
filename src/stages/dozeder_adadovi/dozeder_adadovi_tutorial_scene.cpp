// The sea tutorial's scene: the practice bay with its own backing and ambience, the overlay,
// the dialogue box, the tutorial script and the conductor.
#include "engine/engine.h"
#include "platform/gfx/gfx.h"
#include "platform/scene/scene.h"
#include "scenes/flow/flow.h"
#include "stage/ui_builders.h"
#include "stages/dozeder_adadovi/dozeder_adadovi_conductor.h"
#include "stages/dozeder_adadovi/dozeder_adadovi_scene.h"
#include "stages/dozeder_adadovi/dozeder_adadovi_tutorial.h"
#include "timing/timing.h"

#include <utility>

namespace lumo::dozeder_adadovi {

void BuildDozederAdadoviTutorial(Scene& scene) {
    Bay bay = BuildBay(scene, true);

    LumoSound* ambience = AddStoryAmbience(scene, "audio/dozeder_adadovi/tutorial_ambience.wav");

    Camera* camera = scene.Find("Main Camera", true)->GetComponent<Camera>();
    UiCanvasDef canvasDef;
    canvasDef.camera = camera;
    canvasDef.sortingOrder = 11;
    SceneObject* canvas = BuildUiCanvas(scene, canvasDef);
    TutorialOverlayDef overlayDef;
    overlayDef.canvas = canvas;
    overlayDef.instruction = DozederAdadoviTutorial::kSingleInstruction;
    overlayDef.initialCount = DozederAdadoviTutorial::kGoal;
    // Along the bottom, right of the deck: the photos pop up along the top.
    overlayDef.bannerPosition = {140, -424};
    overlayDef.counterPosition = {820, -424};
    const TutorialOverlay overlay = BuildTutorialOverlay(scene, overlayDef);
    DialogueBoxDef boxDef;
    boxDef.canvas = canvas;
    const DialogueBox box = BuildDialogueBox(scene, boxDef);

    DozederAdadoviTutorial::Data data;
    data.scene = std::move(bay.data);
    data.tutorialCanvas = overlay.canvas;
    data.tutorialText = overlay.text;
    data.tutorialNumber = overlay.number;
    CameraScript* cameraScript = data.scene.cameraScript;
    auto* tutorial = bay.stage->AddComponent<DozederAdadoviTutorial>(std::move(data));

    DozederAdadoviConductor::Data conductor;
    conductor.tutorial = tutorial;
    conductor.dialogue = box.dialogue;
    conductor.backgroundSound = ambience;
    conductor.cameraScript = cameraScript;
    scene.CreateObject("Conductor")->AddComponent<DozederAdadoviConductor>(conductor);
}

}  // namespace lumo::dozeder_adadovi
