// The bird room, built from the notes in assets/scenes/veze_vov_evode.md.
#include "stages/veze_vov_evode/veze_vov_evode_scene.h"

#include "engine/engine.h"
#include "platform/anim/anim.h"
#include "platform/audio/audio.h"
#include "platform/files/files.h"
#include "platform/gfx/gfx.h"
#include "platform/log/log.h"
#include "platform/scene/scene.h"
#include "publisher/pause_overlay.h"
#include "scenes/flow/flow.h"
#include "stage/ui_builders.h"
#include "stages/veze_vov_evode/speech_bubble_script.h"
#include "stages/veze_vov_evode/veze_vov_evode_script.h"
#include "timing/timing.h"

#include <fmt/format.h>

#include <string>
#include <utility>
#include <vector>

namespace lumo::veze_vov_evode {

namespace {

// The tutorial divides this by the tempo the ball clips are drawn for, also 110, so the balls run
// at speed 1.
constexpr float kBpm = 110;
constexpr float kBeat0Offset = 0;
constexpr Color kClearColor = Color::Hex(0x23303A);
// Has to reach past 31, the highest number in the bubble script's table of picture names; the
// picture cursor also wraps round at this count.
constexpr int kBubblePictures = 32;
// Tells the player to hear the wren out and then tap to answer; only the tutorial overlay gets it.
constexpr const char* kTutorialInstruction = "听小鹪鹩说完，再轻按回答";
// The wren's side and the canary's side of the stereo picture.
constexpr float kWrenPan = -0.3f;
constexpr float kCanaryPan = 0.3f;
constexpr Vec2 kBirdScale{1.4f, 1.4f};

std::string Asset(const std::string& name) {
    return "veze_vov_evode/" + name;
}

SceneObject* Object(Scene& scene, const char* name, SceneObject* parent, Vec2 position,
                    Vec2 scale = {1, 1}) {
    SceneObject* o = scene.CreateObject(name, parent);
    o->SetLocalPosition(position);
    o->SetLocalScale(scale);
    return o;
}

SpriteRenderer* AddSprite(SceneObject* o, const std::string& sprite, const char* layer, int order) {
    auto* r = o->AddComponent<SpriteRenderer>(Asset(sprite));
    r->SetSortingLayer(layer);
    r->SetSortingOrder(order);
    return r;
}

SpriteRenderer* Sprite(Scene& scene, const char* name, SceneObject* parent, Vec2 position,
                       const char* sprite, const char* layer, int order) {
    return AddSprite(Object(scene, name, parent, position), sprite, layer, order);
}

// An effect the clips switch on.
void Effect(Scene& scene, const char* name, SceneObject* parent, Vec2 position, const char* sprite,
            int order) {
    Sprite(scene, name, parent, position, sprite, "Default", order)->Object()->SetActive(false);
}

// A sound on its own object. A clip that cannot be loaded is logged; the sound then stays
// silent and the stage plays on.
LumoSound* Sound(Scene& scene, SceneObject* parent, const char* name, const char* file, Bus bus,
                 float pan = 0) {
    SceneObject* o = scene.CreateObject(name, parent);
    LumoSound::Data data;
    data.audioClip = audio::LoadClipAsset(std::string("audio/veze_vov_evode/") + file);
    data.bus = bus;
    data.pan = pan;
    auto* sound = o->AddComponent<LumoSound>(data);
    // The music's fader is looked up on this object later, when the transitions are wired; the
    // other sounds get one too.
    o->AddComponent<VolumeFader>();
    return sound;
}

// The orders leave gaps for parts built elsewhere: the sunbeam at 5, below the window at 10, and
// the blind's fabric at 11, between the window and the frames, shelf and plant at 12.
void BuildRoomBackdrop(Scene& scene) {
    SceneObject* room = Object(scene, "Room", nullptr, {0, 0});
    Sprite(scene, "Wall", room, {-12, 10}, "room_wall", "Background", 0);
    Sprite(scene, "Wainscot", room, {-12, -3.4f}, "wainscot", "Background", 1);
    Sprite(scene, "Window", room, {-6.0f, 2.4f}, "room_window", "Background", 10);
    Sprite(scene, "Frame Egg", room, {0, 4.4f}, "frame_egg", "Background", 12);
    Sprite(scene, "Frame Feather", room, {7.6f, 4.2f}, "frame_feather", "Background", 12);
    Sprite(scene, "Shelf", room, {7.0f, 0.8f}, "room_shelf", "Background", 12);
    Sprite(scene, "Plant", room, {-9.3f, -6.1f}, "plant", "Background", 12);
}

struct Opening {
    AnimatorComponent* blind = nullptr;
    AnimatorComponent* dim = nullptr;
};

// Both parts hang on roots of their own, so the stage script can lift the blind and remove the
// shade on beat 8, and a tutorial can switch them off whole. The shade's order of 800 puts it over
// the bubbles, which use 100 to 112 on the same layer. The sunbeam is a child of `dim`, so
// switching that off hides it too.
Opening BuildOpening(Scene& scene) {
    Opening o;
    SceneObject* blind = Object(scene, "blind", nullptr, {-6.0f, 4.35f});
    Sprite(scene, "Fabric", blind, {0, 0}, "blind_fabric", "Background", 11);
    o.blind = blind->AddComponent<AnimatorComponent>(Asset("blind"));
    SceneObject* dim = Object(scene, "dim", nullptr, {0, 0});
    AddSprite(Object(scene, "Shade", dim, {0, 0}, {30, 20}), "dim_shade", "Foreground", 800);
    Sprite(scene, "Sunbeam", dim, {-4.4f, 4.3f}, "sunbeam", "Background", 5);
    o.dim = dim->AddComponent<AnimatorComponent>(Asset("dim"));
    return o;
}

struct Perch {
    AnimatorComponent* perch = nullptr;
    SceneObject* birds = nullptr;
};

Perch BuildPerch(Scene& scene) {
    Perch p;
    SceneObject* perch = Object(scene, "perch", nullptr, {0, 9.0f});
    Sprite(scene, "Ropes", perch, {0, 0}, "perch_ropes", "Default", 100);
    Sprite(scene, "Dowel", perch, {0, -10.2f}, "perch_dowel", "Default", 101);
    p.birds = Object(scene, "Birds", perch, {0, -10.2f});
    p.perch = perch->AddComponent<AnimatorComponent>(Asset("perch"));
    return p;
}

// Offsets of one bird's parts before kBirdScale is applied; the canary's x values are the wren's
// with the sign turned, so the two birds mirror each other.
struct BirdParts {
    const char* prefix;  // sprite names start with it
    Vec2 tail;
    Vec2 wing;
    Vec2 head;
    Vec2 fx;
    int order;  // tail; body +1, wing +3, head +4, effects +6
};

// Returns the `Fx` object, a child of the bird rather than of its body, so effects don't move with
// the body. With `order` 200 the tail is at 200, the body at 201, the wing at 203 and the head at
// 204; the callers write the effects' 206 by hand, so it must change together with `order`.
SceneObject* BuildBirdBody(Scene& scene, SceneObject* bird, const BirdParts& p) {
    const std::string prefix = p.prefix;
    SceneObject* body = Object(scene, "Body", bird, {0, 0});
    AddSprite(body, prefix + "_body", "Default", p.order + 1);
    AddSprite(Object(scene, "Tail", body, p.tail), prefix + "_tail", "Default", p.order);
    AddSprite(Object(scene, "Wing", body, p.wing), prefix + "_wing", "Default", p.order + 3);
    AddSprite(Object(scene, "Head", body, p.head), prefix + "_head", "Default", p.order + 4);
    return Object(scene, "Fx", bird, p.fx);
}

AnimatorComponent* BuildWren(Scene& scene, SceneObject* birds) {
    SceneObject* wren = Object(scene, "wren", birds, {-2.3f, 0}, kBirdScale);
    SceneObject* fx = BuildBirdBody(
        scene, wren,
        {"wren", {-0.55f, 0.55f}, {-0.12f, 0.72f}, {0.25f, 1.05f}, {0.7f, 2.05f}, 200});
    Effect(scene, "Note", fx, {0, 0}, "fx_note_wren", 206);
    Effect(scene, "Question", fx, {0, 0}, "fx_question", 206);
    Effect(scene, "Anger", fx, {0, 0}, "fx_anger", 206);
    Effect(scene, "Sparkle", fx, {0, 0}, "fx_sparkle", 206);
    return wren->AddComponent<AnimatorComponent>(Asset("wren"));
}

AnimatorComponent* BuildCanary(Scene& scene, SceneObject* birds) {
    SceneObject* canary = Object(scene, "canary", birds, {2.3f, 0}, kBirdScale);
    SceneObject* fx = BuildBirdBody(
        scene, canary,
        {"canary", {0.55f, 0.55f}, {0.12f, 0.72f}, {-0.25f, 1.05f}, {-0.7f, 2.05f}, 300});
    Effect(scene, "Note", fx, {0, 0}, "fx_note_canary", 306);
    Effect(scene, "Zzz", fx, {0, 0}, "fx_zzz", 306);
    Effect(scene, "Sweat", fx, {0, 0}, "fx_sweat", 306);
    Effect(scene, "Smoke", fx, {0, 0}, "fx_smoke", 306);
    Effect(scene, "Sparkle", fx, {0, 0}, "fx_sparkle", 306);
    return canary->AddComponent<AnimatorComponent>(Asset("canary"));
}

// Stands where the wren does and starts hidden; the trailer setup switches the wren off and this
// on until beat 87.
AnimatorComponent* BuildRadio(Scene& scene, SceneObject* birds) {
    SceneObject* radio = Object(scene, "radio", birds, {-2.3f, 0}, kBirdScale);
    Sprite(scene, "Body", radio, {0, 0}, "radio", "Default", 250);
    Sprite(scene, "Waves", radio, {0.75f, 0.9f}, "radio_waves", "Default", 251)
        ->SetColor({1, 1, 1, 0});
    auto* animator = radio->AddComponent<AnimatorComponent>(Asset("radio"));
    radio->SetActive(false);
    return animator;
}

// The wren's root is at (-3.7, 4.3) and its balloon at (-2, 2); adding `middle` gives (-3.7,
// 4.35), so the picture lies almost on the root. The canary's values are mirrored through `side`.
// A jiggle moves the root and with it the frame and the picture.
SpeechBubbleScript* BuildBubble(Scene& scene, bool isWren) {
    const char* who = isWren ? "wren" : "canary";
    // The balloon sits at the tail's tip so it pops open from there; the picture sits in the
    // balloon's middle.
    const float side = isWren ? 1 : -1;
    SceneObject* root =
        Object(scene, isWren ? "Wren Bubble" : "Canary Bubble", nullptr, {-3.7f * side, 4.3f});
    SceneObject* balloon = Object(scene, "Balloon", root, {1.7f * side, -2.3f});
    const Vec2 middle{-1.7f * side, 2.35f};
    const int order = isWren ? 100 : 110;
    Sprite(scene, "Frame", balloon, {0, 0}, isWren ? "bubble_frame_wren" : "bubble_frame_canary",
           "Foreground", order);
    SpeechBubbleScript::Data data;
    data.isWren = isWren;
    data.content = Object(scene, "Content", balloon, middle)
                       ->AddComponent<SpriteRenderer>(std::string(), "Foreground", order + 1);
    // Only the canary's answers are judged, so only its bubble has a screech, one order above the
    // picture.
    if (!isWren) {
        Sprite(scene, "Screech", balloon, middle, "bubble_screech", "Foreground", order + 2)
            ->Object()
            ->SetActive(false);
    }
    // Numbers are padded to two digits: bubble_wren_00 to bubble_wren_31.
    for (int i = 0; i < kBubblePictures; ++i)
        data.sprites.push_back(Asset(fmt::format("bubble_{0}_{1:02}", who, i)));
    // On the same object and before the script, whose Awake looks for the animator there.
    root->AddComponent<AnimatorComponent>(Asset(isWren ? "wren_bubble" : "canary_bubble"));
    return root->AddComponent<SpeechBubbleScript>(std::move(data));
}

}  // namespace

// The ball is a child, so it can move while its root stays at the origin. It starts fully
// transparent and can't be seen until something raises its alpha.
AnimatorComponent* BuildBall(Scene& scene, const char* name, int order) {
    SceneObject* root = Object(scene, name, nullptr, {0, 0});
    Sprite(scene, "Ball", root, {-4.8f, -1.6f}, "bounce_ball", "Default", order)
        ->SetColor({1, 1, 1, 0});
    return root->AddComponent<AnimatorComponent>(Asset("ball"));
}

// Gathers the references the stage script takes in `data` but adds no script, so a caller may
// change the data first. The script has to go on `stage`, because its Awake looks for the
// scheduler and the executor on its own object.
Room BuildRoomParts(Scene& scene, bool tutorial, bool custom) {
    SceneObject* cameraObject = Object(scene, "Main Camera", nullptr, {0, 0});
    auto* cam = cameraObject->AddComponent<lumo::Camera>();
    cam->SetOrthographicSize(5.4f);
    cam->SetBackgroundColor(kClearColor);
    auto* cameraScript = cameraObject->AddComponent<CameraScript>(Color::Black());
    auto* cameraAnimator = cameraObject->AddComponent<AnimatorComponent>(Asset("camera"));

    BuildRoomBackdrop(scene);
    AddPauseOverlay(scene);
    const Opening opening = BuildOpening(scene);
    const Perch perch = BuildPerch(scene);
    AnimatorComponent* wren = BuildWren(scene, perch.birds);
    AnimatorComponent* canary = BuildCanary(scene, perch.birds);
    AnimatorComponent* radio = BuildRadio(scene, perch.birds);
    // Both lyrics share one place and one order; the script shows one and hides the other.
    SpriteRenderer* lyrics =
        Sprite(scene, "lyrics", nullptr, {0, -3.9f}, "lyrics_tweet", "Default", 400);
    SpriteRenderer* lyrics2 =
        Sprite(scene, "lyrics2", nullptr, {0, -3.9f}, "lyrics_long_tweet", "Default", 400);
    // Two balls, because the script alternates between them: the bounce of one cue can end while
    // the next begins.
    AnimatorComponent* ball = BuildBall(scene, "ball", 410);
    AnimatorComponent* ball2 = BuildBall(scene, "ball2", 411);
    SpeechBubbleScript* wrenBubble = BuildBubble(scene, true);
    SpeechBubbleScript* canaryBubble = BuildBubble(scene, false);
    // The script lifts the blind and the shade only in the stage proper, so a tutorial would stay
    // dark with them on.
    if (tutorial) {
        opening.blind->Object()->SetActive(false);
        opening.dim->Object()->SetActive(false);
    }

    SceneObject* audio = scene.CreateObject("Audio");
    // A remix brings its own song, made the music once it is decoded.
    LumoSound* music = custom ? nullptr : Sound(scene, audio, "Music", "music.wav", Bus::Music);
    SceneObject* song = custom ? scene.CreateObject("Song", audio) : nullptr;

    SceneObject* stage = scene.CreateObject("Veze vov Evode");
    JukeboxScript::Data clock;
    clock.music = music;
    clock.bpm = kBpm;
    clock.beat0Offset = kBeat0Offset;
    clock.useClock = true;
    auto* jukebox = stage->AddComponent<JukeboxScript>(clock);
    stage->AddComponent<Scheduler>(jukebox);
    stage->AddComponent<ExecutorScript>();
    auto* judge = stage->AddComponent<Judge>(Judge::Data{jukebox});
    auto* autoplay = stage->AddComponent<AutoplayScript>();

    // The transitions get one fader: the one Sound put on the music's object or, in a remix, a new
    // one on `song`, where the remix's own sound goes.
    VolumeFader* musicFader = music != nullptr ? music->Object()->GetComponent<VolumeFader>()
                                               : song->AddComponent<VolumeFader>();
    auto* transition = cameraObject->AddComponent<TransitionManager>(
        TransitionManager::Data{cameraScript, musicFader, nullptr});

    VezeVovEvodeScript::Data data;
    data.gameplay = {transition, judge, nullptr};
    data.jukebox = jukebox;
    data.autoplay = autoplay;
    data.cameraScript = cameraScript;
    data.ball = ball;
    data.ball2 = ball2;
    data.lyrics = lyrics;
    data.lyrics2 = lyrics2;
    data.wren = wren;
    data.canary = canary;
    data.radio = radio;
    data.promptSound = Sound(scene, audio, "Prompt", "prompt.wav", Bus::Sfx, kWrenPan);
    data.promptAltSound = Sound(scene, audio, "Prompt Alt", "prompt_alt.wav", Bus::Sfx, kWrenPan);
    data.responseSound = Sound(scene, audio, "Response", "response.wav", Bus::Sfx, kCanaryPan);
    data.almostSound = Sound(scene, audio, "Almost", "almost.wav", Bus::Sfx, kCanaryPan);
    data.missSound = Sound(scene, audio, "Miss", "miss.wav", Bus::Sfx, kCanaryPan);
    // Has no pan, like the disappearing sound further down: a page's end closes both birds'
    // bubbles at once with that one sound.
    data.blindSound = Sound(scene, audio, "Blind", "blind.wav", Bus::Sfx);
    data.bubbleAppearWrenSound =
        Sound(scene, audio, "Bubble Appear Wren", "bubble_appear_wren.wav", Bus::Sfx, kWrenPan);
    data.bubbleChangeWrenSound =
        Sound(scene, audio, "Bubble Change Wren", "bubble_change_wren.wav", Bus::Sfx, kWrenPan);
    data.bubbleAppearCanarySound = Sound(scene, audio, "Bubble Appear Canary",
                                         "bubble_appear_canary.wav", Bus::Sfx, kCanaryPan);
    data.bubbleChangeCanarySound = Sound(scene, audio, "Bubble Change Canary",
                                         "bubble_change_canary.wav", Bus::Sfx, kCanaryPan);
    data.bubbleDisappearSound =
        Sound(scene, audio, "Bubble Disappear", "bubble_disappear.wav", Bus::Sfx);
    data.bubbleRumbleSound =
        Sound(scene, audio, "Bubble Rumble", "bubble_rumble.wav", Bus::Sfx, kCanaryPan);
    data.camera = cameraAnimator;
    data.blind = opening.blind;
    data.dim = opening.dim;
    data.perch = perch.perch;
    data.wrenBubble = wrenBubble;
    data.canaryBubble = canaryBubble;
    data.isTutorial = tutorial;
    // Outside the tutorial the overlay isn't built and its three references keep their defaults;
    // the script checks the number for null before it sets it.
    if (tutorial) {
        UiCanvasDef canvasDef;
        canvasDef.camera = cam;
        TutorialOverlayDef overlayDef;
        overlayDef.canvas = BuildUiCanvas(scene, canvasDef);
        overlayDef.instruction = kTutorialInstruction;
        const TutorialOverlay overlay = BuildTutorialOverlay(scene, overlayDef);
        data.tutorialCanvas = overlay.canvas;
        data.tutorialText = overlay.text;
        data.tutorialNumber = overlay.number;
    }
    return Room{std::move(data), stage, song};
}

// Adds the script last, with the room complete: in the stage its Start begins to play at once,
// while in a tutorial it waits for Begin.
VezeVovEvodeScript* BuildRoom(Scene& scene, bool tutorial) {
    Room room = BuildRoomParts(scene, tutorial, false);
    return room.stage->AddComponent<VezeVovEvodeScript>(std::move(room.data));
}

void BuildVezeVovEvode(Scene& scene) {
    BuildRoom(scene, false);
}

}  // namespace lumo::veze_vov_evode
