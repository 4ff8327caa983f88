#include "scenes/stage_select/stage_select_scene.h"

#include "engine/engine.h"
#include "platform/app/app.h"
#include "platform/audio/audio.h"
#include "platform/files/files.h"
#include "platform/gfx/gfx.h"
#include "platform/log/log.h"
#include "platform/scene/scene.h"
#include "scenes/flow/flow.h"
#include "scenes/stage_select/stage_select_script.h"
#include "stage/ui_palette.h"

#include <string_view>
#include <utility>

namespace lumo {

namespace {

using ui::kCream;
using ui::kInk;

constexpr Color kAccent = Color::Hex(0xC8502A);
constexpr float kMusicVolume = 0.7f;

SceneObject* Place(Scene& scene, const char* name, SceneObject* parent, Vec2 at,
                   float rotation = 0) {
    SceneObject* o = scene.CreateObject(name, parent);
    o->SetLocalPosition(at);
    o->SetLocalRotation(rotation);
    return o;
}

TextLabel* AddLabel(SceneObject* o, std::string_view text, float size, Color color, Vec2 box,
                    int order, HorizontalAlign align = HorizontalAlign::Left) {
    auto* label = o->AddComponent<TextLabel>(text);
    label->SetFontSize(size);
    label->SetColor(color);
    label->SetBoxSize(box);
    label->SetWrap(box.x > 0);
    label->SetLineSpacing(1.2f);
    label->SetAlignment(align, VerticalAlign::Middle);
    label->SetSortingOrder(order);
    return label;
}

}  // namespace

void BuildStageSelect(Scene& scene) {
    StageSelectScript::Data d;
    d.stickers = {"results/sticker_try_again", "results/sticker_cool", "results/sticker_amazing",
                  "results/sticker_perfect", "results/sticker_pure_perfect"};

    SceneObject* cameraObject = scene.CreateObject("Main Camera");
    auto* camera = cameraObject->AddComponent<Camera>();
    camera->SetBackgroundColor(Color::Hex(0x2A170D));
    d.cameraScript = cameraObject->AddComponent<CameraScript>();

    SceneObject* musicObject = scene.CreateObject("Music");
    LumoSound::Data music;
    music.bus = Bus::Music;
    music.loop = true;
    music.volume = kMusicVolume;
    std::string error;
    const auto path = files::AssetPath("audio/results/music.wav");
    music.audioClip = audio::LoadClipFile(path, &error);
    if (!music.audioClip) log::Error("Cannot load sound {0}: {1}", path.string(), error);
    d.music = musicObject->AddComponent<LumoSound>(std::move(music));
    auto* musicFader = musicObject->AddComponent<VolumeFader>();
    d.transitionManager = cameraObject->AddComponent<TransitionManager>(
        TransitionManager::Data{d.cameraScript, musicFader, nullptr});

    Place(scene, "Background", nullptr, {})
        ->AddComponent<SpriteRenderer>("results/results_bg", "Background", 0);

    SceneObject* title = Place(scene, "Title", nullptr, {0, 4.1f});
    title->SetLocalScale({0.8f, 0.8f});
    title->AddComponent<SpriteRenderer>("ui/ui_tutorial_banner", "Default", 30);
    AddLabel(Place(scene, "Text", title, {0, 0.08f}), "<b>选择关卡</b>", 60, kCream, {}, 31,
             HorizontalAlign::Center);

    // The stage's card: the picture of what gets built, and a note with its name and best.
    Place(scene, "Picture", nullptr, {-4.1f, -0.2f}, 2)
        ->AddComponent<SpriteRenderer>("results/outcome_amazing", "Default", 10);
    SceneObject* note = Place(scene, "Note", nullptr, {4.5f, -0.1f}, -1.5f);
    note->AddComponent<SpriteRenderer>("results/results_note", "Default", 10);
    AddLabel(Place(scene, "Name", note, {0.1f, 0.4f}),
             "<b>Vezoze Dera</b>\n把送来的钉子\n跟着节拍敲进木块！", 50, kInk, {5.2f, 2.0f}, 11);
    d.bestText =
        AddLabel(Place(scene, "Best", note, {0.1f, -1.3f}), "", 42, kInk, {5.2f, 0.7f}, 11);
    SceneObject* sticker = Place(scene, "Best Sticker", note, {2.75f, 1.85f}, -12);
    sticker->SetLocalScale({0.62f, 0.62f});
    d.bestSticker =
        sticker->AddComponent<SpriteRenderer>(std::string(d.stickers[2]), "Default", 20);
    d.newRecord = Place(scene, "New Record", note, {2.7f, 0.75f}, -12);
    AddLabel(d.newRecord, "<b>新纪录！</b>", 40, kAccent, {}, 21);

    d.promptText = AddLabel(Place(scene, "Prompt", nullptr, {0, -4.9f}), "", 44, kCream, {14, 0.8f},
                            30, HorizontalAlign::Center);

    scene.CreateObject("Stage Select")->AddComponent<StageSelectScript>(std::move(d));
}

void RegisterStageSelectScene(App& app) {
    app.Scenes().Register(LumoSceneManager::GetSceneName(SceneKey::StageSelect), BuildStageSelect);
}

}  // namespace lumo
