#pragma once
// Builders for the framework's interface pieces, so every tutorial scene gets the same dialogue
// box and overlay from a few lines of scene data. Both are laid out on a canvas in reference
// pixels (1920 x 1080, origin at the viewport centre, y up), so camera moves of the stage do
// not carry them along.

#include "engine/bus.h"
#include "platform/math/math.h"

#include <string>

namespace lumo {

class AnimatorComponent;
class Camera;
class Dialogue;
class LumoSound;
class Scene;
class SceneObject;
class TextLabel;

struct UiCanvasDef {
    std::string name = "Tutorial UI";
    Camera* camera = nullptr;  // null: the camera of greatest depth that draws anything
    int sortingOrder = 10;
};

// A root object with a Canvas.
SceneObject* BuildUiCanvas(Scene& scene, const UiCanvasDef& def);

struct DialogueBoxDef {
    SceneObject* canvas = nullptr;  // parent (BuildUiCanvas); null: a canvas of its own
    Vec2 position{0, -350};
    float fontSize = 44;
    // Played on every page; "" for none. A missing file is logged and the box stays silent.
    std::string menuSound = "audio/ui/dialogue_page.wav";
    Bus menuSoundBus = Bus::Sfx;
    float menuSoundVolume = 0.9f;
};

struct DialogueBox {
    SceneObject* root = nullptr;  // carries the Dialogue; hidden until its first Play
    Dialogue* dialogue = nullptr;
    TextLabel* text = nullptr;
    AnimatorComponent* triangle = nullptr;
    LumoSound* menuSound = nullptr;
};

// A cream speech box across the bottom of the screen: three lines of text a page, the bouncing
// "next" triangle in its lower right corner.
DialogueBox BuildDialogueBox(Scene& scene, const DialogueBoxDef& def);

struct TutorialOverlayDef {
    SceneObject* canvas = nullptr;  // parent (BuildUiCanvas); null: a canvas of its own
    std::string instruction;        // the instruction line on the ribbon
    Vec2 bannerPosition{-120, 432};
    Vec2 counterPosition{560, 424};
    int initialCount = 3;
};

struct TutorialOverlay {
    SceneObject* root = nullptr;
    AnimatorComponent* canvas = nullptr;  // tutorialCanvas: TutorialCanvas states
    TextLabel* text = nullptr;            // tutorialText: TutorialText states on its object
    TextLabel* number = nullptr;          // tutorialNumber: TutorialNumber states on its object
    AnimatorComponent* textAnimator = nullptr;
    AnimatorComponent* numberAnimator = nullptr;
};

// The instruction ribbon across the top and the goal counter badge beside it.
TutorialOverlay BuildTutorialOverlay(Scene& scene, const TutorialOverlayDef& def);

// Shows or hides the overlay's instruction line with its ribbon, and its counter, while the
// overlay itself stays (an empty ribbon over a dialogue looks broken).
void ShowTutorialLabels(TextLabel* text, TextLabel* number, bool shown);

}  // namespace lumo
