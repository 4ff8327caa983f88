/*
 * Builds the logo, the two disclaimers and the sound-error screen out of objects and components.
 * Each builder adds the camera first, because the script it adds last, which runs the scene, needs
 * the pointers that AddCamera returns. The disclaimers and the error screen share one board and
 * differ in icon, texts and script. RegisterStartupScenes ties the logo and the disclaimers to
 * their scene names, while SoundErrorScript::Register does so for BuildSoundError.
 */
#include "scenes/startup/startup_scenes.h"

#include "platform/anim/anim.h"
#include "platform/app/app.h"
#include "platform/gfx/gfx.h"
#include "platform/scene/scene.h"
#include "scenes/flow/flow.h"
#include "scenes/startup/alpha_disclaimer_script.h"
#include "scenes/startup/sound_error_script.h"
#include "scenes/startup/startup_script.h"
#include "scenes/startup/version.h"
#include "stage/ui_palette.h"

#include <string_view>

namespace lumo {

namespace {

using ui::kCream;
using ui::kInk;

// The clear colours of the board scenes and of the logo, then the text colour for small print.
constexpr Color kWood = Color::Hex(0x2A170D);
constexpr Color kNight = Color::Hex(0x1B0F09);
constexpr Color kMuted = Color::Hex(0x8A6A50);

// The position is relative to the parent, so moving a parent takes its children along.
SceneObject* Place(Scene& scene, const char* name, SceneObject* parent, Vec2 at) {
    SceneObject* o = scene.CreateObject(name, parent);
    o->SetLocalPosition(at);
    return o;
}

// Callers override single fields with designated initialisers, which have to follow the order of
// declaration here.
struct LabelStyle {
    float size = 48;
    Color color = kInk;
    Vec2 box{0, 0};
    HorizontalAlign align = HorizontalAlign::Center;
    int order = 20;
};

TextLabel* AddLabel(SceneObject* o, std::string_view text, const LabelStyle& style) {
    auto* label = o->AddComponent<TextLabel>(text);
    label->SetFontSize(style.size);
    label->SetColor(style.color);
    label->SetBoxSize(style.box);
    // Wrapping needs a width, so a label left with the default box, such as the tagline, isn't
    // wrapped.
    label->SetWrap(style.box.x > 0);
    label->SetLineSpacing(1.25f);
    label->SetAlignment(style.align, VerticalAlign::Middle);
    label->SetSortingLayer("UI");
    label->SetSortingOrder(style.order);
    return label;
}

struct SceneCamera {
    CameraScript* cameraScript = nullptr;
    TransitionManager* transitionManager = nullptr;
};

SceneCamera AddCamera(Scene& scene, Color clear) {
    SceneObject* cameraObject = scene.CreateObject("Main Camera");
    auto* camera = cameraObject->AddComponent<Camera>();
    camera->SetOrthographicSize(5.4f);
    camera->SetBackgroundColor(clear);
    SceneCamera c;
    c.cameraScript = cameraObject->AddComponent<CameraScript>(Color::Black());
    // The TransitionManager is handed the CameraScript, which therefore has to be added before it.
    c.transitionManager = cameraObject->AddComponent<TransitionManager>(
        TransitionManager::Data{c.cameraScript, nullptr, nullptr});
    return c;
}

// --- Logo

void BuildStartup(Scene& scene) {
    SceneCamera c = AddCamera(scene, kNight);
    Place(scene, "Background", nullptr, {})
        ->AddComponent<SpriteRenderer>("ui/logo/logo_bg", "Background", 0);

    // Everything under the logo starts hidden; the intro brings it up.
    SceneObject* logo = Place(scene, "Logo", nullptr, {0, 0.3f});
    // The orders within the layer stack the glow (1) under the word (2) and the lamp (3), whatever
    // the order of creation.
    Place(scene, "Glow", logo, {0, 1.1f})
        ->AddComponent<SpriteRenderer>("ui/logo/logo_glow", "Default", 1);
    Place(scene, "Lamp", logo, {0, 1.1f})
        ->AddComponent<SpriteRenderer>("ui/logo/logo_lamp", "Default", 3);
    Place(scene, "Word", logo, {0, -1.75f})
        ->AddComponent<SpriteRenderer>("ui/logo/logo_word", "Default", 2);
    AddLabel(Place(scene, "Tagline", logo, {0, -3.3f}), "a one-button rhythm game",
             {.size = 40, .color = kMuted});
    // The animator sits on the parent of the glow, lamp, word and tagline, and StartupScript
    // starts the intro through it.
    auto* animator = logo->AddComponent<AnimatorComponent>("ui/logo/logo");

    // Names the next scene outright, since the default in Data would skip the disclaimer and go to
    // the title.
    scene.CreateObject("Startup")->AddComponent<StartupScript>(StartupScript::Data{
        c.cameraScript, c.transitionManager, animator, SceneKey::AlphaDisclaimer});
}

// --- Disclaimers

struct BoardTexts {
    // The texts reach the labels unchanged, so they may carry rich-text tags for bold type and
    // line breaks.
    const char* icon;
    const char* header;
    const char* body;
    const char* prompt;
};

// The paper board both disclaimers are written on. Returns the body text's object.
SceneObject* BuildBoard(Scene& scene, const BoardTexts& t, std::vector<SceneObject*>* texts) {
    Place(scene, "Background", nullptr, {})
        ->AddComponent<SpriteRenderer>("ui/disclaimer/disclaimer_bg", "Background", 0);
    // Icon, header and body are placed relative to the board: the body's -0.95 on top of the
    // board's 0.25 puts it at a height of -0.7.
    SceneObject* board = Place(scene, "Board", nullptr, {0, 0.25f});
    board->AddComponent<SpriteRenderer>("ui/disclaimer/disclaimer_board", "UI", 0);
    Place(scene, "Icon", board, {0, 3.45f})->AddComponent<SpriteRenderer>(t.icon, "UI", 2);
    AddLabel(Place(scene, "Header", board, {0, 1.85f}), t.header,
             {.size = 64, .color = kInk, .order = 3});
    SceneObject* body = Place(scene, "Body", board, {0, -0.95f});
    // This box has a width, so a long body wraps inside it. The header gets no box and has to fit
    // on one line.
    AddLabel(body, t.body, {.size = 44, .color = kInk, .box = {11.6f, 3.2f}, .order = 3});
    // The body is the one text collected here; a caller with no use for the list passes null.
    if (texts != nullptr) texts->push_back(body);

    // The prompt has no parent, so its position isn't shifted by the board's, and its animator
    // affects it apart from the board.
    SceneObject* prompt = Place(scene, "Prompt", nullptr, {0, -4.35f});
    AddLabel(prompt, t.prompt, {.size = 46, .color = kCream, .box = {14, 0.8f}, .order = 5});
    prompt->AddComponent<AnimatorComponent>("ui/disclaimer/prompt");
    return body;
}

// The label starts out blank and VersionScript fills it in. The label is added first, so that it
// is there whenever the script's Awake looks for it.
void AddVersionLabel(Scene& scene) {
    SceneObject* version = Place(scene, "Version", nullptr, {6.9f, -5.05f});
    AddLabel(version, "",
             {.size = 28,
              .color = kMuted,
              .box = {5, 0.5f},
              .align = HorizontalAlign::Right,
              .order = 5});
    version->AddComponent<VersionScript>();
}

// Adjacent literals are joined with nothing between them, so a piece that breaks off in
// mid-sentence has to end in a space.
constexpr const char* kBuildBody =
    "This is an early build of Lumo. The stages, pictures and music are still being made, "
    "and some of them will change before the game is finished.<br><br>"
    "Thank you for playing it and for telling us what you think!";

void BuildAlphaDisclaimer(Scene& scene) {
    SceneCamera c = AddCamera(scene, kWood);
    std::vector<SceneObject*> texts;
    SceneObject* body = BuildBoard(scene,
                                   {"ui/disclaimer/icon_build", "<b>Kickstarter Demo</b>",
                                    kBuildBody, "Press any key to start"},
                                   &texts);
    // Left-aligned near the bottom, at the same height as the version label, which is
    // right-aligned on the other side.
    AddLabel(Place(scene, "Reset Hint", nullptr, {-5.8f, -5.05f}),
             "Hold Esc for 3 seconds to reset all settings",
             {.size = 28,
              .color = kMuted,
              .box = {7, 0.5f},
              .align = HorizontalAlign::Left,
              .order = 5});
    AddVersionLabel(scene);
    // Notes for whoever builds the game from source; players never see them.
    SceneObject* dev = Place(scene, "Developer Notes", nullptr, {0, 4.9f});
    AddLabel(dev, "Developer build: --scene NAME starts anywhere",
             {.size = 28, .color = kMuted, .order = 5});
    dev->AddComponent<HideInDevScript>(true);

    // The body reaches the script twice: as the single entry of texts and as defaultText.
    AlphaDisclaimerScript::Data d;
    d.cameraScript = c.cameraScript;
    d.transitionManager = c.transitionManager;
    d.texts = std::move(texts);
    d.defaultText = body;
    scene.CreateObject("Disclaimer")->AddComponent<AlphaDisclaimerScript>(std::move(d));
}

constexpr const char* kEngineBody =
    "Lumo's low-latency sound engine cannot run on this system, so the game plays through "
    "its portable engine.<br><br>"
    "Sounds may reach you a little later than the beat. If they do, try the audio settings.";

void BuildEngineDisclaimer(Scene& scene) {
    // Same steps as the build disclaimer, without the reset hint and the developer notes. The
    // script takes just the body object, so no list is collected.
    SceneCamera c = AddCamera(scene, kWood);
    SceneObject* body = BuildBoard(scene,
                                   {"ui/disclaimer/icon_engine", "<b>About the sound</b>",
                                    kEngineBody, "Press any key to continue"},
                                   nullptr);
    AddVersionLabel(scene);
    scene.CreateObject("Disclaimer")
        ->AddComponent<EngineDisclaimerScript>(
            EngineDisclaimerScript::Data{c.cameraScript, c.transitionManager, body});
}

}  // namespace

// Kept out of the unnamed namespace because SoundErrorScript::Register, in another source file,
// passes it to the scene manager.
void BuildSoundError(Scene& scene) {
    SceneCamera c = AddCamera(scene, kWood);
    BuildBoard(scene,
               {"ui/disclaimer/icon_engine", "<b>The sound could not be started</b>",
                "Lumo will use its portable sound engine from the next start.<br><br>"
                "Press any key to quit, then start the game again.",
                "Press any key to quit"},
               nullptr);
    AddVersionLabel(scene);
    scene.CreateObject("Canvas")->AddComponent<SoundErrorScript>(
        SoundErrorScript::Data{c.cameraScript, c.transitionManager, ""});
}

void RegisterStartupScenes(App& app) {
    // The logo goes by its script's own constant. The disclaimers take their names from
    // GetSceneName, so that a SceneKey leads to them.
    app.Scenes().Register(StartupScript::kSceneName, BuildStartup);
    app.Scenes().Register(LumoSceneManager::GetSceneName(SceneKey::AlphaDisclaimer),
                          BuildAlphaDisclaimer);
    app.Scenes().Register(LumoSceneManager::GetSceneName(SceneKey::EngineDisclaimer),
                          BuildEngineDisclaimer);
}

}  // namespace lumo
