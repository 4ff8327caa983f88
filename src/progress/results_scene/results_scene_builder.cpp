/*
 * Assembles the objects of a results scene from a stage's definition and hands them to a
 * ResultsScript. Small helpers create placed objects, labels and sounds, while BuildResultsScene
 * collects the pointers in a ResultsScript::Data and attaches the script last. Prompts, totals and
 * the final sprites are left for the script to fill in while it runs.
 */
#include "progress/results_scene/results_scene_builder.h"

#include "engine/engine.h"
#include "platform/anim/anim.h"
#include "platform/audio/audio.h"
#include "platform/gfx/gfx.h"
#include "platform/scene/scene.h"
#include "progress/results_scene/results_script.h"
#include "scenes/flow/flow.h"
#include "stage/ui_palette.h"

#include <string_view>
#include <utility>

namespace lumo {

namespace {

using ui::kCream;
using ui::kInk;

constexpr Color kClear = Color::Hex(0x2A170D);

// Relative to the parent, so the labels on the note share its tilt and those on the board move
// with it.
struct Place {
    Vec2 position;
    float rotation = 0;
};

SceneObject* MakeObject(Scene& scene, const char* name, SceneObject* parent, Place place) {
    SceneObject* o = scene.CreateObject(name, parent);
    o->SetLocalPosition(place.position);
    o->SetLocalRotation(place.rotation);
    return o;
}

// The designated initializers below must name fields in this declaration order. The default order
// of 11 puts text just above the note, which is at 10.
struct LabelStyle {
    float size = 52;
    Color color = kInk;
    Vec2 box{0, 0};
    HorizontalAlign align = HorizontalAlign::Center;
    const char* layer = "Default";
    int order = 11;
};

TextLabel* AddLabel(SceneObject* o, const LabelStyle& style, std::string_view text = {}) {
    auto* label = o->AddComponent<TextLabel>(text);
    label->SetFontSize(style.size);
    label->SetColor(style.color);
    label->SetBoxSize(style.box);
    label->SetAlignment(style.align, VerticalAlign::Middle);
    // A box without width means a single unwrapped line, as for the headers.
    label->SetWrap(style.box.x > 0);
    label->SetSortingLayer(style.layer);
    label->SetSortingOrder(style.order);
    return label;
}

// Creates the sound without starting it; ResultsScript decides when it plays.
LumoSound* AddSound(SceneObject* parent, Scene& scene, const char* name, const char* asset, Bus bus,
                    bool loop = false) {
    LumoSound::Data data;
    data.bus = bus;
    data.loop = loop;
    data.audioClip = audio::LoadClipAsset(asset);
    return scene.CreateObject(name, parent)->AddComponent<LumoSound>(std::move(data));
}

}  // namespace

// The stage's texts and sprite names are copied into the script's data, so the definition need not
// outlive this call.
ResultsScript* BuildResultsScene(Scene& scene, const ResultsSceneDef& def) {
    ResultsScript::Data d;
    d.stage = def.stage;
    d.judgements = def.judgements;
    d.outcomes = def.outcomes;
    d.stickers = def.stickers;

    SceneObject* cameraObject = MakeObject(scene, "Main Camera", nullptr, {});
    auto* camera = cameraObject->AddComponent<Camera>();
    camera->SetOrthographicSize(5.4f);
    camera->SetBackgroundColor(kClear);
    d.cameraScript = cameraObject->AddComponent<CameraScript>();

    MakeObject(scene, "Background", nullptr, {})
        ->AddComponent<SpriteRenderer>(def.background, "Background", 0);
    // The sprite is provisional: ResultsScript::Play sets the one for the verdict before its first
    // wait.
    d.outcome = MakeObject(scene, "Outcome", nullptr, {{-4.3f, 0.5f}, 2})
                    ->AddComponent<SpriteRenderer>(std::string(d.outcomes[2]), "Default", 10);
    // Sorted at 20, above the outcome picture and the note at 10, so it stays on top where they
    // overlap.
    d.sticker = MakeObject(scene, "Sticker", nullptr, {{-0.9f, 3.05f}, -12})
                    ->AddComponent<SpriteRenderer>(std::string(d.stickers[2]), "Default", 20);

    SceneObject* note = MakeObject(scene, "Note", nullptr, {{4.9f, 1.0f}, -1.5f});
    note->AddComponent<SpriteRenderer>("results/results_note", "Default", 10);
    d.flavourText = AddLabel(MakeObject(scene, "Flavour", note, {{0.05f, -0.1f}}),
                             {.size = 52, .box = {5.0f, 3.0f}});
    d.flavourText->SetLineSpacing(1.2f);
    d.verdictText = AddLabel(MakeObject(scene, "Verdict", note, {{0.05f, 1.45f}}), {.size = 60});
    // Created empty, because the prompt names the Confirm button and is written just before it is
    // shown.
    d.continueText = AddLabel(MakeObject(scene, "Continue", nullptr, {{4.9f, -4.9f}}),
                              {.size = 44, .color = kCream, .box = {8, 0.8f}, .order = 30});

    // The board waits below the screen; its controller moves it.
    SceneObject* board = MakeObject(scene, "Board", nullptr, {{0, -12}});
    MakeObject(scene, "Frame", board, {})->AddComponent<SpriteRenderer>("results/board", "UI", 0);

    // Shares its position with the message panel below; ShowBoard activates one and hides the
    // other.
    d.resultsPanel = MakeObject(scene, "Results Panel", board, {{0, 0.45f}});
    MakeObject(scene, "Paper", d.resultsPanel, {})
        ->AddComponent<SpriteRenderer>("results/panel_results", "UI", 1);
    // Labels and totals are two separate texts whose rows must line up, so they share font size,
    // box height, vertical offset and line spacing. Change these in both or in neither.
    const LabelStyle rows{
        .size = 54, .box = {4.6f, 5.0f}, .align = HorizontalAlign::Left, .layer = "UI", .order = 3};
    // ShowBoard later reads the labels back from this text and passes them to FillBoard, so it has
    // to hold all four lines here.
    d.judgementsText = AddLabel(MakeObject(scene, "Labels", d.resultsPanel, {{-3.3f, -0.4f}}), rows,
                                def.judgementLabels);
    LabelStyle totals = rows;
    totals.box = {1.9f, 5.0f};
    totals.align = HorizontalAlign::Right;
    d.resultsText =
        AddLabel(MakeObject(scene, "Totals", d.resultsPanel, {{-0.05f, -0.4f}}), totals);
    d.judgementsText->SetLineSpacing(1.25f);
    d.resultsText->SetLineSpacing(1.25f);
    SceneObject* overall = MakeObject(scene, "Overall Sticker", d.resultsPanel, {{3.9f, -0.4f}});
    overall->SetLocalScale({1.15f, 1.15f});
    // Provisional too; ShowBoard replaces it with the sticker for the run's lowest verdict.
    d.overallSticker = overall->AddComponent<SpriteRenderer>(std::string(d.stickers[4]), "UI", 2);
    AddLabel(MakeObject(scene, "Header", d.resultsPanel, {{0, 2.94f}}),
             {.size = 48, .color = kCream, .layer = "UI", .order = 3}, def.resultsHeader);

    d.messagePanel = MakeObject(scene, "Message Panel", board, {{0, 0.45f}});
    MakeObject(scene, "Paper", d.messagePanel, {})
        ->AddComponent<SpriteRenderer>("results/panel_message", "UI", 1);
    AddLabel(MakeObject(scene, "Message", d.messagePanel, {{0, -0.45f}}),
             {.size = 52, .box = {10.4f, 4.8f}, .layer = "UI", .order = 3}, def.demoEndMessage)
        ->SetLineSpacing(1.25f);
    AddLabel(MakeObject(scene, "Header", d.messagePanel, {{0, 2.94f}}),
             {.size = 48, .color = kCream, .layer = "UI", .order = 3}, def.messageHeader);
    d.messagePanel->SetActive(false);

    // A child of the board, unlike the prompt under the note, so it rises and drops with it.
    d.boardContinueText =
        AddLabel(MakeObject(scene, "Continue", board, {{0, -3.62f}}),
                 {.size = 40, .color = kCream, .box = {4.8f, 0.6f}, .layer = "UI", .order = 3});
    // Sits on the board's root object, so one state change moves the frame, both panels and the
    // prompt together.
    d.board = board->AddComponent<AnimatorComponent>("results/board");

    SceneObject* sounds = MakeObject(scene, "Sounds", nullptr, {});
    // The one looping sound, as it must last through however long the player waits at a prompt.
    d.music = AddSound(sounds, scene, "Music", "audio/results/music.wav", Bus::Music, true);
    d.sound = AddSound(sounds, scene, "Reveal", "audio/results/reveal.wav", Bus::Sfx);
    // Indexed by soundIndex, so the order must stay try again, cool, amazing.
    d.sounds = {AddSound(sounds, scene, "Try Again", "audio/results/try_again.wav", Bus::Sfx),
                AddSound(sounds, scene, "Cool", "audio/results/cool.wav", Bus::Sfx),
                AddSound(sounds, scene, "Amazing", "audio/results/amazing.wav", Bus::Sfx)};
    d.enter = AddSound(sounds, scene, "Board Enter", "audio/results/board_enter.wav", Bus::Sfx);
    d.exit = AddSound(sounds, scene, "Board Exit", "audio/results/board_exit.wav", Bus::Sfx);

    // Attached once every pointer in the data is set; the move empties d, so nothing may read it
    // afterwards.
    return MakeObject(scene, "Judgement", nullptr, {})->AddComponent<ResultsScript>(std::move(d));
}

}  // namespace lumo
