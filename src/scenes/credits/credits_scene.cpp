/*
 * Builds the credits screen as a tree of scene objects and hands the parts the screen works with
 * to a CreditsScript. What slides over the title hangs from one root: a dim layer and a board that
 * carries two pages and a hint line. Place and AddLabel make the plain pieces, BuildPage puts them
 * together into a page, and Build gathers the pointers in one Data value. The script is added
 * last, when that value is complete, and is given it by move.
 */
#include "scenes/credits/credits_script.h"

#include "engine/engine.h"
#include "platform/anim/anim.h"
#include "platform/app/app.h"
#include "platform/audio/audio.h"
#include "platform/gfx/gfx.h"
#include "platform/scene/scene.h"
#include "publisher/translate_help.h"
#include "stage/ui_palette.h"

#include <string_view>
#include <utility>

namespace lumo {

namespace {

using ui::kCream;
using ui::kInk;

// Above everything of the title it slides over.
constexpr int kOrder = 60;

SceneObject* Place(Scene& scene, const char* name, SceneObject* parent, Vec2 at) {
    SceneObject* o = scene.CreateObject(name, parent);
    o->SetLocalPosition(at);
    return o;
}

TextLabel* AddLabel(SceneObject* o, std::string_view text, float size, Color color, Vec2 box,
                    int order, HorizontalAlign align = HorizontalAlign::Center) {
    auto* label = o->AddComponent<TextLabel>(text);
    label->SetFontSize(size);
    label->SetColor(color);
    label->SetBoxSize(box);
    // A width of zero or less turns wrapping off.
    label->SetWrap(box.x > 0);
    label->SetLineSpacing(1.3f);
    label->SetAlignment(align, VerticalAlign::Middle);
    label->SetSortingLayer("UI");
    label->SetSortingOrder(order);
    return label;
}

LumoSound* AddSound(Scene& scene, SceneObject* parent, const char* name, const char* asset) {
    LumoSound::Data data;
    data.bus = Bus::Sfx;
    data.audioClip = audio::LoadClipAsset(asset);
    return scene.CreateObject(name, parent)->AddComponent<LumoSound>(std::move(data));
}

struct Column {
    const char* heading;
    const char* lines;
};

// One page: a ribbon header and two columns of names.
SceneObject* BuildPage(Scene& scene, SceneObject* board, const char* name, const char* header,
                       Column left, Column right) {
    // Both pages are built at this same spot on the board, so one has to be inactive while the
    // other shows.
    SceneObject* page = Place(scene, name, board, {0, 0.3f});
    // The paper takes the order just above the board's frame and the text two above that, so the
    // words are drawn over it.
    Place(scene, "Paper", page, {})
        ->AddComponent<SpriteRenderer>("ui/credits/credits_panel", "UI", kOrder + 1);
    // Positions add up through the parents: 3.05 on a page that sits at 0.3 is 3.35 above the
    // board's centre.
    SceneObject* title = Place(scene, "Header", page, {0, 3.05f});
    AddLabel(title, header, 50, kCream, {8, 0.8f}, kOrder + 3);
    int column = 0;
    for (const Column& c : {left, right}) {
        // The first pass puts the left column at -3.3 and the second the right one, mirrored at
        // +3.3.
        const float x = column++ == 0 ? -3.3f : 3.3f;
        AddLabel(Place(scene, "Heading", page, {x, 1.75f}), c.heading, 46, Color::Hex(0xB8562A),
                 {6, 0.7f}, kOrder + 3);
        AddLabel(Place(scene, "Names", page, {x, 0.45f}), c.lines, 38, kInk, {6.2f, 2.2f},
                 kOrder + 3);
    }
    return page;
}

}  // namespace

void CreditsScript::Build(Scene& scene) {
    CreditsScript::Data d;

    // The camera and the backdrop only show when the credits are the only scene.
    d.mainCamera = scene.CreateObject("Credits Camera");
    auto* camera = d.mainCamera->AddComponent<Camera>();
    camera->SetOrthographicSize(5.4f);
    camera->SetBackgroundColor(Color::Hex(0x2A170D));
    Place(scene, "Backdrop", d.mainCamera, {})
        ->AddComponent<SpriteRenderer>("ui/disclaimer/disclaimer_bg", "Background", 0);

    SceneObject* root = Place(scene, "Credits Board", nullptr, {});
    Place(scene, "Dim", root, {})
        ->AddComponent<SpriteRenderer>("ui/credits/credits_dim", "UI", kOrder);
    // Placed 12 units below the dim, which is centred on the root. With this camera's half height
    // of 5.4, the board's centre starts well below the picture.
    SceneObject* board = Place(scene, "Board", root, {0, -12});
    Place(scene, "Frame", board, {})
        ->AddComponent<SpriteRenderer>("ui/credits/credits_board", "UI", kOrder);

    d.panel1 = BuildPage(
        scene, board, "Page 1", "<b>Credits</b>",
        {"Made by", "The Lumo team<br>Game design, code, pictures<br>and music"},
        {"Sound and type",
         "Instruments: TimGM6mb SoundFont<br>played by FluidSynth<br>Font: WenQuanYi Micro Hei"});
    d.panel2 = BuildPage(scene, board, "Page 2", "<b>Thanks</b>",
                         {"Built with",
                          "SDL2 · SDL2_ttf · librsvg · cairo<br>libsndfile · libzip · PortAudio<br>"
                          "nlohmann-json · fmt · spdlog · CLI11"},
                         {"And you", "Every backer and everyone<br>who played this demo."});
    // The title's canary and lamp keep the first page company.
    SceneObject* canary = Place(scene, "Canary", d.panel1, {3.3f, -2.35f});
    canary->SetLocalScale({0.8f, 0.8f});
    canary->AddComponent<SpriteRenderer>("ui/title/title_canary", "UI", kOrder + 3);
    SceneObject* lamp = Place(scene, "Lamp", d.panel1, {-3.3f, -2.2f});
    lamp->SetLocalScale({0.5f, 0.5f});
    lamp->AddComponent<SpriteRenderer>("ui/logo/logo_lamp", "UI", kOrder + 3);
    // A translated line, drawn through the overlay font.
    SceneObject* thanks = Place(scene, "Thanks Line", d.panel2, {0, -2.55f});
    AddLabel(thanks, "谢谢你的支持！", 46, Color::Hex(0xB8562A), {10, 0.8f}, kOrder + 3);
    thanks->AddComponent<TranslateHelp>();
    // Page 1 is left active, so it is the one seen first; the canary and the lamp are its children
    // and are shown or hidden with it.
    d.panel2->SetActive(false);

    SceneObject* hint = Place(scene, "Hint", board, {0, -3.62f});
    // The text is empty at this point; the label is passed on to the script through d.
    d.hint = AddLabel(hint, "", 36, kCream, {9, 0.6f}, kOrder + 3);
    // The animator sits on the root, the parent of both the dim and the board, not on the board
    // itself.
    d.board = root->AddComponent<AnimatorComponent>("ui/credits/board");

    SceneObject* sounds = scene.CreateObject("Sounds");
    d.changeSound = AddSound(scene, sounds, "Change", "audio/ui/credits/change.wav");
    d.openSound = AddSound(scene, sounds, "Open", "audio/ui/credits/open.wav");
    d.closeSound = AddSound(scene, sounds, "Close", "audio/ui/credits/close.wav");

    scene.CreateObject("Credits")->AddComponent<CreditsScript>(std::move(d));
}

void CreditsScript::Register(App& app) {
    app.Scenes().Register(kSceneName, &CreditsScript::Build);
}

}  // namespace lumo
