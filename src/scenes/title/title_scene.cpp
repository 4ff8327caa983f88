/*
 * Builds the title screen and gathers pointers to its parts in one TitleScript::Data, which is
 * handed over in the last step, once everything it names exists. The splash and the menu canvas
 * each carry an animator on their root, and the script switches between the two through these. The
 * music is an intro clip and a looping clip; the jukebox is built on the intro, and the scheduler
 * on the jukebox.
 */
#include "scenes/title/title_scene.h"

#include "engine/engine.h"
#include "platform/anim/anim.h"
#include "platform/app/app.h"
#include "platform/audio/audio.h"
#include "platform/gfx/gfx.h"
#include "platform/scene/scene.h"
#include "publisher/translate_help.h"
#include "scenes/flow/flow.h"
#include "scenes/startup/version.h"
#include "scenes/title/title_script.h"
#include "stage/ui_palette.h"
#include "timing/jukebox_script.h"
#include "timing/scheduler.h"

#include <string_view>
#include <utility>

namespace lumo {

namespace {

using ui::kCream;
using ui::kInk;

constexpr Color kClear = Color::Hex(0x2A170D);
constexpr Color kMuted = Color::Hex(0xF1DFC0, 0.8f);
// At 120 beats a minute a beat lasts half a second, so the splash pulses twice a second. It has to
// match the tempo of the clips, or the pulses drift away from the music.
constexpr float kTitleBpm = 120;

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
    // Wrapping is on only when the box has a width to wrap to, which each label of the title does
    // pass.
    label->SetWrap(box.x > 0);
    label->SetLineSpacing(1.3f);
    label->SetAlignment(align, VerticalAlign::Middle);
    label->SetSortingLayer("UI");
    label->SetSortingOrder(order);
    return label;
}

// The defaults describe a sound that plays once at full volume, as the menu sounds do. The two
// music clips pass 0.8, and only the loop clip repeats.
LumoSound* AddSound(Scene& scene, SceneObject* parent, const char* name, const char* asset, Bus bus,
                    bool loop = false, float volume = 1) {
    LumoSound::Data data;
    data.bus = bus;
    data.loop = loop;
    data.volume = volume;
    data.audioClip = audio::LoadClipAsset(asset);
    return scene.CreateObject(name, parent)->AddComponent<LumoSound>(std::move(data));
}

}  // namespace

