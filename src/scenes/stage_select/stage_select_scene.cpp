/*
 * Builds the stage select in code: camera, backdrop, title, a grid of cards, sounds and timing.
 * BuildStageSelect collects pointers to the parts in a StageSelectScript::Data and hands it over
 * in its last step, when the parts it points to exist. The default layout names the cards, and
 * CardScene checks against the registered scenes whether a stage card can be opened.
 * RegisterStageSelectScene makes the scene known by name and arranges for the mouse pointer to
 * disappear.
 */
#include "scenes/stage_select/stage_select_scene.h"

#include "engine/engine.h"
#include "platform/anim/anim.h"
#include "platform/app/app.h"
#include "platform/audio/audio.h"
#include "platform/gfx/gfx.h"
#include "platform/scene/scene.h"
#include "scenes/flow/flow.h"
#include "scenes/stage_select/level_card_script.h"
#include "scenes/stage_select/stage_select_script.h"
#include "stage/ui_palette.h"
#include "timing/timing.h"

#include <memory>
#include <string>
#include <string_view>
#include <utility>

namespace lumo {

namespace {

using ui::kCream;
using ui::kInk;

// Grid geometry in world units: card centres, column and row steps.
constexpr float kLeft = -6.8f;
constexpr float kTop = 2.72f;
constexpr float kStepX = 3.4f;
constexpr float kStepY = 2.2f;
constexpr float kStickerScale = 0.42f;  // as the card controller keeps it
// The scene's clock: the music's tempo, with beat 16 (where the music comes in) half a second
// after the clock starts.
constexpr float kBpm = 112;
// Sixteen beats at 112 per minute last 960 / 112 = 8.57 seconds, so the offset is about -8.02:
// beat 0 lies before the start of the clock and beat 16 falls at 0.55 seconds.
constexpr float kBeat0Offset = 0.55f - 16 * 60 / kBpm;

// Position and rotation are relative to the parent, so the parts of a card follow it when it moves
// or tilts.
SceneObject* Place(Scene& scene, const char* name, SceneObject* parent, Vec2 at,
                   float rotation = 0) {
    SceneObject* o = scene.CreateObject(name, parent);
    o->SetLocalPosition(at);
    o->SetLocalRotation(rotation);
    return o;
}

TextLabel* AddLabel(SceneObject* o, std::string_view text, float size, Color color, Vec2 box,
                    int order, HorizontalAlign align = HorizontalAlign::Center) {
    auto* label = o->AddComponent<TextLabel>(text);
    label->SetFontSize(size);
    label->SetColor(color);
    label->SetBoxSize(box);
    // Without wrapping a text stays on one line, even when it is wider than its box.
    label->SetWrap(false);
    label->SetAlignment(align, VerticalAlign::Middle);
    label->SetSortingOrder(order);
    return label;
}

LumoSound* AddSound(Scene& scene, SceneObject* parent, const char* name, const char* asset, Bus bus,
                    bool loop = false) {
    LumoSound::Data data;
    data.bus = bus;
    data.loop = loop;
    data.audioClip = audio::LoadClipAsset(asset);
    return scene.CreateObject(name, parent)->AddComponent<LumoSound>(std::move(data));
}

// The scene a card opens: its title card when the game has one, else the stage itself.
SceneKey CardScene(App& app, const LevelCardDef& def) {
    // Invalid is ruled out before a scene name is asked for. Any other key counts only if its
    // scene is registered, so a stage the game does not contain ends up as a locked card.
    auto has = [&](SceneKey key) {
        return key != SceneKey::Invalid && app.Scenes().Has(LumoSceneManager::GetSceneName(key));
    };
    if (has(def.title)) return def.title;
    if (has(def.stage)) return def.stage;
    return SceneKey::Invalid;
}

// The slot is a child of the board and not of the card, so it stays visible when LevelCardScript
// deactivates the card. Within the card the sorting orders run from the shadow at 9 to the sticker
// flash at 17, above the slot at 1.
LevelCardScript* BuildCard(Scene& scene, SceneObject* board, int index, const LevelCardDef& def) {
    const int x = index % StageSelectScript::maxX;
    const int y = index / StageSelectScript::maxX;
    // A slight tilt per place, so the board looks pinned by hand.
    static constexpr float kTilt[] = {-1.5f, 1.0f, -0.5f, 1.5f, -1.0f, 0.5f, -1.5f};
    // The table has seven entries and repeats from there: index 7 gets the -1.5 of index 0. The
    // divisor has to change along with the table.
    const float tilt = kTilt[index % 7];
    // Places are numbered row by row, and rows go downwards, hence the minus: column 2 of row 1
    // lies at x = -6.8 + 6.8 = 0 and y = 2.72 - 2.2 = 0.52.
    const Vec2 at{kLeft + kStepX * static_cast<float>(x), kTop - kStepY * static_cast<float>(y)};

    LevelCardScript::Data data;
    // LevelCardScript picks from this list by verdict value, so the order matters; entry 0 is also
    // its fallback for an unknown verdict.
    data.stickers = {"stage_select_sticker_none", "results/sticker_cool", "results/sticker_amazing",
                     "results/sticker_perfect", "results/sticker_pure_perfect"};
    data.alpha = def.alpha;
    data.opensWebsite = def.opensWebsite;
    // A website card is usable without a scene. A card with neither a website nor a stage keeps
    // the defaults, Invalid and locked.
    if (def.opensWebsite) {
        data.unlocked = true;
    } else if (def.stage != SceneKey::Invalid) {
        // LevelCardScript derives the stage and the saved verdict from this key, so a title key
        // has to carry the same stage as the level it introduces.
        data.scene = CardScene(scene.GetApp(), def);
        data.unlocked = data.scene != SceneKey::Invalid;
    }

    const std::string cardName = "Card " + std::to_string(index);
    // A place that waits for a stage shows a lock; the place of a card, only its outline.
    Place(scene, "Slot", board, at, tilt)
        ->AddComponent<SpriteRenderer>(
            data.unlocked && !data.alpha ? "stage_select_slot_open" : "stage_select_slot",
            "Default", 1);
    SceneObject* card = Place(scene, cardName.c_str(), board, at, tilt);
    SceneObject* body = Place(scene, "Body", card, {});
    Place(scene, "Shadow", body, {0.07f, -0.1f})
        ->AddComponent<SpriteRenderer>("stage_select_card_shadow", "Default", 9);
    // Starts fully transparent, like the sticker flash further down, so a resting card shows
    // neither.
    Place(scene, "Glow", body, {})
        ->AddComponent<SpriteRenderer>("stage_select_card_glow", "Default", 10)
        ->SetColor(Color{1, 1, 1, 0});
    Place(scene, "Frame", body, {})
        ->AddComponent<SpriteRenderer>("stage_select_card", "Default", 11);
    if (!def.picture.empty()) {
        Place(scene, "Picture", body, {0, 0.19f})
            ->AddComponent<SpriteRenderer>(def.picture, "Default", 12);
    }
    Place(scene, "Pin", body, {0, 0.88f})
        ->AddComponent<SpriteRenderer>("stage_select_pin", "Default", 15);
    AddLabel(Place(scene, "Name", body, {0, -0.7f}), "<b>" + def.name + "</b>", 32, kInk,
             {2.7f, 0.4f}, 13);

    SceneObject* sticker = Place(scene, "Sticker", body, {1.2f, 0.62f}, -12);
    sticker->SetLocalScale({kStickerScale, kStickerScale});
    // The first sticker is just a start value; Awake replaces it with the one for the saved
    // verdict.
    data.sticker = sticker->AddComponent<SpriteRenderer>(data.stickers[0], "Default", 16);
    SceneObject* flash = Place(scene, "Sticker Flash", body, {1.2f, 0.62f}, -12);
    flash->SetLocalScale({kStickerScale, kStickerScale});
    data.stickerFlash = flash->AddComponent<SpriteRenderer>(data.stickers[0], "Default", 17);
    data.stickerFlash->SetColor(Color{1, 1, 1, 0});

    // Added ahead of the script, so that it is there when LevelCardScript::Awake looks for it.
    card->AddComponent<AnimatorComponent>("ui/stage_select/level_card");
    return card->AddComponent<LevelCardScript>(std::move(data));
}

}  // namespace

StageSelectLayout DefaultStageSelectLayout() {
    StageSelectLayout layout;
    layout.cards[0] = {SceneKey::VezozeDera, SceneKey::VezozeDeraTitle, "Vezoze Dera",
                       "stage_select_picture_vezoze_dera"};
    layout.cards[1] = {SceneKey::DozederAdadovi, SceneKey::DozederAdadoviTitle, "Dozeder Adadovi",
                       "stage_select_picture_dozeder_adadovi"};
    layout.cards[2] = {SceneKey::VezeVovEvode, SceneKey::VezeVovEvodeTitle, "Veze vov Evode",
                       "stage_select_picture_veze_vov_evode"};
    // No scene stands behind this card, so it is usable only because it opens the website.
    layout.cards[3] = {SceneKey::Invalid,
                       SceneKey::Invalid,
                       "Back the game!",
                       "stage_select_picture_promo",
                       false,
                       true};
    return layout;
}

void BuildStageSelect(Scene& scene, const StageSelectLayout& layout) {
    StageSelectScript::Data d;
    d.promoUrl = kPromoUrl;

    SceneObject* cameraObject = scene.CreateObject("Main Camera");
    auto* camera = cameraObject->AddComponent<Camera>();
    camera->SetOrthographicSize(5.4f);
    camera->SetBackgroundColor(Color::Hex(0x2A170D));
    d.cameraScript = cameraObject->AddComponent<CameraScript>();

    Place(scene, "Background", nullptr, {})
        ->AddComponent<SpriteRenderer>("stage_select_bg", "Background", 0);

    SceneObject* title = Place(scene, "Title", nullptr, {-4.6f, 4.72f});
    title->SetLocalScale({0.62f, 0.62f});
    title->AddComponent<SpriteRenderer>("ui/ui_tutorial_banner", "Default", 30);
    // As a child of the title the text shrinks with it: 64 at a scale of 0.62 comes to about 40,
    // close to the 38 of the prompt.
    AddLabel(Place(scene, "Text", title, {0, 0.08f}), "<b>Stage Select</b>", 64, kCream, {}, 31);
    d.promptText = AddLabel(Place(scene, "Prompt", nullptr, {5.2f, 4.72f}), "", 38, kCream,
                            {8, 0.6f}, 30, HorizontalAlign::Right);

    SceneObject* board = Place(scene, "Board", nullptr, {0, 0});
    // The layout must hold a definition for each place of the grid, as there is no check here; the
    // script gets the cards in the same row-by-row order.
    for (int i = 0; i < StageSelectScript::maxX * StageSelectScript::maxY; ++i) {
        d.levelCards[static_cast<size_t>(i)] =
            BuildCard(scene, board, i, layout.cards[static_cast<size_t>(i)]);
    }

    SceneObject* sounds = scene.CreateObject("Sounds");
    d.music = AddSound(scene, sounds, "Music", "audio/ui/stage_select/music.wav", Bus::Music, true);
    d.moveSound = AddSound(scene, sounds, "Move", "audio/ui/stage_select/move.wav", Bus::Sfx);
    d.confirmSound =
        AddSound(scene, sounds, "Confirm", "audio/ui/stage_select/confirm.wav", Bus::Sfx);
    d.cancelSound = AddSound(scene, sounds, "Cancel", "audio/ui/stage_select/cancel.wav", Bus::Sfx);
    d.stickerSound =
        AddSound(scene, sounds, "Sticker", "audio/ui/stage_select/sticker.wav", Bus::Sfx);
    d.unlockSound = AddSound(scene, sounds, "Unlock", "audio/ui/stage_select/unlock.wav", Bus::Sfx);

    SceneObject* timing = scene.CreateObject("Timing");
    // The jukebox is given only tempo and offset. The music itself goes to the stage select script
    // through d.music.
    d.jukebox = timing->AddComponent<JukeboxScript>(
        JukeboxScript::Data{.music = nullptr, .bpm = kBpm, .beat0Offset = kBeat0Offset});
    d.executor = timing->AddComponent<ExecutorScript>();

    // Comes last because the data is moved away here and must be complete by then.
    scene.CreateObject("Stage Select")->AddComponent<StageSelectScript>(std::move(d));
}

void BuildStageSelect(Scene& scene) {
    BuildStageSelect(scene, DefaultStageSelectLayout());
}

void RegisterStageSelectScene(App& app) {
    app.Scenes().Register(LumoSceneManager::GetSceneName(SceneKey::StageSelect),
                          [](Scene& scene) { BuildStageSelect(scene); });
    // The game is played with keys and buttons: once the first scene is up, the mouse pointer
    // goes for the rest of the run.
    app.AddLaunchHook(LaunchPhase::BeforeFirstScene, [](App& a) {
        // The listener needs its own id to remove itself, but the id is known only once
        // AddSceneLoadedListener has returned. Both sides therefore share one integer, filled in
        // after registration; the listener's copy of the pointer keeps it alive when the hook has
        // ended.
        auto id = std::make_shared<int>(-1);
        *id = a.Scenes().AddSceneLoadedListener([&a, id](Scene&, LoadSceneMode) {
            a.GetScreen().SetCursorVisible(false);
            // Removing itself after the first loaded scene makes this a one-time step.
            a.Scenes().RemoveSceneLoadedListener(*id);
        });
    });
}

}  // namespace lumo
