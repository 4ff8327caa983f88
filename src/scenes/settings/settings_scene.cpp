/*
 * Builds the object tree of the settings board in code and hands it to a SettingsScript.
 * BuildSettings makes a camera, then a sorted root holding a scrim and a board, with the tabs,
 * text columns and disclaimer panel hung below the board and the sounds kept apart. Along the way
 * it gathers pointers to the parts the script needs in one BoardData value, which is moved into
 * the script at the end. RegisterSettingsScene passes the builder to the scene manager under the
 * Settings scene's name.
 */
#include "scenes/settings/settings_scene.h"

#include "engine/engine.h"
#include "platform/anim/anim.h"
#include "platform/app/app.h"
#include "platform/audio/audio.h"
#include "platform/gfx/gfx.h"
#include "platform/scene/scene.h"
#include "scenes/flow/flow.h"
#include "scenes/settings/settings_script.h"

#include <string>
#include <string_view>
#include <utility>

namespace lumo {

namespace {

// The workshop's ink and paper, with a green for values and the accent orange for the cursor.
constexpr Color kInk = Color::Hex(0x3B2416);
constexpr Color kCream = Color::Hex(0xFFF3DC);
constexpr Color kValue = Color::Hex(0x2F7A4E);
constexpr Color kSelect = Color::Hex(0xD2562A);
constexpr Color kLocked = Color::Hex(0xA8957F);

// The order of the whole board as one group. The orders 0 to 6 given to the sprites and labels
// below only rank those parts against each other inside it.
constexpr int kOverlayOrder = 1000;

constexpr const char* kDisclaimer =
    "<b>Before you start</b><br><br>These options change how the game draws its pictures and "
    "plays its sounds on this computer. Every change takes effect at once and is kept for the "
    "next start.<br><br>If something stops working, choose <b>Reset all to default</b> at the "
    "bottom of any page.";

// Positions are local to the parent, so a part moves along with whatever it hangs from. Returning
// the object lets a caller chain a component onto it.
SceneObject* Place(Scene& scene, const char* name, SceneObject* parent, Vec2 at) {
    SceneObject* o = scene.CreateObject(name, parent);
    o->SetLocalPosition(at);
    return o;
}

// Calls name just the fields that differ from these defaults, and must keep the order declared
// here, since designated initializers have to follow it.
struct LabelStyle {
    float size = 44;
    Color color = kInk;
    Vec2 box{0, 0};
    HorizontalAlign align = HorizontalAlign::Left;
    VerticalAlign vertical = VerticalAlign::Middle;
    int order = 5;
};

// Wrapping follows the box: a width of 0 leaves it off, as for the tab labels, and a positive
// width turns it on. A caller that wants a box without wrapping has to switch it off afterwards.
TextLabel* AddLabel(SceneObject* o, const LabelStyle& style, std::string_view text = {}) {
    auto* label = o->AddComponent<TextLabel>(text);
    label->SetFontSize(style.size);
    label->SetColor(style.color);
    label->SetBoxSize(style.box);
    label->SetWrap(style.box.x > 0);
    label->SetLineSpacing(1.25f);
    label->SetAlignment(style.align, style.vertical);
    label->SetSortingLayer("UI");
    label->SetSortingOrder(style.order);
    return label;
}

LumoSound* AddSound(Scene& scene, SceneObject* parent, const char* name, const char* asset) {
    LumoSound::Data data;
    data.bus = Bus::Sfx;
    data.audioClip = audio::LoadClipAsset(asset);
    return scene.CreateObject(name, parent)->AddComponent<LumoSound>(std::move(data));
}

}  // namespace

void BuildSettings(Scene& scene) {
    SettingsScript::BoardData d;
    d.textColor = kInk;
    d.valueColor = kValue;
    d.selectColor = kSelect;
    d.lockedColor = kLocked;

    // SettingsScript::MainCamera searches the scenes for an object of this name, so both sides use
    // the one constant.
    SceneObject* cameraObject = scene.CreateObject(SettingsScript::kMainCameraName);
    d.mainCamera = cameraObject->AddComponent<Camera>();
    d.mainCamera->SetOrthographicSize(5.4f);
    d.mainCamera->SetBackgroundColor(Color::Hex(0x2A170D));
    d.cameraScript = cameraObject->AddComponent<CameraScript>();

    // The root carries the controller: the scrim darkens what lies under the board, the board
    // rises from below.
    SceneObject* root = scene.CreateObject("Settings Board");
    // Over everything of the screen it is opened on, whatever that screen's orders are.
    auto* group = root->AddComponent<SortingGroup>();
    group->SetSortingLayer("UI");
    group->SetSortingOrder(kOverlayOrder);
    // The scrim starts with alpha 0, fully transparent. It is a sibling of the board and not a
    // child, so it stays in place while the board moves.
    Place(scene, "Scrim", root, {})
        ->AddComponent<SpriteRenderer>("settings_scrim", "UI", 0)
        ->SetColor({1, 1, 1, 0});
    // Starts 12 units below the root. Tabs, texts and panels are its descendants, so moving this
    // one object carries them along.
    SceneObject* board = Place(scene, "Board", root, {0, -12});
    Place(scene, "Frame", board, {})->AddComponent<SpriteRenderer>("settings_board", "UI", 1);
    Place(scene, "Paper", board, {0, -0.5f})
        ->AddComponent<SpriteRenderer>("settings_panel", "UI", 2);

    static constexpr const char* kPages[] = {"Graphics", "Audio", "Accessibility"};
    for (size_t i = 0; i < 3; ++i) {
        // The tabs stand 4.7 apart, centred on the board: x is -4.7, 0 and 4.7 for i = 0, 1 and 2.
        const Vec2 at{-4.7f + 4.7f * static_cast<float>(i), 3.72f};
        SceneObject* tab = Place(scene, (std::string("Tab ") + kPages[i]).c_str(), board, at);
        tab->AddComponent<SpriteRenderer>("settings_tab", "UI", 3);
        SceneObject* lit = Place(scene, "Lit", tab, {});
        lit->AddComponent<SpriteRenderer>("settings_tab_active", "UI", 4);
        // The script gets the lit overlay and not the tab under it, so switching the overlay off
        // leaves the plain tab and its label in view.
        d.tabs[i] = lit;
        d.labels[i] = AddLabel(Place(scene, "Label", tab, {0, 0.02f}),
                               {.size = 46, .align = HorizontalAlign::Center, .order = 6},
                               std::string("<b>") + kPages[i] + "</b>");
    }

    d.text = AddLabel(Place(scene, "Options", board, {-3.55f, -0.55f}),
                      {.size = 44, .box = {6.9f, 6.3f}, .vertical = VerticalAlign::Top});
    // AddLabel turned wrapping on because the box is 6.9 wide. An option has to stay on its own
    // row here, or a long one would push the rows below it down.
    d.text->SetWrap(false);
    // The divider and the latency line are children of this object, so they are hidden with it and
    // their offsets count from it: the divider lands at board x 3.9 - 3.75 = 0.15, between the two
    // columns.
    d.description = AddLabel(Place(scene, "Description", board, {3.9f, 0.05f}),
                             {.size = 36, .box = {6.5f, 5.1f}, .vertical = VerticalAlign::Top});
    // Goes with the two columns it divides.
    Place(scene, "Divider", d.description->Object(), {-3.75f, -0.6f})
        ->AddComponent<SpriteRenderer>("settings_divider", "UI", 3);
    d.soundCheck = AddLabel(
        Place(scene, "Sound Check", board, {3.9f, -3.55f}),
        {.size = 38, .color = kSelect, .box = {6.5f, 0.6f}, .align = HorizontalAlign::Center});

    // In board terms y is 0.05 - 3.0 = -2.95, just above the sound check line at -3.55.
    d.latency = AddLabel(
        Place(scene, "Latency", d.description->Object(), {0, -3.0f}),
        {.size = 32, .color = kValue, .box = {6.5f, 0.5f}, .align = HorizontalAlign::Center});

    // An empty holder for the text and the continue line, so that one pointer shows or hides both.
    d.disclaimer = Place(scene, "Disclaimer", board, {0, -0.5f});
    AddLabel(Place(scene, "Text", d.disclaimer, {0, 0.45f}),
             {.size = 44, .box = {12.4f, 5.0f}, .align = HorizontalAlign::Center}, kDisclaimer);
    SceneObject* next = Place(scene, "Continue", d.disclaimer, {0, -2.75f});
    AddLabel(next,
             {.size = 40, .color = kSelect, .box = {12, 0.6f}, .align = HorizontalAlign::Center},
             "<b>Confirm</b> to continue");

    d.closePrompt =
        AddLabel(Place(scene, "Close", board, {0, -4.38f}), {.size = 30,
                                                             .color = kCream,
                                                             .box = {6.6f, 0.4f},
                                                             .align = HorizontalAlign::Center,
                                                             .order = 6});

    d.devInstructions = Place(scene, "Dev Instructions", board, {0, -4.85f});
    AddLabel(d.devInstructions,
             {.size = 30, .color = kCream, .box = {14, 0.5f}, .align = HorizontalAlign::Center},
             "Up/Down: option   Left/Right: change   Esc: close");

    d.board = root->AddComponent<AnimatorComponent>("ui/settings/board");

    SceneObject* sounds = scene.CreateObject("Sounds");
    d.moveSound = AddSound(scene, sounds, "Move", "audio/ui/settings/move.wav");
    d.changeSound = AddSound(scene, sounds, "Change", "audio/ui/settings/change.wav");
    d.testSound = AddSound(scene, sounds, "Test", "audio/ui/settings/test.wav");
    d.openSound = AddSound(scene, sounds, "Open", "audio/ui/settings/open.wav");
    d.closeSound = AddSound(scene, sounds, "Close", "audio/ui/settings/close.wav");

    // Comes last because the script takes over the filled BoardData: a part created after this
    // point would not reach it, and d must not be read again once moved from.
    scene.CreateObject("Settings")->AddComponent<SettingsScript>(std::move(d));
}

void RegisterSettingsScene(App& app) {
    app.Scenes().Register(LumoSceneManager::GetSceneName(SceneKey::Settings), BuildSettings);
}

}  // namespace lumo