void BuildTitle(Scene& scene) {
    TitleScript::Data d;

    SceneObject* cameraObject = scene.CreateObject("Main Camera");
    auto* camera = cameraObject->AddComponent<Camera>();
    camera->SetOrthographicSize(5.4f);
    camera->SetBackgroundColor(kClear);
    d.camera = cameraObject->AddComponent<CameraScript>(Color::Black());

    Place(scene, "Background", nullptr, {})
        ->AddComponent<SpriteRenderer>("ui/title/title_bg", "Background", 0);

    // The splash: the logo of the start-up, bigger, pulsing with the music.
    SceneObject* splash = Place(scene, "Splash", nullptr, {});
    Place(scene, "Glow", splash, {0, 2.95f})
        ->AddComponent<SpriteRenderer>("ui/logo/logo_glow", "Default", 1);
    Place(scene, "Lamp", splash, {0, 2.95f})
        ->AddComponent<SpriteRenderer>("ui/logo/logo_lamp", "Default", 3);
    Place(scene, "Word", splash, {0, -0.1f})
        ->AddComponent<SpriteRenderer>("ui/logo/logo_word", "Default", 2);
    d.referenceCanary = Place(scene, "Canary", splash, {4.05f, 1.3f});
    d.referenceCanary->AddComponent<SpriteRenderer>("ui/title/title_canary", "Default", 4);
    // Hidden while the scene is built; TitleScript::Awake turns it on.
    d.referenceCanary->SetActive(false);
    SceneObject* subtitle = Place(scene, "Subtitle", splash, {0, -1.9f});
    // The Chinese text says the same as the logo scene's tagline, a one-button rhythm game.
    AddLabel(subtitle, "一键节奏游戏", 50, kInk, {8, 0.8f}, 5);
    subtitle->AddComponent<TranslateHelp>();
    SceneObject* ribbon = Place(scene, "Ribbon", splash, {0, -3.55f});
    ribbon->SetLocalScale({0.62f, 0.8f});
    ribbon->AddComponent<SpriteRenderer>("ui/ui_tutorial_banner", "UI", 4);
    // Placed beside the ribbon under the splash, not as its child, so that the ribbon's 0.62 by
    // 0.8 scale doesn't squash the letters. Order 5 keeps the text above the ribbon's 4.
    SceneObject* press = Place(scene, "Press", splash, {0, -3.5f});
    AddLabel(press, "<b>Press any key</b>", 56, kCream, {10, 0.9f}, 5);
    press->AddComponent<AnimatorComponent>("ui/disclaimer/prompt");
    d.splash = splash->AddComponent<AnimatorComponent>("ui/title/splash");

    // The menu: a paper card that slides up under the logo once the splash is dismissed.
    SceneObject* canvas = Place(scene, "Canvas", nullptr, {});
    // At -12 the card waits below the screen until the script sets the canvas animator to Open.
    SceneObject* panel = Place(scene, "Panel", canvas, {0, -12});
    panel->AddComponent<SpriteRenderer>("ui/title/title_menu", "UI", 10);
    // Blank until the first key press, when the script writes the entries. Order 12 draws them
    // over the card's 10.
    d.menuText =
        AddLabel(Place(scene, "Menu", panel, {0.2f, -0.15f}), "", 54, kInk, {7.4f, 4.4f}, 12);
    d.canvas = canvas->AddComponent<AnimatorComponent>("ui/title/canvas");

    // TitleScript::Awake fills this label, while the version label gets its text from its own
    // VersionScript.
    d.buildTypeText = AddLabel(Place(scene, "Build", nullptr, {-6.4f, -5.05f}), "", 30, kMuted,
                               {6, 0.5f}, 20, HorizontalAlign::Left);
    SceneObject* version = Place(scene, "Version", nullptr, {6.4f, -5.05f});
    AddLabel(version, "", 30, kMuted, {6, 0.5f}, 20, HorizontalAlign::Right);
    version->AddComponent<VersionScript>();

    SceneObject* sounds = scene.CreateObject("Sounds");
    d.moveSound = AddSound(scene, sounds, "Move", "audio/ui/title/move.wav", Bus::Sfx);
    d.confirmSound = AddSound(scene, sounds, "Confirm", "audio/ui/title/confirm.wav", Bus::Sfx);
    d.cancelSound = AddSound(scene, sounds, "Cancel", "audio/ui/title/cancel.wav", Bus::Sfx);
    d.startSound = AddSound(scene, sounds, "Start", "audio/ui/title/start.wav", Bus::Sfx);

    SceneObject* music = scene.CreateObject("Music");
    // The intro has no field in Data: the script reaches it as the jukebox's music, for instance
    // to fade it out.
    LumoSound* intro =
        AddSound(scene, music, "Intro", "audio/ui/title/intro.wav", Bus::Music, false, 0.8f);
    d.loop = AddSound(scene, music, "Loop", "audio/ui/title/loop.wav", Bus::Music, true, 0.8f);
    JukeboxScript::Data clock;
    clock.music = intro;
    clock.bpm = kTitleBpm;
    // The order counts here: the jukebox needs the intro, and the scheduler needs the jukebox.
    d.jukebox = music->AddComponent<JukeboxScript>(clock);
    d.scheduler = music->AddComponent<Scheduler>(d.jukebox);

    scene.CreateObject("Title")->AddComponent<TitleScript>(std::move(d));
}

void RegisterTitleScene(App& app) {
    // The same name that InvalidScript looks for before it redirects to the title.
    app.Scenes().Register(LumoSceneManager::GetSceneName(SceneKey::TitleScreen), BuildTitle);
}

}  // namespace lumo
