/*
 * Builds title scenes from data: a card function returns a TitleCardDef, and BuildTitleCard turns
 * it into a camera, colour blocks, decorations, labels, music and two clocks. It then hands the
 * pointers to a title script, which runs the card from there. RegisterTitleCards binds the card
 * functions to scene names, so it has to run before such a scene is loaded. Sorting layers and the
 * orders within them decide what covers what.
 */
#include "stages/titles/title_cards.h"

#include "engine/engine.h"
#include "platform/anim/anim.h"
#include "platform/app/app.h"
#include "platform/audio/audio.h"
#include "platform/files/files.h"
#include "platform/gfx/gfx.h"
#include "platform/log/log.h"
#include "platform/scene/scene.h"
#include "scenes/flow/flow.h"
#include "stages/titles/placeholder_title_script.h"
#include "timing/timing.h"

#include <string>
#include <vector>

namespace lumo {

namespace {

// Filled by position in the card functions; entries that stop after rotation get order 5, above
// the band and its edges.
struct Decoration {
    const char* sprite;
    Vec2 position;
    float scale = 1;
    float rotation = 0;
    int order = 5;  // Background layer; the band is 1 and 2
};

// A flat band of colour behind or in front of the decorations (Background layer).
struct Strip {
    Vec2 at;
    Vec2 size;
    Color color;
    int order;
};

// The cards initialise this by position, so a new field belongs at the end, with a default, or the
// cards must change with it. Defaulted fields can be left out; the bay card sets its own
// afterwards by name.
struct TitleCardDef {
    const char* name;      // the stage's name, set large
    const char* subtitle;  // a line under it
    const char* music;     // under audio/titles/
    float bpm;
    Color background;
    Color band;  // the strip the name sits on
    Color ink;
    Color accent;
    SceneKey tutorialScene;
    SceneKey gameScene;
    std::vector<Decoration> decorations;
    std::vector<Strip> strips = {};
    const char* musicFolder = "audio/titles/";
    bool bayShutter = false;  // the bay's card: a camera shutter clicks with the title
};

// Labels go to the Foreground layer, so their orders compete with one another and with the
// shutter's 500 and 501, not with the blocks.
TextLabel* Label(SceneObject* o, const std::string& text, float size, Color color, Vec2 box,
                 int order, FontStyle style = FontStyle::Normal) {
    auto* label = o->AddComponent<TextLabel>(text);
    label->SetFontSize(size);
    label->SetFontStyle(style);
    label->SetColor(color);
    label->SetBoxSize(box);
    label->SetAlignment(HorizontalAlign::Center, VerticalAlign::Middle);
    label->SetSortingLayer("Foreground");
    label->SetSortingOrder(order);
    return label;
}

// The position is relative to the parent; callers pass nullptr for an object at the top level.
SceneObject* Place(Scene& scene, const char* name, SceneObject* parent, Vec2 at) {
    SceneObject* o = scene.CreateObject(name, parent);
    o->SetLocalPosition(at);
    return o;
}

// A flat colour block: a white square sprite tinted and stretched.
void Block(Scene& scene, const char* name, SceneObject* parent, Vec2 at, Vec2 size, Color color,
           int order) {
    SceneObject* o = Place(scene, name, parent, at);
    // The size is used directly as the scale, so the sprite has to measure one unit each way for
    // layouts to come out right.
    o->SetLocalScale(size);
    auto* r = o->AddComponent<SpriteRenderer>("ui/ui_title_block");
    r->SetColor(color);
    r->SetSortingLayer("Background");
    r->SetSortingOrder(order);
}

// The bay stage's shutter overlay: two blades that snap in from top and bottom and a flash.
AnimatorComponent* BuildShutter(Scene& scene, SceneObject* cameraObject) {
    // A child of the camera, so the overlay keeps its place in the picture.
    SceneObject* shutter = Place(scene, "Shutter", cameraObject, {0, 0});
    auto blade = [&](const char* name, Vec2 at, float rotation, const char* sprite, int order) {
        SceneObject* o = Place(scene, name, shutter, at);
        o->SetLocalRotation(rotation);
        auto* r = o->AddComponent<SpriteRenderer>(std::string("dozeder_adadovi/") + sprite);
        r->SetSortingLayer("Foreground");
        r->SetSortingOrder(order);
        // Keeps the sprite's own colour and clears just the alpha; otherwise blades and flash
        // would lie over the card from the first frame.
        Color c = r->GetColor();
        c.a = 0;
        r->SetColor(c);
    };
    blade("Top", {0, 5.4f}, 0, "shutter_blade", 500);
    // The same sprite turned by 180 degrees. The 5.4 matches the camera's orthographic size, and
    // the flash below gets 501 to lie over both blades.
    blade("Bottom", {0, -5.4f}, 180, "shutter_blade", 500);
    blade("Flash", {0, 0}, 0, "shutter_flash", 501);
    return shutter->AddComponent<AnimatorComponent>("dozeder_adadovi/shutter");
}

void BuildTitleCard(Scene& scene, const TitleCardDef& def) {
    SceneObject* cameraObject = scene.CreateObject("Main Camera");
    auto* camera = cameraObject->AddComponent<lumo::Camera>();
    camera->SetOrthographicSize(5.4f);
    camera->SetBackgroundColor(def.background);
    auto* cameraScript = cameraObject->AddComponent<CameraScript>(Color::Black());

    // The band spans y -1.4 to 2.2, which is 0.4 plus or minus half of 3.6. The edges are 0.16
    // high and centred 0.08 beyond it, so the top one covers 2.2 to 2.36 and meets the band
    // without overlapping. Moving or resizing the band means moving both edges.
    Block(scene, "Band", nullptr, {0, 0.4f}, {19.6f, 3.6f}, def.band, 1);
    Block(scene, "Band Edge Top", nullptr, {0, 2.28f}, {19.6f, 0.16f}, def.accent, 2);
    Block(scene, "Band Edge Bottom", nullptr, {0, -1.48f}, {19.6f, 0.16f}, def.accent, 2);
    for (const Decoration& d : def.decorations) {
        SceneObject* o = Place(scene, d.sprite, nullptr, d.position);
        o->SetLocalScale({d.scale, d.scale});
        o->SetLocalRotation(d.rotation);
        auto* r = o->AddComponent<SpriteRenderer>(d.sprite);
        r->SetSortingLayer("Background");
        r->SetSortingOrder(d.order);
    }
    for (const Strip& st : def.strips)
        Block(scene, "Strip", nullptr, st.at, st.size, st.color, st.order);

    // Name, line and subtitle share this parent because the animator added to it below is what the
    // script switches to Show.
    SceneObject* title = Place(scene, "Title", nullptr, {0, 0.4f});
    Label(Place(scene, "Name", title, {0, 0.25f}), def.name, 150, def.ink, {17, 2.4f}, 10,
          FontStyle::Bold);
    SceneObject* line = Place(scene, "Line", title, {0, -0.95f});
    // Blocks are in the Background layer, so 11 lifts the stroke above the band and above the
    // decorations, whose highest order is 9.
    Block(scene, "Stroke", line, {0, 0}, {7.5f, 0.09f}, def.accent, 11);
    Label(Place(scene, "Sub", title, {0, -1.45f}), def.subtitle, 46, def.ink, {14, 0.8f}, 10);
    auto* titleText = title->AddComponent<AnimatorComponent>("ui/title_text");

    SceneObject* skip = Place(scene, "Skip", nullptr, {6.2f, -4.6f});
    // Left empty here: the script's Start writes the Cancel action's text into it and hides it
    // while skipping is not allowed.
    TextLabel* skipText = Label(skip, "", 40, def.band, {6.5f, 0.7f}, 20);

    SceneObject* audio = scene.CreateObject("Music");
    LumoSound* music = nullptr;
    // When the clip does not load, music stays null; the played clock receives that null and the
    // bay script schedules no click.
    if (auto clip = audio::LoadClipAsset(std::string(def.musicFolder) + def.music)) {
        LumoSound::Data d;
        d.audioClip = std::move(clip);
        d.bus = Bus::Music;
        music = audio->AddComponent<LumoSound>(d);
    }
    audio->AddComponent<VolumeFader>();

    SceneObject* clocks = scene.CreateObject("Clocks");
    // The script swaps its two clocks in Start, so the silent one goes into jukebox and the one
    // with the music into jukeboxAlt. Filling them the other way round would make the card play
    // the silent clock.
    JukeboxScript::Data silent;
    silent.bpm = def.bpm;
    JukeboxScript::Data played;
    played.music = music;
    played.bpm = def.bpm;
    played.useClock = true;
    PlaceholderTitleScript::Data data;
    data.jukebox = clocks->AddComponent<JukeboxScript>(silent);
    data.jukeboxAlt = clocks->AddComponent<JukeboxScript>(played);
    data.titleText = titleText;
    data.cameraScript = cameraScript;
    data.skipText = skipText;
    data.tutorialScene = def.tutorialScene;
    data.gameScene = def.gameScene;
    // Each card gets one title script. Two would each start the music and load the next scene.
    if (def.bayShutter) {
        DozederAdadoviTitleScript::Data bay;
        bay.card = data;
        bay.shutter = BuildShutter(scene, cameraObject);
        bay.music = music;
        // Without this clip shutterSound stays null and the shutter moves without a click.
        if (auto clip = audio::LoadClipAsset("audio/dozeder_adadovi/title_shutter.wav")) {
            LumoSound::Data d;
            d.audioClip = std::move(clip);
            d.bus = Bus::Sfx;
            bay.shutterSound = scene.CreateObject("Shutter Sound")->AddComponent<LumoSound>(d);
        }
        clocks->AddComponent<DozederAdadoviTitleScript>(bay);
    } else {
        clocks->AddComponent<PlaceholderTitleScript>(data);
    }
    // Scenes open from black.
    cameraScript->SetFade(0);
    // Runs beside the title script's own routine, so the music does not wait for the picture.
    cameraScript->StartRoutine(cameraScript->FadeIn());
}

// The decorations' centres lie at y 3.6 and above or -3.3 and below, outside the band, which with
// its edges ends at 2.36 and -1.56.
TitleCardDef VezozeDeraCard() {
    return {"Vezoze Dera",
            "敲钉子的工作坊",
            "vezoze_dera.wav",
            130,
            Color::Hex(0x4A2C1A),
            Color::Hex(0xE9C48F),
            Color::Hex(0x3B2416),
            Color::Hex(0xE8833A),
            SceneKey::VezozeDeraTutorial,
            SceneKey::VezozeDera,
            {{"vezoze_dera/hammer_head", {-7.4f, 3.7f}, 1.3f, 25},
             {"vezoze_dera/nail_stand", {7.6f, 3.6f}, 1.6f, -10},
             {"vezoze_dera/cat_sleep", {-6.6f, -3.5f}, 1.1f, 0},
             {"vezoze_dera/clock", {7.2f, -3.3f}, 0.9f, 0}}};
}

// The tempo has to fit the recording, since the title beat is counted from it: 5 beats at 110 bpm
// take about 2.73 seconds.
TitleCardDef VezeVovEvodeCard() {
    return {"Veze vov Evode",
            "鸟儿们的对唱",
            "veze_vov_evode.wav",
            110,
            Color::Hex(0x2F4B5A),
            Color::Hex(0xF4E6C8),
            Color::Hex(0x2B3440),
            Color::Hex(0xE7A93B),
            SceneKey::VezeVovEvodeTutorial,
            SceneKey::VezeVovEvode,
            {{"veze_vov_evode/radio", {-7.2f, -3.4f}, 1.0f, -6},
             {"veze_vov_evode/plant", {7.4f, -3.3f}, 1.0f, 0},
             {"veze_vov_evode/fx_note_wren", {-6.8f, 3.6f}, 1.6f, -12},
             {"veze_vov_evode/fx_note_canary", {6.9f, 3.7f}, 1.6f, 14}}};
}

TitleCardDef DozederAdadoviCard() {
    // Explicit orders stack the bay from back to front: back splash 4, seal 5, sea strip 6, front
    // ripples 7, deck 8, cat 9. The ball keeps the default 5.
    TitleCardDef card{"Dozeder Adadovi",
                      "海湾里的摄影师",
                      "title_music.wav",
                      120,
                      Color::Hex(0x3E7FA8),
                      Color::Hex(0xFFF3DC),
                      Color::Hex(0x1F3A4D),
                      Color::Hex(0xF2B441),
                      SceneKey::DozederAdadoviTutorial,
                      SceneKey::DozederAdadovi,
                      {{"dozeder_adadovi/sun", {-7.2f, 3.6f}, 1.0f, 0},
                       {"dozeder_adadovi/sailboat_0", {7.0f, 3.5f}, 1.0f, 0},
                       // The bay as the stage shows it: the cat on the deck's corner, the
                       // seal up in the water inside its ring, the sea cutting off its belly.
                       {"dozeder_adadovi/seal", {6.6f, -3.5f}, 1.0f, 0, 5},
                       {"dozeder_adadovi/splash_back_", {6.6f, -3.5f}, 0.8f, 0, 4},
                       {"dozeder_adadovi/splash_ripples_front_a", {6.6f, -3.5f}, 0.8f, 0, 7},
                       {"dozeder_adadovi/ball", {6.6f, -1.95f}, 0.9f, 15},
                       {"dozeder_adadovi/deck", {-10.2f, -3.5f}, 1.0f, 0, 8},
                       {"dozeder_adadovi/cat_idle", {-6.8f, -3.5f}, 0.9f, 0, 9}}};
    // The strip covers y -3.5 down to -5.4, which is -4.45 plus or minus 0.95. Its top edge runs
    // through the seal's centre at -3.5, so the lower half of the seal is hidden while ripples,
    // deck and cat stay in front.
    card.strips = {{{0, -4.45f}, {19.6f, 1.9f}, Color::Hex(0x2E6F98), 6}};
    // Joined to the file name as it stands, so the trailing slash is needed.
    card.musicFolder = "audio/dozeder_adadovi/";
    card.bayShutter = true;
    return card;
}

// The scene builder keeps the function pointer, not a card, so the card is made anew each time the
// scene is built and lives until BuildTitleCard returns.
void Register(App& app, SceneKey key, TitleCardDef (*def)()) {
    app.Scenes().Register(LumoSceneManager::GetSceneName(key),
                          [def](Scene& scene) { BuildTitleCard(scene, def()); });
}

}  // namespace

// These are the title keys. The tutorial and game keys inside the cards are not registered here,
// and a card whose tutorial scene is absent goes on to its game scene.
void RegisterTitleCards(App& app) {
    Register(app, SceneKey::VezozeDeraTitle, VezozeDeraCard);
    Register(app, SceneKey::VezeVovEvodeTitle, VezeVovEvodeCard);
    Register(app, SceneKey::DozederAdadoviTitle, DozederAdadoviCard);
}

}  // namespace lumo
