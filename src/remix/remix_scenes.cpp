#include "remix/remix_scenes.h"

#include "engine/engine.h"
#include "platform/app/app.h"
#include "platform/audio/audio.h"
#include "platform/gfx/gfx.h"
#include "platform/scene/scene.h"
#include "remix/dozeder_adadovi_custom_script.h"
#include "remix/riq_loader.h"
#include "remix/veze_vov_evode_custom_script.h"
#include "remix/vezoze_dera_custom_script.h"
#include "scenes/flow/flow.h"
#include "stages/dozeder_adadovi/cat_script.h"
#include "stages/dozeder_adadovi/dozeder_adadovi_scene.h"
#include "stages/veze_vov_evode/veze_vov_evode_scene.h"
#include "stages/vezoze_dera/vezoze_dera_workshop.h"
#include "timing/timing.h"

#include <climits>
#include <string>
#include <utility>

namespace lumo {

namespace {

// The halves meet at the gate: renderers shown inside a mask show left of it up to the "Left"
// layer, right of it on the "Right" layer.
void SplitMasks(Scene& scene) {
    if (SceneObject* left = scene.Find("leftMask", true)) {
        if (auto* mask = left->GetComponent<SpriteMask>()) {
            mask->SetCustomRangeActive(true);
            mask->SetBackSortingLayer("Background");
            mask->SetBackSortingOrder(SHRT_MAX);
            mask->SetFrontSortingLayer("Left");
            mask->SetFrontSortingOrder(SHRT_MAX);
        }
    }
    if (SceneObject* right = scene.Find("Split Mask", true)) {
        if (auto* mask = right->GetComponent<SpriteMask>()) {
            mask->SetCustomRangeActive(true);
            mask->SetBackSortingLayer("Left");
            mask->SetBackSortingOrder(SHRT_MAX);
            mask->SetFrontSortingLayer("Right");
            mask->SetFrontSortingOrder(SHRT_MAX);
        }
    }
}

// A cue sound of the sea remix; a clip that cannot be loaded is logged and stays silent.
LumoSound* SeaRemixSound(Scene& scene, SceneObject* parent, const char* name, const char* file) {
    SceneObject* o = scene.CreateObject(name, parent);
    LumoSound::Data data;
    data.audioClip = audio::LoadClipAsset(std::string("audio/dozeder_adadovi/") + file);
    data.bus = Bus::Sfx;
    auto* sound = o->AddComponent<LumoSound>(data);
    o->AddComponent<VolumeFader>();
    return sound;
}

}  // namespace

void BuildVezozeDeraCustom(Scene& scene) {
    vezoze_dera::Workshop w = vezoze_dera::BuildWorkshopParts(scene, false, true);
    SplitMasks(scene);
    VezozeDeraCustomScript::Data data;
    static_cast<VezozeDeraSceneData&>(data) = std::move(static_cast<VezozeDeraSceneData&>(w.data));
    data.gameplay = w.data.gameplay;
    data.leftMask = nullptr;
    data.hand2 = vezoze_dera::BuildHand(scene, "hand2");
    data.hammer2 = vezoze_dera::BuildHammer(scene, "hammer2");
    data.hand2->Object()->SetPosition({-6.58f, data.hand2->Object()->Position().y});
    data.isCustom = true;
    JukeboxScript* jukebox = data.jukebox;
    w.stage->AddComponent<VezozeDeraCustomScript>(std::move(data));
    // Last, so that the interpreter it starts is there; the song comes a frame later.
    w.song->AddComponent<RiqLoader>(RiqLoader::Data{jukebox, w.stage, SceneKey::VezozeDeraCustom});
}

void BuildVezeVovEvodeCustom(Scene& scene) {
    veze_vov_evode::Room room = veze_vov_evode::BuildRoomParts(scene, false, true);
    VezeVovEvodeCustomScript::Data data;
    static_cast<VezeVovEvodeScript::Data&>(data) = std::move(room.data);
    // Quick cues overlap: more balls than the stage's two, taken in turn.
    data.balls = {data.ball, data.ball2, veze_vov_evode::BuildBall(scene, "ball3", 412),
                  veze_vov_evode::BuildBall(scene, "ball4", 413)};
    data.ball = nullptr;
    data.ball2 = nullptr;
    data.isCustom = true;
    JukeboxScript* jukebox = data.jukebox;
    room.stage->AddComponent<VezeVovEvodeCustomScript>(std::move(data));
    // Last, so that the interpreter it starts is there; the song comes a frame later.
    room.song->AddComponent<RiqLoader>(
        RiqLoader::Data{jukebox, room.stage, SceneKey::VezeVovEvodeCustom});
}

void BuildDozederAdadoviCustom(Scene& scene) {
    // The remix brings its own song, made the music once it is decoded.
    dozeder_adadovi::Bay bay = dozeder_adadovi::BuildBay(scene, false, true);
    DozederAdadoviCustomScript::Data data;
    static_cast<DozederAdadoviSceneData&>(data) = std::move(bay.data);
    JukeboxScript* jukebox = data.jukebox;
    if (data.cat != nullptr) data.cat->isCustom = true;
    SceneObject* audio = scene.CreateObject("Remix Audio");
    data.bubble1Sound = SeaRemixSound(scene, audio, "Bubble 1", "bubble_1.wav");
    data.bubble2Sound = SeaRemixSound(scene, audio, "Bubble 2", "bubble_2.wav");
    data.bubble3SplashSound = SeaRemixSound(scene, audio, "Bubble 3 Splash", "bubble_3_splash.wav");
    data.bubbleWhooshLayerSound =
        SeaRemixSound(scene, audio, "Bubble Whoosh Layer", "bubble_whoosh_layer.wav");
    data.catTurnSound = SeaRemixSound(scene, audio, "Cat Turn", "cat_turn.wav");
    data.sealSurfaceSound = SeaRemixSound(scene, audio, "Seal Surface", "seal_surface.wav");
    data.bellSound = SeaRemixSound(scene, audio, "Bell", "bell.wav");
    data.isCustom = true;
    bay.stage->AddComponent<ExecutorScript>();
    bay.stage->AddComponent<DozederAdadoviCustomScript>(std::move(data));
    // Last, so that the interpreter it starts is there; the song comes a frame later.
    SceneObject* song = scene.CreateObject("Song", audio);
    song->AddComponent<RiqLoader>(
        RiqLoader::Data{jukebox, bay.stage, SceneKey::DozederAdadoviCustom});
}

void RegisterRemixScenes(App& app) {
    app.Scenes().Register(std::string(*SceneKeyName(SceneKey::VezozeDeraCustom)),
                          BuildVezozeDeraCustom);
    app.Scenes().Register(std::string(*SceneKeyName(SceneKey::DozederAdadoviCustom)),
                          BuildDozederAdadoviCustom);
    app.Scenes().Register(std::string(*SceneKeyName(SceneKey::VezeVovEvodeCustom)),
                          BuildVezeVovEvodeCustom);
}

}  // namespace lumo
