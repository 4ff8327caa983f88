/*
 * Assembles interface object trees in code: a canvas root, a dialogue box and a tutorial overlay.
 * The box and the overlay hang from the canvas they are given, or from a fresh default one through
 * CanvasOr, and return pointers to the components that scripts drive later. Their sprites and
 * labels share one sorting layer, so the sorting orders alone decide what covers what.
 * ShowTutorialLabels works afterwards on the labels of such an overlay and finds the ribbon by
 * parent and name, so the hierarchy built here must keep its shape.
 */
#include "stage/ui_builders.h"

#include "engine/engine.h"
#include "platform/anim/anim.h"
#include "platform/audio/audio.h"
#include "platform/gfx/gfx.h"
#include "platform/scene/scene.h"
#include "stage/dialogue.h"
#include "stage/ui_palette.h"

#include <string>
#include <utility>

namespace lumo {

namespace {

constexpr const char* kLayer = "UI";

// Each call with null makes another canvas. To put a dialogue box and an overlay under one root,
// build the canvas first and pass it to both.
SceneObject* CanvasOr(Scene& scene, SceneObject* canvas) {
    return canvas ? canvas : BuildUiCanvas(scene, UiCanvasDef{});
}

LumoSound* AddSound(SceneObject* object, const std::string& asset, Bus bus, float volume) {
    LumoSound::Data data;
    data.bus = bus;
    data.volume = volume;
    // With an empty name the component is still added, only without a clip, so the caller gets a
    // sound object either way.
    if (!asset.empty()) {
        data.audioClip = audio::LoadClipAsset(asset);
    }
    return object->AddComponent<LumoSound>(std::move(data));
}

}  // namespace

SceneObject* BuildUiCanvas(Scene& scene, const UiCanvasDef& def) {
    SceneObject* object = scene.CreateObject(def.name);
    auto* canvas = object->AddComponent<Canvas>();
    canvas->SetTargetCamera(def.camera);
    canvas->SetSortingOrder(def.sortingOrder);
    return object;
}

DialogueBox BuildDialogueBox(Scene& scene, const DialogueBoxDef& def) {
    DialogueBox box;
    box.root = scene.CreateObject("Dialogue Box", CanvasOr(scene, def.canvas));
    box.root->SetLocalPosition(def.position);
    scene.CreateObject("Panel", box.root)
        ->AddComponent<SpriteRenderer>("ui/ui_dialogue_box", kLayer, 20);

    // The text has order 22, above the panel at 20 and below the triangle at 23.
    SceneObject* textObject = scene.CreateObject("Text", box.root);
    textObject->SetLocalPosition({-4, -8});
    box.text = textObject->AddComponent<TextLabel>();
    box.text->SetFontSize(def.fontSize);
    box.text->SetColor(ui::kInk);
    box.text->SetBoxSize({1360, 204});
    box.text->SetAlignment(HorizontalAlign::Left, VerticalAlign::Middle);
    box.text->SetWrap(true);
    box.text->SetLineSpacing(1.05f);
    box.text->SetOverflow(TextOverflow::Page);
    box.text->SetSortingLayer(kLayer);
    box.text->SetSortingOrder(22);

    SceneObject* triangle = scene.CreateObject("Next", box.root);
    triangle->SetLocalPosition({668, -96});
    triangle->AddComponent<SpriteRenderer>("ui/ui_dialogue_next", kLayer, 23);
    box.triangle = triangle->AddComponent<AnimatorComponent>("ui/dialogue_prompt");

    box.menuSound = AddSound(scene.CreateObject("Menu Sound", box.root), def.menuSound,
                             def.menuSoundBus, def.menuSoundVolume);
    // The Dialogue comes last because its data takes the label, the sound and the triangle's
    // animator, which must exist by then.
    box.dialogue =
        box.root->AddComponent<Dialogue>(Dialogue::Data{box.text, box.menuSound, box.triangle});
    return box;
}

// Either label may be null and is then skipped. The banner is looked up as a sibling of the text,
// so renaming "Banner" or moving the text to another parent would leave the ribbon on screen.
void ShowTutorialLabels(TextLabel* text, TextLabel* number, bool shown) {
    if (text) {
        text->Object()->SetActive(shown);
        if (SceneObject* root = text->Object()->Parent()) {
            if (SceneObject* banner = root->FindChild("Banner")) banner->SetActive(shown);
        }
    }
    if (number) number->Object()->SetActive(shown);
}

TutorialOverlay BuildTutorialOverlay(Scene& scene, const TutorialOverlayDef& def) {
    TutorialOverlay overlay;
    overlay.root = scene.CreateObject("Tutorial Overlay", CanvasOr(scene, def.canvas));
    overlay.canvas = overlay.root->AddComponent<AnimatorComponent>("ui/tutorial_canvas");

    SceneObject* banner = scene.CreateObject("Banner", overlay.root);
    banner->SetLocalPosition(def.bannerPosition);
    banner->AddComponent<SpriteRenderer>("ui/ui_tutorial_banner", kLayer, 0);

    SceneObject* textObject = scene.CreateObject("Text", overlay.root);
    // The text sits 6 pixels above the banner's centre: the default (-120, 432) gives (-120, 438).
    textObject->SetLocalPosition(def.bannerPosition + Vec2{0, 6});
    overlay.text = textObject->AddComponent<TextLabel>(def.instruction);
    // An instruction of eighteen full-width characters stays on one line of the ribbon's face.
    overlay.text->SetFontSize(46);
    overlay.text->SetFontStyle(FontStyle::Bold);
    overlay.text->SetColor(ui::kCream);
    overlay.text->SetBoxSize({880, 80});
    overlay.text->SetAlignment(HorizontalAlign::Center, VerticalAlign::Middle);
    overlay.text->SetSortingLayer(kLayer);
    overlay.text->SetSortingOrder(2);
    overlay.textAnimator = textObject->AddComponent<AnimatorComponent>("ui/tutorial_text");

    // The counter stacks burst 3, badge 4, flash 5 and digits 6. The three sprites are children of
    // the number's object, so switching that object off takes the whole counter away.
    SceneObject* number = scene.CreateObject("Number", overlay.root);
    number->SetLocalPosition(def.counterPosition);
    scene.CreateObject("Badge", number)
        ->AddComponent<SpriteRenderer>("ui/ui_tutorial_counter", kLayer, 4);
    SceneObject* flash = scene.CreateObject("Flash", number);
    // The flash starts active but fully transparent, while the burst below starts switched off.
    flash->AddComponent<SpriteRenderer>("ui/ui_counter_flash", kLayer, 5)->SetColor({1, 1, 1, 0});
    SceneObject* burst = scene.CreateObject("Burst", number);
    burst->AddComponent<SpriteRenderer>("ui/ui_counter_burst", kLayer, 3);
    burst->SetActive(false);
    overlay.number = number->AddComponent<TextLabel>(std::to_string(def.initialCount));
    overlay.number->SetFontSize(84);
    overlay.number->SetFontStyle(FontStyle::Bold);
    overlay.number->SetColor(ui::kInk);
    overlay.number->SetSortingLayer(kLayer);
    overlay.number->SetSortingOrder(6);
    overlay.numberAnimator = number->AddComponent<AnimatorComponent>("ui/tutorial_number");
    return overlay;
}

}  // namespace lumo
