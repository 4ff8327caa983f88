// The sea scene, built from the notes in assets/scenes/dozeder_adadovi.md.
#include "stages/dozeder_adadovi/dozeder_adadovi_scene.h"

#include "engine/engine.h"
#include "platform/anim/anim.h"
#include "platform/audio/audio.h"
#include "platform/files/files.h"
#include "platform/gfx/gfx.h"
#include "platform/log/log.h"
#include "platform/scene/scene.h"
#include "publisher/pause_overlay.h"
#include "scenes/flow/flow.h"
#include "stages/dozeder_adadovi/cat_script.h"
#include "stages/dozeder_adadovi/dozeder_adadovi_script.h"
#include "stages/dozeder_adadovi/photo_script.h"
#include "stages/dozeder_adadovi/seal_script.h"
#include "stages/dozeder_adadovi/water_scripts.h"
#include "timing/timing.h"

#include <fmt/format.h>

#include <memory>
#include <string>
#include <vector>

namespace lumo::dozeder_adadovi {

namespace {

// At 120 beats a minute a beat lasts half a second; with the zero offset set in BuildBay, beat 12
// falls 6 seconds into the music.
constexpr float kBpm = 120;
constexpr Color kClearColor = Color::Hex(0x8FD3F4);
// The number of photo frames BuildBay makes; all of them share one PhotoBoard.
constexpr int kPhotoFrames = 6;

// Sprites and animation controllers both get their folder here. Sounds have a folder of their own,
// added in Sound.
std::string Asset(std::string_view name) {
    return "dozeder_adadovi/" + std::string(name);
}

// Position, scale and rotation are relative to the parent; a null parent makes a root object.
SceneObject* Object(Scene& scene, const std::string& name, SceneObject* parent, Vec2 position,
                    Vec2 scale = {1, 1}, float rotation = 0) {
    SceneObject* o = scene.CreateObject(name, parent);
    o->SetLocalPosition(position);
    o->SetLocalScale(scale);
    o->SetLocalRotation(rotation);
    return o;
}

// An empty sprite name leaves the renderer without a picture (the clips or the script set it).
SpriteRenderer* AddSprite(SceneObject* o, std::string_view sprite, const char* layer, int order,
                          float alpha = 1,
                          SpriteMaskInteraction mask = SpriteMaskInteraction::None) {
    auto* r = o->AddComponent<SpriteRenderer>(sprite.empty() ? std::string() : Asset(sprite));
    r->SetSortingLayer(layer);
    r->SetSortingOrder(order);
    r->SetMaskInteraction(mask);
    // The tint is left at its default unless an alpha is asked for. Parts built with alpha 0 exist
    // from the start but stay unseen until their colour is changed.
    if (alpha != 1) r->SetColor({1, 1, 1, alpha});
    return r;
}

SpriteRenderer* Sprite(Scene& scene, const std::string& name, SceneObject* parent, Vec2 position,
                       std::string_view sprite, const char* layer, int order, float alpha = 1,
                       SpriteMaskInteraction mask = SpriteMaskInteraction::None) {
    return AddSprite(Object(scene, name, parent, position), sprite, layer, order, alpha, mask);
}

AnimatorComponent* Animate(SceneObject* o, std::string_view controller) {
    return o->AddComponent<AnimatorComponent>(Asset(controller));
}

// A sound on its own object. A clip that cannot be loaded is logged; the sound then stays
// silent and the stage plays on.
LumoSound* Sound(Scene& scene, SceneObject* parent, const char* name, const char* file, Bus bus,
                 bool loop = false) {
    // One object for each sound, so the VolumeFader added beside it has just this sound next to
    // it.
    SceneObject* o = scene.CreateObject(name, parent);
    LumoSound::Data data;
    data.audioClip = audio::LoadClipAsset(std::string("audio/dozeder_adadovi/") + file);
    data.bus = bus;
    data.loop = loop;
    auto* sound = o->AddComponent<LumoSound>(data);
    o->AddComponent<VolumeFader>();
    return sound;
}

// Hides the engine's Camera inside this namespace, which is why BuildCamera has to write
// lumo::Camera for the component.
struct Camera {
    CameraScript* cameraScript = nullptr;
    AnimatorComponent* shutter = nullptr;
};

Camera BuildCamera(Scene& scene) {
    SceneObject* cameraObject = Object(scene, "Main Camera", nullptr, {0, 0});
    auto* camera = cameraObject->AddComponent<lumo::Camera>();
    camera->SetOrthographicSize(5.4f);
    camera->SetBackgroundColor(kClearColor);
    Camera rig;
    rig.cameraScript = cameraObject->AddComponent<CameraScript>(Color::Black());
    // A child of the camera, so the shutter stays in front of the view wherever the camera moves.
    SceneObject* shutter = Object(scene, "Shutter", cameraObject, {0, 0});
    // The blades sit 5.4 above and below the centre, the same figure as the orthographic size
    // above; change them together.
    Sprite(scene, "Top", shutter, {0, 5.4f}, "shutter_blade", "UI", 500, 0);
    // The same blade picture, given a half turn to serve as the lower one.
    Sprite(scene, "Bottom", shutter, {0, -5.4f}, "shutter_blade", "UI", 500, 0)
        ->Object()
        ->SetLocalRotation(180);
    Sprite(scene, "Flash", shutter, {0, 0}, "shutter_flash", "UI", 501, 0);
    rig.shutter = Animate(shutter, "shutter");
    return rig;
}

struct Sky {
    SceneObject* sun = nullptr;
    SceneObject* holder = nullptr;
    std::vector<SceneObject*> clouds;
};

// Sun and clouds start low; they rise with the water at their own parallax scales.
Sky BuildSky(Scene& scene) {
    Sprite(scene, "Sky", nullptr, {0, 0}, "sky", "Background", 0);
    Sky sky;
    sky.sun = Sprite(scene, "Sun", nullptr, {-6.4f, 3.7f}, "sun", "Background", 1)->Object();
    SceneObject* holder = Object(scene, "Clouds", nullptr, {0, 0});
    // The parallax script goes on this holder and not on the clouds, so each cloud's own animator
    // can move it without the two writing to the same object.
    sky.holder = holder;
    const float ys[] = {3.7f, 2.6f, 1.8f};
    // Orders 2, 3 and 4 put the clouds in front of the sky at 0 and the sun at 1.
    for (int i = 0; i < 3; ++i) {
        SceneObject* cloud = Sprite(scene, fmt::format("Cloud {0}", i), holder, {0, ys[i]},
                                    fmt::format("cloud_{0}", i), "Background", 2 + i)
                                 ->Object();
        Animate(cloud, fmt::format("cloud_{0}", i));
        sky.clouds.push_back(cloud);
    }
    return sky;
}

// In practice `ring` and `ballCat` stay null, so code that uses them has to allow for that.
struct Sea {
    SceneObject* water = nullptr;
    std::vector<SceneObject*> boats;
    std::vector<SpriteRenderer*> sparkles;
    AnimatorComponent* canoe = nullptr;
    AnimatorComponent* ring = nullptr;
    AnimatorComponent* ballCat = nullptr;
};

// Practice has no canoe crossing, ring or ball cat.
Sea BuildSea(Scene& scene, bool tutorial) {
    Sea sea;
    // The boats, performers and splash are all children of the water, so raising this one object
    // lifts them together. BuildBay moves it to 0 for practice.
    sea.water = Object(scene, "Water", nullptr, {0, -2});
    Sprite(scene, "Sea", sea.water, {0, 1.2f}, "sea", "Background", 20);
    SceneObject* boats = Object(scene, "Boats", sea.water, {0, 1.2f});
    const Vec2 boatSpots[] = {{-4.5f, 0.05f}, {6.8f, 0.0f}};
    // The boats have order 10 and the sea 20, so the water is drawn over their hulls; sparkles at
    // 22 and ripples at 23 lie on top of it.
    for (int i = 0; i < 2; ++i) {
        SceneObject* boat = Sprite(scene, fmt::format("Boat {0}", i), boats, boatSpots[i],
                                   fmt::format("sailboat_{0}", i), "Background", 10)
                                ->Object();
        Animate(boat, fmt::format("boat_{0}", i));
        sea.boats.push_back(boat);
    }
    for (int i = 0; i < 2; ++i) {
        SceneObject* ripple = Sprite(scene, fmt::format("Ripple {0}", i), sea.water,
                                     {boatSpots[i].x, 1.2f}, "boat_ripple", "Background", 23)
                                  ->Object();
        // Ripple i goes with boat i: it starts at the same x and is handed that boat, so the boats
        // must have been built first.
        ripple->AddComponent<RippleScript>(sea.boats[static_cast<size_t>(i)]);
    }
    const Vec2 sparkleSpots[] = {{-7.6f, -0.2f}, {-3.0f, 0.6f}, {0.4f, -1.1f},
                                 {4.6f, 0.4f},   {7.4f, -1.4f}, {-5.6f, -3.3f}};
    // Six different offsets, one for each sparkle, because all six use the same controller and
    // would otherwise have nothing to set them apart in time.
    const float offsets[] = {0, 0.37f, 0.71f, 0.18f, 0.55f, 0.86f};
    for (int i = 0; i < 6; ++i) {
        SpriteRenderer* sparkle = Sprite(scene, fmt::format("Sparkle {0}", i), sea.water,
                                         sparkleSpots[i], "sparkle", "Background", 22);
        Animate(sparkle->Object(), "sparkle");
        sparkle->Object()->AddComponent<WaterAnimationOffsetScript>(offsets[i]);
        sea.sparkles.push_back(sparkle);
    }

    // The canoe object is built for practice too; the return after it skips only the ring and the
    // ball cat.
    SceneObject* canoe = Object(scene, "Canoe", sea.water, {-3.4f, -1.0f});
    Sprite(scene, "Body", canoe, {0, 0}, "canoe", "Default", 90);
    sea.canoe = Animate(canoe, "canoe");
    if (tutorial) return sea;
    SceneObject* ring = Object(scene, "Ring", sea.water, {-12, -3.0f});
    Sprite(scene, "Body", ring, {0, 0}, "ring_cat", "Default", 145);
    Sprite(scene, "Mark", ring, {0.5f, 1.4f}, "mark_surprise", "Default", 146, 0);
    sea.ring = Animate(ring, "ring");
    SceneObject* ballCat = Object(scene, "BallCat", sea.water, {2.2f, -2.4f});
    // Order 109 lies inside the splash mask's range of 100 to 111, so the mask cuts this body off
    // at the water just as it does the seals. Keep the order within that range.
    Sprite(scene, "Body", ballCat, {0, -1.6f}, "ball_cat", "Default", 109, 0,
           SpriteMaskInteraction::VisibleOutsideMask);
    Sprite(scene, "Ball", ballCat, {0, 6}, "ball", "Default", 121, 0);
    Sprite(scene, "Hearts", ballCat, {0.4f, 2.2f}, "hearts", "Default", 122, 0);
    sea.ballCat = Animate(ballCat, "ball_cat");
    return sea;
}

struct Performers {
    SealScript* seal = nullptr;
    SealScript* seal2 = nullptr;
    BallScript* ball = nullptr;
    BallScript* ball2 = nullptr;
    SplashScript* splash = nullptr;
    SpriteRenderer* splashFront = nullptr;
    SpriteRenderer* splashBack = nullptr;
    SpriteMask* splashMask = nullptr;
    AnimatorComponent* bubbles = nullptr;
    SceneObject* sealEnd = nullptr;
};

Performers BuildPerformers(Scene& scene, SceneObject* water, Scheduler* scheduler, bool tutorial) {
    Performers p;
    SceneObject* splash = Object(scene, "Splash", water, {2.2f, -2.4f});
    // Built without a picture. At 130 the front of the splash covers the balls at 118 and 120 and
    // the bubbles at 125.
    p.splashFront = AddSprite(splash, "", "Default", 130);
    p.splashMask = splash->AddComponent<SpriteMask>();
    // Cuts away what of a seal lies under the water, and acts on the seals only.
    p.splashMask->SetCustomRangeActive(true);
    // The range from 100 to 111 takes in the seals at 108 and 110 and leaves out the balls from
    // 118 up. A seal moved outside it would show its body through the water.
    p.splashMask->SetBackSortingLayer("Default");
    p.splashMask->SetBackSortingOrder(100);
    p.splashMask->SetFrontSortingLayer("Default");
    p.splashMask->SetFrontSortingOrder(111);
    // The back outline at 100 and the front at 130 enclose the performers, which makes them appear
    // to rise out of the splash.
    p.splashBack = Sprite(scene, "Back", splash, {0, 0}, "", "Default", 100);
    Animate(splash, "splash");
    SplashScript::Data splashData;
    splashData.outline = p.splashBack;
    // Each letter adds two masks, plain then ripples, but a single outline. With the one added
    // after the loop that makes six masks and four outlines, so the two lists do not match index
    // by index.
    for (const char* c : {"a", "b", "c"}) {
        splashData.masks.push_back(Asset(std::string("splash_mask_") + c));
        splashData.masks.push_back(Asset(std::string("splash_ripples_mask_") + c));
        splashData.outlines.push_back(Asset(std::string("splash_ripples_back_") + c));
    }
    // The name plain splash frames look their back outline up by.
    splashData.outlines.push_back(Asset("splash_back_"));
    p.splash = splash->AddComponent<SplashScript>(std::move(splashData));

    // Reads p.splash through the captured reference, so the splash script must be in place before
    // the first call.
    auto makeSeal = [&](const char* name, const char* sprite, float x, int order, bool flip) {
        SceneObject* o = Object(scene, name, water, {x, -2.4f});
        SpriteRenderer* body = Sprite(scene, "Body", o, {0, -1.8f}, sprite, "Default", order, 1,
                                      SpriteMaskInteraction::VisibleOutsideMask);
        body->SetFlipX(flip);
        Animate(o, "seal");
        return o->AddComponent<SealScript>(SealScript::Data{body, Asset("seal_cat"), p.splash});
    };
    // The seals stand 0.9 to either side of the splash at 2.2, and the second is flipped to mirror
    // the first. At 110 against 108 the first is in front.
    p.seal = makeSeal("Seal", "seal", 1.3f, 110, false);
    p.seal2 = makeSeal("Seal 2", "seal_2", 3.1f, 108, true);

    auto makeBall = [&](const char* name, int order) {
        SceneObject* o = Object(scene, name, water, {1.3f, -2.4f});
        // Alpha 0 keeps the ball unseen at first. Both balls start at the first seal's x of 1.3.
        Sprite(scene, "Body", o, {0, 8}, "ball", "Default", order, 0);
        Animate(o, "ball");
        return o->AddComponent<BallScript>(scheduler);
    };
    p.ball = makeBall("Ball", 120);
    p.ball2 = makeBall("Ball 2", 118);

    SceneObject* bubbles = Object(scene, "Bubbles", water, {2.2f, -2.4f});
    const Vec2 spots[] = {{-0.5f, 0}, {0.1f, 0}, {0.6f, 0}, {-0.1f, 0}};
    for (int i = 0; i < 4; ++i)
        Sprite(scene, fmt::format("B{0}", i), bubbles, spots[i], "bubble", "Default", 125, 0);
    p.bubbles = Animate(bubbles, "bubbles");
    if (tutorial) return p;

    p.sealEnd = Object(scene, "SealEnd", water, {2.2f, -2.4f});
    Sprite(scene, "Body", p.sealEnd, {0, 0}, "seal_end", "Default", 140);
    Animate(p.sealEnd, "seal_end");
    // Built complete but switched off, so the stage script only needs to activate it. In practice
    // the pointer stays null.
    p.sealEnd->SetActive(false);
    return p;
}

struct Deck {
    SceneObject* deck = nullptr;
    CatScript* cat = nullptr;
};

// Practice has the cat alone on the deck: no tripod and no seagull to take over.
Deck BuildDeck(Scene& scene, JukeboxScript* jukebox, LumoSound* camera, LumoSound* perfect,
               LumoSound* fail, bool tutorial) {
    Deck d;
    // Boards, cat, tripod and near seagull are placed relative to the deck, so they rise with it
    // from -4.35.
    d.deck = Object(scene, "Deck", nullptr, {0, -4.35f});
    Sprite(scene, "Boards", d.deck, {-9.9f, -2.9f}, "deck", "Foreground", 0);
    Sprite(scene, "Rail", d.deck, {-9.9f, -2.9f}, "deck_rail", "Foreground", 1);
    // In practice these three stay null and reach CatScript that way.
    SceneObject* tripod = nullptr;
    SceneObject* seagull = nullptr;
    SceneObject* distant = nullptr;
    if (!tutorial) {
        // The tripod has the cat's exact position, so when CatScript::Leave hides one and shows
        // the other, it stands where the cat was.
        tripod =
            Sprite(scene, "Tripod", d.deck, {-5.6f, -3.2f}, "tripod", "Foreground", 5)->Object();
        tripod->SetActive(false);
        seagull = Object(scene, "Seagull", d.deck, {-6.6f, -3.2f});
        Sprite(scene, "Body", seagull, {0, 0}, "seagull", "Foreground", 8);
        // CatScript::Awake looks for an animator on this very object, so it must not be moved to
        // the body.
        Animate(seagull, "seagull");
        seagull->SetActive(false);
        // Has no parent, unlike the near seagull, so it does not move with the deck.
        distant = Object(scene, "Seagull Distant", nullptr, {-6.0f, 1.5f});
        Sprite(scene, "Body", distant, {0, 0}, "seagull_fly", "Background", 6);
        Animate(distant, "seagull_distant");
        distant->SetActive(false);
    }

    SceneObject* cat = Object(scene, "Cat", d.deck, {-5.6f, -3.2f});
    CatScript::Data data;
    data.cameraSound = camera;
    data.cameraPerfectSound = perfect;
    data.cameraFailSound = fail;
    data.jukebox = jukebox;
    data.alternate = Asset("sealion_camera");
    // At order 10 the cat is drawn in front of the seagull at 8 and the tripod at 5; its flash at
    // 11 and the bangs at 12 come above it.
    data.spriteRenderer = Sprite(scene, "Body", cat, {0, 0}, "cat_idle", "Foreground", 10);
    data.flash = Sprite(scene, "Flash", cat, {0.6f, 1.58f}, "flash_0", "Foreground", 11, 0);
    // CatScript::Take picks from these without repeating the last one. The renderer above starts
    // with the first of them at alpha 0.
    data.flashes = {Asset("flash_0"), Asset("flash_1"), Asset("flash_2")};
    SceneObject* bangs = Object(scene, "Bangs", cat, {0.1f, 2.6f});
    const Vec2 marks[] = {{-0.55f, 0}, {0, 0.2f}, {0.55f, 0}};
    for (int i = 0; i < 3; ++i)
        Sprite(scene, fmt::format("Mark {0}", i), bangs, marks[i], "bang", "Foreground", 12, 0);
    data.bangs = Animate(bangs, "bangs");
    data.tripod = tripod;
    data.seagull = seagull;
    data.seagullDistant = distant;
    // Added before the CatScript, whose Awake fetches the animator from this object.
    Animate(cat, "cat");
    d.cat = cat->AddComponent<CatScript>(std::move(data));
    return d;
}

// The three sounds and the board are common to all the frames, while sprites, masks and animators
// are made anew for each index.
PhotoScript* BuildPhoto(Scene& scene, int index, Scheduler* scheduler,
                        const std::shared_ptr<PhotoBoard>& board, LumoSound* bad, LumoSound* final,
                        LumoSound* wobble) {
    // Given to every sprite of the photo, so that a cover mask acting on it hides the parts it
    // overlaps.
    constexpr auto kOutside = SpriteMaskInteraction::VisibleOutsideMask;
    constexpr const char* kLayer = "Foreground";
    SceneObject* frame = Object(scene, fmt::format("Photo {0}", index), nullptr, {14, 8});
    // The group sorts the photo as a whole at 1000, above the deck and the cat. The orders from 0
    // to 40 used below then matter only among the photo's own parts.
    auto* group = frame->AddComponent<SortingGroup>();
    group->SetSortingLayer(kLayer);
    group->SetSortingOrder(1000);
    SceneObject* tilt = Object(scene, "Tilt", frame, {0, 0});
    // At 20 the frame lies over the picture's contents, which go up to 12, and below the missing
    // card at 30 and the stamp at 40.
    Sprite(scene, "Frame", tilt, {0, 0}, "photo_frame", kLayer, 20, 1, kOutside);
    SceneObject* picture = Object(scene, "Picture", tilt, {0, 0.25f});
    Sprite(scene, "Sky", picture, {0, 0}, "photo_sky", kLayer, 0, 1, kOutside);

    PhotoScript::Data data;
    // The holder is scaled, so the offsets of the clouds shrink with it: a cloud at y 2 ends up
    // 0.24 above the holder.
    SceneObject* clouds = Object(scene, "Clouds", picture, {0, 1.0f}, {0.12f, 0.12f});
    const float cloudYs[] = {2, -1, -3};
    for (int i = 0; i < 3; ++i) {
        data.clouds.push_back(Sprite(scene, fmt::format("Cloud {0}", i), clouds, {0, cloudYs[i]},
                                     fmt::format("cloud_{0}", i), kLayer, 1, 1, kOutside)
                                  ->Object());
    }
    // Both boats are left at the holder's origin and handed to the PhotoScript through its data,
    // as the clouds and sparkles are.
    SceneObject* boats = Object(scene, "Boats", picture, {0, 0.45f}, {0.16f, 0.16f});
    for (int i = 0; i < 2; ++i) {
        data.boats.push_back(Sprite(scene, fmt::format("Boat {0}", i), boats, {0, 0},
                                    fmt::format("sailboat_{0}", i), kLayer, 2, 1, kOutside)
                                 ->Object());
    }
    const Vec2 sparkles[] = {{-1.2f, 0.2f}, {-0.5f, 0.35f}, {0.1f, -0.1f},
                             {0.8f, 0.3f},  {1.3f, -0.3f},  {-0.9f, -0.8f}};
    for (int i = 0; i < 6; ++i) {
        SpriteRenderer* s = Sprite(scene, fmt::format("Sparkle {0}", i), picture, sparkles[i],
                                   "sparkle", kLayer, 3, 1, kOutside);
        // Scaled one by one and not through a holder, so the spots above stay in the picture's own
        // units.
        s->Object()->SetLocalScale({0.35f, 0.35f});
        data.sparkles.push_back(s);
    }
    // Back splash 4, seal 5, front splash 6 and ball 7: the seal stands in the water and the ball
    // is clear of it.
    data.splashBack = Sprite(scene, "SplashBack", picture, {0, -0.95f}, "", kLayer, 4, 1, kOutside);
    data.splashBack->Object()->SetLocalScale({0.5f, 0.5f});
    // Only the children of this object come under the "photo_content" animator. Clouds, boats,
    // sparkles and splash stay outside it, where the script can set them apart from the clip.
    SceneObject* content = Object(scene, "Content", picture, {0, 0});
    Sprite(scene, "Seal", content, {0, -0.95f}, "photo_seal", kLayer, 5, 1, kOutside);
    SpriteRenderer* ball =
        Sprite(scene, "Ball", content, {0, 0.62f}, "ball", kLayer, 7, 1, kOutside);
    ball->Object()->SetLocalScale({0.8f, 0.8f});
    data.ball = ball->Object();
    data.splashFront =
        Sprite(scene, "SplashFront", picture, {0, -0.95f}, "", kLayer, 6, 1, kOutside);
    data.splashFront->Object()->SetLocalScale({0.5f, 0.5f});
    SceneObject* mask = Object(scene, "SplashMask", picture, {0, -0.95f}, {0.5f, 0.5f});
    data.splashMask = mask->AddComponent<SpriteMask>();
    data.splashMask->SetCustomRangeActive(true);
    data.splashMask->SetBackSortingLayer("Foreground");
    // No part of the photo has an order above 40, so with both ends at 9000 the mask cuts none of
    // them as built.
    data.splashMask->SetBackSortingOrder(9000);
    data.splashMask->SetFrontSortingLayer("Foreground");
    data.splashMask->SetFrontSortingOrder(9000);
    // Gag, Mark and Boat start with neither a picture nor any opacity, so an ordinary photo shows
    // none of them.
    Sprite(scene, "Gag", content, {0, 0}, "", kLayer, 9, 0, kOutside);
    Sprite(scene, "Mark", content, {0, 0}, "", kLayer, 10, 0, kOutside);
    Sprite(scene, "Boat", content, {0, 0}, "", kLayer, 8, 0, kOutside);
    Sprite(scene, "Blur", content, {0, 0}, "photo_blur", kLayer, 12, 0, kOutside);
    data.content = Animate(content, "photo_content");
    Sprite(scene, "Missing", tilt, {0, 0}, "photo_missing", kLayer, 30, 0, kOutside);
    data.badRenderer = Sprite(scene, "Bad", tilt, {0.9f, -1.4f}, "", kLayer, 40, 0, kOutside);
    // The stamp gets a slant of its own, on top of whatever rotation Tilt has.
    data.badRenderer->Object()->SetLocalRotation(12);
    data.badSprites = {Asset("stamp_0"), Asset("stamp_1"), Asset("stamp_2")};
    for (int i = 0; i < 2; ++i) {
        // The covers belong to the frame and not to Tilt, so turning the photo's contents does not
        // turn them.
        SceneObject* cover = Object(scene, fmt::format("Cover {0}", i), frame, {0, 0});
        auto* m = cover->AddComponent<SpriteMask>(Asset("photo_mask"));
        m->SetCustomRangeActive(true);
        m->SetBackSortingLayer(kLayer);
        m->SetBackSortingOrder(0);
        m->SetFrontSortingLayer(kLayer);
        m->SetFrontSortingOrder(0);
        data.masks.push_back(m);
    }
    data.badSound = bad;
    data.finalSound = final;
    data.failedWobbleSound = wobble;
    data.scheduler = scheduler;
    data.board = board;
    Animate(frame, "photo");
    return frame->AddComponent<PhotoScript>(std::move(data));
}

// Brings the picture up from black before the stage's own fade starts.
class BlackOnCreate : public Component {
public:
    explicit BlackOnCreate(CameraScript* cameraScript) : cameraScript_(cameraScript) {}
    void Awake() override {
        // The Ref is asked for its target at this moment; if the camera script no longer exists,
        // the fade is skipped.
        if (CameraScript* c = cameraScript_.Get()) c->SetFade(0);
    }

private:
    Ref<CameraScript> cameraScript_;
};

}  // namespace

// The build order follows the pointers: water before the performers that hang from it, the music
// clock before the scheduler and the cat that read it, and the scheduler before the balls and
// photos. The result is a filled data block and the stage object; the caller adds the script that
// runs the scene.
Bay BuildBay(Scene& scene, bool tutorial, bool custom) {
    const Camera rig = BuildCamera(scene);
    const Sky sky = BuildSky(scene);
    const Sea sea = BuildSea(scene, tutorial);
    if (tutorial) {
        // Practice opens on the bay itself, with the water and the deck already up and the
        // sky where the rise leaves it.
        sea.water->SetLocalPosition({0, 0});
        // The sky climbs by a share of the water's rise: 0.3 for the clouds and 0.15 for the sun,
        // so a rise of 2 would lift them by 0.6 and 0.3. These factors must match the ones given
        // to the parallax scripts below, or practice would open with a different sky.
        sky.holder->SetLocalPosition({0, -DozederAdadoviScript::kWaterLow * 0.3f});
        // The holder starts at 0 and can be given the rise itself, but the sun has a place of its
        // own, so the rise is added to that.
        const Vec2 sun = sky.sun->LocalPosition();
        sky.sun->SetLocalPosition({sun.x, sun.y - DozederAdadoviScript::kWaterLow * 0.15f});
    }
    auto* anchor = sea.water->AddComponent<ParallaxAnchorScript>();
    sky.holder->AddComponent<ParallaxObjectScript>(anchor, 0.3f, 0.0f);
    sky.sun->AddComponent<ParallaxObjectScript>(anchor, 0.15f, 0.0f);

    AddPauseOverlay(scene);

    SceneObject* audio = scene.CreateObject("Audio");
    // A custom stage gets no music object here, so the clock's music and bay.music are both null
    // for it.
    LumoSound* music = custom ? nullptr
                              : Sound(scene, audio, "Music",
                                      tutorial ? "tutorial_music.wav" : "music.wav", Bus::Music);
    SceneObject* stage = scene.CreateObject("Dozeder Adadovi");
    JukeboxScript::Data clock;
    clock.music = music;
    clock.bpm = kBpm;
    clock.beat0Offset = 0;
    clock.useClock = true;
    auto* jukebox = stage->AddComponent<JukeboxScript>(clock);
    // The clock, scheduler and autoplay share the stage object, to which the stage's own script is
    // added as well.
    auto* scheduler = stage->AddComponent<Scheduler>(jukebox);
    auto* autoplay = stage->AddComponent<AutoplayScript>();

    const Performers performers = BuildPerformers(scene, sea.water, scheduler, tutorial);
    // The order in which C++ evaluates these arguments is not fixed, so nothing should rely on the
    // order of the three camera sounds under "Audio".
    const Deck deck =
        BuildDeck(scene, jukebox, Sound(scene, audio, "Camera", "camera.wav", Bus::Sfx),
                  Sound(scene, audio, "Camera Perfect", "camera_perfect.wav", Bus::Sfx),
                  Sound(scene, audio, "Camera Fail", "camera_fail.wav", Bus::Sfx), tutorial);
    // Practice starts with the deck fully up, replacing the lowered position set in BuildDeck.
    if (tutorial) deck.deck->SetLocalPosition({0, 0});

    LumoSound* bad = Sound(scene, audio, "Photo Bad", "photo_bad.wav", Bus::Sfx);
    LumoSound* final = Sound(scene, audio, "Photo Final", "photo_final.wav", Bus::Sfx);
    LumoSound* wobble = Sound(scene, audio, "Photo Wobble", "photo_wobble.wav", Bus::Sfx);
    // Each frame holds a share of the board, so it lives as long as the last PhotoScript that uses
    // it.
    auto board = std::make_shared<PhotoBoard>();
    std::vector<PhotoScript*> photos;
    for (int i = 0; i < kPhotoFrames; ++i)
        photos.push_back(BuildPhoto(scene, i, scheduler, board, bad, final, wobble));

    Bay bay;
    bay.stage = stage;
    bay.music = music;
    DozederAdadoviSceneData& data = bay.data;
    data.jukebox = jukebox;
    data.cat = deck.cat;
    data.seal = performers.seal;
    data.seal2 = performers.seal2;
    data.ball = performers.ball;
    data.ball2 = performers.ball2;
    data.splash = performers.splash;
    data.photos = std::move(photos);
    data.deck = deck.deck;
    data.bubbleSound = Sound(scene, audio, "Bubble", "bubble.wav", Bus::Sfx);
    data.tripleBubbleSound = Sound(scene, audio, "Triple Bubble", "triple_bubble.wav", Bus::Sfx);
    data.tripleShotSound = Sound(scene, audio, "Triple Shot", "triple_shot.wav", Bus::Sfx);
    data.doubleBellSound = Sound(scene, audio, "Double Bell", "double_bell.wav", Bus::Sfx);
    data.bounceSound = Sound(scene, audio, "Bounce", "bounce.wav", Bus::Sfx);
    // Sounds for the full stage's gags and its sea background. Practice leaves these fields unset,
    // so code shared with it must not count on them.
    if (!tutorial) {
        data.snatchSound = Sound(scene, audio, "Snatch", "snatch.wav", Bus::Sfx);
        data.seaLionSwitchSound =
            Sound(scene, audio, "Sea Lion Switch", "sea_lion_switch.wav", Bus::Sfx);
        data.catSwitchSound = Sound(scene, audio, "Cat Switch", "cat_switch.wav", Bus::Sfx);
        data.kissSound = Sound(scene, audio, "Kiss", "kiss.wav", Bus::Sfx);
        data.popSound = Sound(scene, audio, "Pop", "pop.wav", Bus::Sfx);
        // The same wave file as the bounce above but a separate sound, so one bounce can be
        // scheduled or stopped without touching the other.
        data.duplicateBounceSound = Sound(scene, audio, "Duplicate Bounce", "bounce.wav", Bus::Sfx);
        // The only sound here built to loop.
        data.oceanSound = Sound(scene, audio, "Ocean", "ocean.wav", Bus::Sfx, true);
        data.teleportSound = Sound(scene, audio, "Teleport", "teleport.wav", Bus::Sfx);
    }
    data.shutter = rig.shutter;
    data.canoe = sea.canoe;
    // Ring, ball cat and the seal's ending are passed on even when null, which they are in
    // practice.
    data.ring = sea.ring;
    data.ballCat = sea.ballCat;
    data.bubbles = performers.bubbles;
    data.water = sea.water;
    data.sealEnd = performers.sealEnd;
    data.autoplay = autoplay;
    data.clouds = sky.clouds;
    data.sparkles = sea.sparkles;
    data.boats = sea.boats;
    data.splashFront = performers.splashFront;
    data.splashBack = performers.splashBack;
    data.splashMask = performers.splashMask;
    data.cameraScript = rig.cameraScript;
    rig.cameraScript->Object()->AddComponent<BlackOnCreate>(rig.cameraScript);
    return bay;
}

// The script is added last, when all the objects in its data exist. The data is moved into it, so
// bay.data must not be read afterwards.
void BuildDozederAdadovi(Scene& scene) {
    Bay bay = BuildBay(scene, false);
    bay.stage->AddComponent<DozederAdadoviScript>(std::move(bay.data));
}

}  // namespace lumo::dozeder_adadovi
