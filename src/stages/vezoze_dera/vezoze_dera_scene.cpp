// The workshop scene, built from the notes in assets/scenes/vezoze_dera.md: backdrop, bench,
// gate and masks, the helper's hand, the player's hammer, the nail pool, six blocks, the cats,
// the title card under the camera, the sounds and the stage's timing objects.
#include "stages/vezoze_dera/vezoze_dera_scene.h"

#include "engine/engine.h"
#include "platform/anim/anim.h"
#include "platform/app/app.h"
#include "platform/audio/audio.h"
#include "platform/files/files.h"
#include "platform/gfx/gfx.h"
#include "platform/log/log.h"
#include "platform/scene/scene.h"
#include "publisher/pause_overlay.h"
#include "scenes/flow/flow.h"
#include "stage/ui_builders.h"
#include "stages/vezoze_dera/block_script.h"
#include "stages/vezoze_dera/nail_depth.h"
#include "stages/vezoze_dera/nail_pool_script.h"
#include "stages/vezoze_dera/vezoze_dera_conductor.h"
#include "stages/vezoze_dera/vezoze_dera_script.h"
#include "stages/vezoze_dera/vezoze_dera_workshop.h"
#include "timing/timing.h"

#include <fmt/format.h>

#include <string>

namespace lumo::vezoze_dera {

namespace {

// One beat lasts 60 / 130, about 0.4615 s. The jukebox clock is built with this value, so beat
// numbers throughout the stage depend on it.
constexpr float kBpm = 130;
constexpr float kBeat0Offset = 0;
// The colours are written as hex bytes over 255, the form a colour picker gives: 0x2A is 42, and
// 42 / 255 is about 0.165.
constexpr Color kClearColor{0x2A / 255.0f, 0x17 / 255.0f, 0x0D / 255.0f, 1};
constexpr Color kCardNumberColor{0xFF / 255.0f, 0xF3 / 255.0f, 0xDC / 255.0f, 1};
constexpr Color kCardTitleColor{0x3B / 255.0f, 0x24 / 255.0f, 0x16 / 255.0f, 1};
// Opaque backdrop tiles reach this far over their neighbour, so no seam opens between pixels.
constexpr float kTileOverlap = 0.03f;
// The hand's side and the hammer's side of the stereo picture.
constexpr float kHandPan = -0.35f;
// The same size as the hand's pan with the opposite sign, so negating both swaps the two sides
// exactly.
constexpr float kHammerPan = 0.35f;

std::string Asset(const char* name) {
    return std::string("vezoze_dera/") + name;
}

// The position and scale are local to the parent; with a null parent the object stands at the root
// of the scene.
SceneObject* Object(Scene& scene, const char* name, SceneObject* parent, Vec2 position,
                    Vec2 scale = {1, 1}) {
    SceneObject* o = scene.CreateObject(name, parent);
    o->SetLocalPosition(position);
    o->SetLocalScale(scale);
    return o;
}

// Adds to an object that already exists, which lets a caller set its scale or keep hold of it.
// Sprite below makes the object as well, at normal scale and without a mask.
SpriteRenderer* AddSprite(SceneObject* o, const char* sprite, const char* layer, int order,
                          SpriteMaskInteraction mask = SpriteMaskInteraction::None) {
    auto* r = o->AddComponent<SpriteRenderer>(Asset(sprite));
    r->SetSortingLayer(layer);
    r->SetSortingOrder(order);
    r->SetMaskInteraction(mask);
    return r;
}

SpriteRenderer* Sprite(Scene& scene, const char* name, SceneObject* parent, Vec2 position,
                       const char* sprite, const char* layer, int order) {
    return AddSprite(Object(scene, name, parent, position), sprite, layer, order);
}

// A sound on its own object. A clip that cannot be loaded is logged; the sound then stays
// silent and the stage plays on.
// A sound of the stage's folder on its own object, with its fader.
LumoSound* Sound(Scene& scene, SceneObject* parent, const char* name, const char* file, Bus bus,
                 float pan = 0, const char* folder = "audio/vezoze_dera/") {
    SceneObject* o = scene.CreateObject(name, parent);
    LumoSound::Data data;
    // The folder is a parameter so that the metronome can load its clicks from the common folder
    // instead of this stage's.
    data.audioClip = audio::LoadClipAsset(std::string(folder) + file);
    data.bus = bus;
    data.pan = pan;
    auto* sound = o->AddComponent<LumoSound>(data);
    // The fader has to sit on the sound's own object: the transition and the conductor are given
    // the music's fader by looking it up there.
    o->AddComponent<VolumeFader>();
    return sound;
}

// Lays tiles of `sprite` from x = -14 every 8.5 units, each a hair over the one before so that
// no seam shows when the picture is drawn between pixels. See-through tiles keep 8.5: overlapping
// ones would darken their seams.
void Tiles(Scene& scene, SceneObject* parent, const char* name, const char* sprite, float y,
           int order, bool seeThrough = false) {
    // Opaque tiles step by 8.47 and land at -14, -5.53, 2.94 and 11.41; see-through ones step by
    // 8.5 and land at -14, -5.5, 3 and 11.5.
    for (int i = 0; i < 4; ++i) {
        Sprite(scene, fmt::format("{0} {1}", name, i).c_str(), parent,
               {-14 + (8.5f - (seeThrough ? 0 : kTileOverlap)) * i, y}, sprite, "Background",
               order);
    }
}

void BuildBackdrop(Scene& scene) {
    // The whole backdrop shares the Background layer, so the order numbers alone decide what
    // covers what: wall and floor at 0, wall base 1, crate 3, bench 5, legs 6, and the things on
    // the wall from 10 up. A new piece needs a number that fits between these.
    SceneObject* backdrop = Object(scene, "Backdrop", nullptr, {0, 0});
    Tiles(scene, backdrop, "Wall", "wall", 13, 0);
    // Raised by the overlap so that this row reaches slightly into the one above, as the tiles do
    // sideways. The floor is raised for the same reason.
    Tiles(scene, backdrop, "Wall Low", "wall", 3 + kTileOverlap, 0);
    Tiles(scene, backdrop, "Wall Base", "wall_base", -2, 1, true);
    Tiles(scene, backdrop, "Floor", "floor", -7 + kTileOverlap, 0);
    Sprite(scene, "Window", backdrop, {-5.6f, 2.7f}, "window", "Background", 10);
    Sprite(scene, "Lamp", backdrop, {-3.0f, 13.0f}, "lamp", "Background", 12);
    Sprite(scene, "Clock", backdrop, {2.3f, 3.5f}, "clock", "Background", 10);
    Sprite(scene, "Pegboard", backdrop, {7.4f, 3.2f}, "pegboard", "Background", 10);
    Sprite(scene, "Shelf", backdrop, {11.8f, 0.7f}, "shelf", "Background", 10);
    Sprite(scene, "Crate", backdrop, {-7.6f, -6.85f}, "crate", "Background", 3);
    const float legs[] = {-13.2f, -4.6f, 12.6f, 19.4f};
    for (int i = 0; i < 4; ++i) {
        Sprite(scene, fmt::format("Bench Leg {0}", i).c_str(), backdrop, {legs[i], -4.6f},
               "bench_leg", "Background", 6);
    }
    Tiles(scene, backdrop, "Bench", "bench", -1.85f, 5);
}

SceneObject* BuildGateAndMasks(Scene& scene) {
    // The gate and both masks share x = 4.05, halfway between the hand at 0.05 and the hammer at
    // 8.05. Moving one of them means moving the others.
    Sprite(scene, "Gate", nullptr, {4.05f, -2.55f}, "gate", "Foreground", 0);
    SceneObject* leftMask = Object(scene, "leftMask", nullptr, {4.05f, 0}, {40, 60});
    leftMask->AddComponent<SpriteMask>(Asset("mask_left"));
    SceneObject* split = Object(scene, "Split Mask", nullptr, {4.05f, 0}, {40, 60});
    split->AddComponent<SpriteMask>(Asset("mask_split"));
    // Only the left mask is returned, because the presentation switches it off at beat 200 and on
    // again for the outro. The split mask is not handed to the script and stays as built.
    return leftMask;
}

}  // namespace

AnimatorComponent* BuildHand(Scene& scene, const char* name) {
    // Both sprites start out visible only inside a mask, the setting the script restores for the
    // outro. The glove is one order above the sleeve, so it covers the sleeve's end.
    SceneObject* hand = Object(scene, name, nullptr, {0.05f, -0.355f});
    SceneObject* arm = Object(scene, "Arm", hand, {0, 0});
    AddSprite(Object(scene, "Sleeve", arm, {0, 2.30f}), "hand_sleeve", "Default", 400,
              SpriteMaskInteraction::VisibleInsideMask);
    AddSprite(Object(scene, "Glove", arm, {0, 0}), "hand_pinch", "Default", 401,
              SpriteMaskInteraction::VisibleInsideMask);
    return hand->AddComponent<AnimatorComponent>(Asset("hand"));
}

AnimatorComponent* BuildHammer(Scene& scene, const char* name) {
    SceneObject* hammer = Object(scene, name, nullptr, {8.05f, -1.175f});
    // Swing is placed at the fist, and the head hangs 2.9 to its left, which brings the head back
    // to x = 0 of the hammer. Turning Swing therefore carries the handle and head around the fist,
    // while the sleeve and fist, children of the hammer itself, do not turn with it.
    SceneObject* swing = Object(scene, "Swing", hammer, {2.9f, 0.85f});
    Sprite(scene, "Handle", swing, {0, 0}, "hammer_handle", "Default", 500);
    Sprite(scene, "Head", swing, {-2.9f, 0}, "hammer_head", "Default", 502);
    SpriteRenderer* whoosh =
        Sprite(scene, "Whoosh", hammer, {2.9f, 0.85f}, "fx_whoosh", "Default", 498);
    // Fully transparent at first, so nothing shows at rest even though the object is active.
    whoosh->SetColor({1, 1, 1, 0});
    Sprite(scene, "Sleeve", hammer, {3.35f, 0.85f}, "hammer_sleeve", "Default", 505);
    Sprite(scene, "Fist", hammer, {2.9f, 0.85f}, "hammer_fist", "Default", 506);

    // The effects hang on the hammer and not on Swing, so they stay at the point of impact while
    // the head moves.
    SceneObject* fx = Object(scene, "Fx", hammer, {0, 0.12f});
    struct Effect {
        const char* name;
        Vec2 position;
        Vec2 scale;
        const char* sprite;
        int order;
    };
    // The order rises from the ring at 599 to the boings at 604, all above the hammer's own parts,
    // which end at 506. BoingRight has an x scale of -1, so one picture serves both sides.
    const Effect effects[] = {
        {"Ring", {0, 0}, {1, 1}, "fx_ring", 599},
        {"Flash", {0, 0.05f}, {1, 1}, "fx_flash", 600},
        {"Sparks", {0, 0}, {1, 1}, "fx_sparks", 601},
        {"StarA", {0, 0.3f}, {1, 1}, "fx_star", 602},
        {"StarB", {0, 0.3f}, {1, 1}, "fx_star", 602},
        {"StarC", {0, 0.3f}, {1, 1}, "fx_star", 602},
        {"PuffLeft", {-0.2f, 0}, {1, 1}, "fx_puff", 603},
        {"PuffRight", {0.2f, 0}, {1, 1}, "fx_puff", 603},
        {"BoingLeft", {-0.55f, 0.45f}, {1, 1}, "fx_boing", 604},
        {"BoingRight", {0.55f, 0.45f}, {-1, 1}, "fx_boing", 604},
    };
    for (const Effect& e : effects) {
        SceneObject* o = Object(scene, e.name, fx, e.position, e.scale);
        AddSprite(o, e.sprite, "Default", e.order);
        // Unlike the whoosh, which is hidden by its colour, the effects are inactive until
        // something switches them on.
        o->SetActive(false);
    }
    return hammer->AddComponent<AnimatorComponent>(Asset("hammer"));
}

namespace {

// One copy of the nail template: the holder, the animated nail, its sprite (hidden while idle).
SceneObject* MakeNail(Scene& scene, SceneObject* parent) {
    // The holder is the part that gets moved between blocks, and it carries the depth. The
    // animator sits one level below, so its clips and the holder's position do not overwrite each
    // other.
    SceneObject* holder = scene.CreateObject("Nail", parent);
    holder->AddComponent<NailDepth>();
    SceneObject* nail = scene.CreateObject("Nail", holder);
    SceneObject* body = scene.CreateObject("Body", nail);
    SpriteRenderer* sprite = AddSprite(body, "nail_stand", "Default", NailDepth::kNailOrder);
    // A pool nail starts transparent but active, so it is invisible until one of its states shows
    // it.
    sprite->SetColor({1, 1, 1, 0});
    nail->AddComponent<AnimatorComponent>(Asset("nail"));
    return holder;
}

NailPoolScript* BuildNailPool(Scene& scene) {
    // The pool stands at y = -1.175, the same height as the blocks and the hammer, so a nail keeps
    // its level when it moves between them.
    SceneObject* pool = Object(scene, "Nail Pool", nullptr, {0, -1.175f});
    // Nails sort among themselves by depth, as one layer over the blocks.
    pool->AddComponent<SortingGroup>()->SetSortingOrder(NailDepth::kNailOrder);
    return pool->AddComponent<NailPoolScript>(MakeNail);
}

BlockScript* BuildBlock(Scene& scene, int index) {
    // Starts at x = -40, far to the left of the camera at 2.5, so an unused block is out of the
    // picture.
    SceneObject* root =
        Object(scene, fmt::format("Block {0}", index).c_str(), nullptr, {-40, -1.175f});
    SceneObject* slide = Object(scene, "Slide", root, {0, 0});
    SceneObject* pivot = Object(scene, "Pivot", slide, {0.17f, 0});
    SceneObject* nose = Object(scene, "Nose", slide, {0.17f, 0});
    // The tail hangs under Left, so moving Left takes the block's end with it. At first the tail
    // is at -3.99 - 2.0 = -5.99 along the slide, while the nose is at 0.17.
    SceneObject* left = Object(scene, "Left", slide, {-3.99f, 0});
    SceneObject* tail = Object(scene, "Tail", left, {-2.0f, 0});
    SceneObject* nails = Object(scene, "Nails", slide, {0, 0});
    // The same group and order as on the nail pool, so nails still sort among themselves by depth
    // and stay over the block after they move here.
    nails->AddComponent<SortingGroup>()->SetSortingOrder(NailDepth::kNailOrder);
    BlockScript::Data data;
    data.pivot = pivot;
    data.nails = nails;
    data.left = left;
    // The body is one order below the nose and tail, so both end pieces cover its edges. The
    // script gets all three renderers, and a new part of the block has to be added to this list.
    data.spriteRenderers = {AddSprite(pivot, "block_body", "Default", 100),
                            AddSprite(nose, "block_nose", "Default", 101),
                            AddSprite(tail, "block_tail", "Default", 101)};
    data.animator = root->AddComponent<AnimatorComponent>(Asset("block"));
    return root->AddComponent<BlockScript>(std::move(data));
}

// Three null pointers unless BuildCats fills them, which is how the tutorial says it has no cats.
struct Cats {
    SceneObject* cat = nullptr;
    SceneObject* cat2 = nullptr;
    SceneObject* cat3 = nullptr;
};

Cats BuildCats(Scene& scene) {
    Cats cats;
    // The floor cat is in the Foreground layer at 20, in front of the gate at 0. The other two are
    // in Background, the sleeping one at 20 and the peeking one at 30, above the shelf and
    // pegboard at 10.
    cats.cat = Object(scene, "cat", nullptr, {5.6f, -6.75f}, {0.8f, 0.8f});
    AddSprite(cats.cat, "cat_floor", "Foreground", 20);
    cats.cat2 = Object(scene, "cat2", nullptr, {12.6f, 0.72f}, {0.85f, 0.85f});
    Sprite(scene, "Body", cats.cat2, {0, 0}, "cat_sleep", "Background", 20);
    // The animator is on the parent and the sprite on the child, so a clip can move the body
    // without disturbing the place and scale set here.
    cats.cat2->AddComponent<AnimatorComponent>(Asset("cat_sleep"));
    cats.cat3 = Object(scene, "cat3", nullptr, {6.2f, -2.1f}, {0.72f, 0.72f});
    AddSprite(cats.cat3, "cat_peek", "Background", 30);
    for (SceneObject* c : {cats.cat, cats.cat2, cats.cat3})
        c->SetActive(false);
    return cats;
}

TextLabel* CardText(Scene& scene, const char* name, SceneObject* parent, Vec2 position,
                    const char* text, float size, Color color, Vec2 box) {
    SceneObject* o = Object(scene, name, parent, position);
    auto* label = o->AddComponent<TextLabel>(text);
    label->SetFontSize(size);
    label->SetFontStyle(FontStyle::Bold);
    label->SetColor(color);
    label->SetBoxSize(box);
    label->SetAlignment(HorizontalAlign::Center, VerticalAlign::Middle);
    label->SetSortingLayer("Foreground");
    // One above the card's board at 900 in the same layer; with a lower number the text would
    // vanish behind the board.
    label->SetSortingOrder(901);
    return label;
}

struct CameraRig {
    CameraScript* cameraScript = nullptr;
    AnimatorComponent* card = nullptr;
};

CameraRig BuildCamera(Scene& scene) {
    SceneObject* cameraObject = Object(scene, "Main Camera", nullptr, {2.5f, -0.6f});
    auto* camera = cameraObject->AddComponent<lumo::Camera>();
    camera->SetOrthographicSize(5.4f);
    camera->SetBackgroundColor(kClearColor);
    CameraRig rig;
    // The camera script and the animator share this object on purpose: the presentation gets the
    // animator by asking the camera script's object for it.
    rig.cameraScript = cameraObject->AddComponent<CameraScript>(Color::Black());
    cameraObject->AddComponent<AnimatorComponent>(Asset("camera"));

    // A child of the camera, so the card keeps its place on the screen while the camera moves from
    // angle to angle.
    SceneObject* card = Object(scene, "Card", cameraObject, {2.1f, 3.35f}, {0.86f, 0.86f});
    SceneObject* board = Object(scene, "Board", card, {0, 0});
    AddSprite(board, "card", "Foreground", 900);
    CardText(scene, "Number", board, {-2.78f, -0.23f}, "2", 80, kCardNumberColor, {1.0f, 1.0f});
    CardText(scene, "Title", board, {0.70f, -0.23f}, "Vezoze Dera", 90, kCardTitleColor,
             {5.2f, 1.5f});
    rig.card = card->AddComponent<AnimatorComponent>(Asset("card"));
    return rig;
}

// Brings the picture up from black when the scene opens.
class FadeInOnStart : public Component {
public:
    explicit FadeInOnStart(CameraScript* cameraScript) : cameraScript_(cameraScript) {}
    void Start() override {
        // The routine is started on the camera script itself, so it belongs to that script and not
        // to this small component. If the reference is empty, no fade starts.
        if (CameraScript* c = cameraScript_.Get()) c->StartRoutine(c->FadeIn());
    }

private:
    Ref<CameraScript> cameraScript_;
};

}  // namespace

namespace {

// Four beats of 60 / 130 s each make 1.846154 s, so this has to change along with kBpm.
constexpr float kTutorialBeat0Offset = 1.846154f;  // one bar of groove before the first nail
constexpr const char* kTutorialInstruction = "钉子经过锤子时，按下按键把它敲进去！";

}  // namespace

// The stage and its tutorial are one workshop; the tutorial leaves out the title card and the
// cats, plays its own looping music over a room tone, and adds the metronome, the dialogue box,
// the goal counter and the conductor.
Workshop BuildWorkshopParts(Scene& scene, bool tutorial, bool custom) {
    // Builds what the stage, the tutorial and a remix have in common and returns the script's data
    // filled in but not yet attached. The caller adds its own script, because the remix and the
    // tutorial need more before that. The tutorial and custom flags are not meant to be set
    // together, since a custom build has no music to loop.
    BuildBackdrop(scene);
    SceneObject* leftMask = BuildGateAndMasks(scene);
    AnimatorComponent* hand = BuildHand(scene, "Hand");
    AnimatorComponent* hammer = BuildHammer(scene, "Hammer");
    NailPoolScript* nailPool = BuildNailPool(scene);
    std::vector<BlockScript*> blocks;
    // The order here is the order of the ring GetBlock walks, and the size of this list sets its
    // length.
    for (int i = 0; i < 6; ++i)
        blocks.push_back(BuildBlock(scene, i));
    const Cats cats = tutorial ? Cats{} : BuildCats(scene);
    const CameraRig rig = BuildCamera(scene);
    // The card is built and then hidden, and its pointer is left null in the data further down, so
    // the tutorial's script has no card to animate.
    if (tutorial) rig.card->Object()->SetActive(false);

    SceneObject* audio = scene.CreateObject("Audio");
    // A remix brings its own song, made the music once it is decoded.
    LumoSound* music = custom ? nullptr
                              : Sound(scene, audio, "Music",
                                      tutorial ? "tutorial_music.wav" : "music.wav", Bus::Music);
    if (tutorial) music->SetLoop(true);

    SceneObject* stage = scene.CreateObject("Vezoze Dera");
    JukeboxScript::Data clock;
    clock.music = music;
    clock.bpm = kBpm;
    clock.beat0Offset = tutorial ? kTutorialBeat0Offset : kBeat0Offset;
    clock.useClock = true;
    // Comes first because the scheduler, judge and misser below are all given this clock.
    auto* jukebox = stage->AddComponent<JukeboxScript>(clock);
    // The scheduler and executor have to be on the stage object, since the script looks for both
    // beside itself when it wakes.
    stage->AddComponent<Scheduler>(jukebox);
    stage->AddComponent<ExecutorScript>();
    auto* judge = stage->AddComponent<Judge>(Judge::Data{jukebox});
    auto* misser = stage->AddComponent<Misser>(Misser::Data{jukebox, true});
    auto* autoplay = stage->AddComponent<AutoplayScript>();

    SceneObject* cameraObject = rig.cameraScript->Object();
    // A remix has no music object yet, so this one carries a fader in its place and the transition
    // has something to fade from the start. Otherwise it is null, and the music's own fader is
    // used.
    SceneObject* song = custom ? scene.CreateObject("Song", audio) : nullptr;
    VolumeFader* musicFader = music != nullptr ? music->Object()->GetComponent<VolumeFader>()
                                               : song->AddComponent<VolumeFader>();
    auto* transition = cameraObject->AddComponent<TransitionManager>(
        TransitionManager::Data{rig.cameraScript, musicFader, nullptr});
    // A remix quits the game on Quit itself.
    if (!custom) cameraObject->AddComponent<Quitter>(transition, SceneKey::StageSelect);
    cameraObject->AddComponent<FadeInOnStart>(rig.cameraScript);
    AddPauseOverlay(scene);

    VezozeDeraScript::Data data;
    data.gameplay = {transition, judge, misser};
    data.jukebox = jukebox;
    // The prompt is on the hand's side, and the four sounds that answer a press or a miss are on
    // the hammer's. These are the five that NegatePans flips; the sounds after them stay centred.
    data.promptSound = Sound(scene, audio, "Prompt", "prompt.wav", Bus::Sfx, kHandPan);
    data.responseSound = Sound(scene, audio, "Response", "response.wav", Bus::Sfx, kHammerPan);
    data.almostSound = Sound(scene, audio, "Almost", "almost.wav", Bus::Sfx, kHammerPan);
    data.whooshSound = Sound(scene, audio, "Whoosh", "whoosh.wav", Bus::Sfx, kHammerPan);
    data.missSound = Sound(scene, audio, "Miss", "miss.wav", Bus::Sfx, kHammerPan);
    data.whooshBench = Sound(scene, audio, "Whoosh Bench", "whoosh_bench.wav", Bus::Sfx);
    data.whooshObjectLeft =
        Sound(scene, audio, "Whoosh Object Left", "whoosh_object_left.wav", Bus::Sfx);
    data.whooshObjectRight =
        Sound(scene, audio, "Whoosh Object Right", "whoosh_object_right.wav", Bus::Sfx);
    data.whooshZoom = Sound(scene, audio, "Whoosh Zoom", "whoosh_zoom.wav", Bus::Sfx);
    data.catPurrSoft = Sound(scene, audio, "Cat Purr Soft", "cat_purr_soft.wav", Bus::Sfx);
    data.catPurrLoud = Sound(scene, audio, "Cat Purr Loud", "cat_purr_loud.wav", Bus::Sfx);
    data.cameraScript = rig.cameraScript;
    data.autoplay = autoplay;
    data.hand = hand;
    data.hammer = hammer;
    data.card = tutorial ? nullptr : rig.card;
    data.nailPool = nailPool;
    // The list is emptied by the move, so nothing after this line may use `blocks`.
    data.blocks = std::move(blocks);
    data.leftMask = leftMask;
    data.cat = cats.cat;
    data.cat2 = cats.cat2;
    data.cat3 = cats.cat3;
    data.isTutorial = tutorial;
    // The metronome and the tutorial's canvas, text and number are still null in the data;
    // BuildWorkshop fills them in for the tutorial.
    return Workshop{std::move(data), stage, audio, music, song, transition};
}

namespace {

void BuildWorkshop(Scene& scene, bool tutorial) {
    Workshop w = BuildWorkshopParts(scene, tutorial, false);
    VezozeDeraScript::Data data = std::move(w.data);
    SceneObject* stage = w.stage;
    SceneObject* audio = w.audio;
    LumoSound* music = w.music;
    TransitionManager* transition = w.transition;
    // The jukebox and camera script are copied out now because the data is moved into the script
    // below, and the conductor needs both after that.
    JukeboxScript* jukebox = data.jukebox;
    CameraScript* cameraScript = data.cameraScript;
    SceneObject* cameraObject = cameraScript->Object();
    if (!tutorial) {
        // The stage proper is complete at this point; everything below is for the tutorial.
        stage->AddComponent<VezozeDeraScript>(std::move(data));
        return;
    }

    SceneObject* metronome = scene.CreateObject("Metronome");
    LumoSound* high =
        Sound(scene, metronome, "High", "metronome_high.wav", Bus::Sfx, 0, "audio/common/");
    LumoSound* low =
        Sound(scene, metronome, "Low", "metronome_low.wav", Bus::Sfx, 0, "audio/common/");
    data.metronome =
        metronome->AddComponent<MetronomeScript>(MetronomeScript::Data{jukebox, high, low, false});
    // The room tone is on the Music bus with its own fader, so the conductor can fade it apart
    // from the tutorial music.
    LumoSound* ambience = Sound(scene, audio, "Ambience", "tutorial_ambience.wav", Bus::Music);
    ambience->SetLoop(true);

    UiCanvasDef canvasDef;
    // The canvas uses the scene's main camera, and the dialogue box and the goal counter below
    // both hang on this one canvas.
    canvasDef.camera = cameraObject->GetComponent<lumo::Camera>();
    SceneObject* canvas = BuildUiCanvas(scene, canvasDef);
    DialogueBoxDef boxDef;
    boxDef.canvas = canvas;
    const DialogueBox box = BuildDialogueBox(scene, boxDef);
    TutorialOverlayDef overlayDef;
    overlayDef.canvas = canvas;
    overlayDef.instruction = kTutorialInstruction;
    // The label starts from the same constant as the goal, so the number shown is right before the
    // first SetRemaining.
    overlayDef.initialCount = VezozeDeraScript::kTutorialGoal;
    const TutorialOverlay overlay = BuildTutorialOverlay(scene, overlayDef);
    data.tutorialCanvas = overlay.canvas;
    data.tutorialText = overlay.text;
    data.tutorialNumber = overlay.number;
    // The data has to be complete by now: the script takes it over here, and later changes to
    // `data` would not reach it.
    stage->AddComponent<VezozeDeraScript>(std::move(data));

    VezozeDeraConductor::Data conductor;
    // The conductor gets the faders of both the music and the room tone, since the tutorial has
    // two looping sounds to bring down.
    conductor.conductor = {transition, music->Object()->GetComponent<VolumeFader>(),
                           ambience->Object()->GetComponent<VolumeFader>()};
    conductor.dialogue = box.dialogue;
    conductor.backgroundSound = ambience;
    conductor.cameraScript = cameraScript;
    conductor.jukebox = jukebox;
    stage->AddComponent<VezozeDeraConductor>(conductor);
}

}  // namespace

void BuildVezozeDera(Scene& scene) {
    BuildWorkshop(scene, false);
}

void BuildVezozeDeraTutorial(Scene& scene) {
    BuildWorkshop(scene, true);
}

}  // namespace lumo::vezoze_dera
