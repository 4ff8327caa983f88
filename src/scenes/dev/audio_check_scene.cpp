/*
 * Builds a small scene for checking the engine clock, scheduled playback and input callbacks by
 * ear and on screen. The builder loads the click into a LumoSound and hands it to a script on the
 * same object. The script's Start() sets up the clock, the two scheduled clicks and the press
 * callback; after that OnConfirm() plays and counts, and OnGui() draws the current state.
 */
#include "scenes/dev/audio_check_scene.h"

#include "engine/engine.h"
#include "platform/app/app.h"
#include "platform/log/log.h"
#include "platform/render/debug_text.h"
#include "platform/render/renderer.h"
#include "scenes/settings/settings_script.h"

#include <string>

namespace lumo {

namespace {

// Starts the clock, schedules the click on it twice, and plays it at once on every Confirm.
class AudioCheckScript : public Component {
public:
    explicit AudioCheckScript(LumoSound* click) : click_(click) {}

    void Start() override {
        LumoStudio::SetActionMap(SettingsScript::menuActionMap);
        // The clock is started before the Schedule() calls, whose times are seconds on it.
        LumoStudio::StartClock();
        if (LumoSound* click = click_.Get()) {
            click->Schedule(1.0);
            click->Schedule(1.5);
        }
        LumoStudio::SetActionDownCallback([this] { OnConfirm(); }, Action::Confirm, this);
        log::Info("AudioCheck: clock started, click scheduled at 1.0 and 1.5");
    }

    void OnGui() override {
        Renderer* r = GetApp().GetRenderer();
        DebugText* text = GetApp().GetDebugText();
        if (!r || !text) return;
        r->FillRect({0, 0, static_cast<float>(r->Width()), static_cast<float>(r->Height())},
                    {0.08f, 0.09f, 0.12f, 1});
        const int size = r->Height() / 18;
        const std::string line =
            "<b>AudioCheck</b><br>engine " + ImplementationName(LumoStudio::implementation) +
            (LumoStudio::audioOkay ? "" : " <color=#ff6060>(audio not okay)</color>") +
            "<br>clock " + std::to_string(LumoStudio::Clock()) + " s<br>presses " +
            std::to_string(presses_) + "  (" + SettingsScript::GetText(Action::Confirm) + ")";
        // Starts 40 pixels in and is 80 narrower than the view, which leaves an equal margin at
        // the right.
        text->Draw(line, {40, 40, static_cast<float>(r->Width()) - 80, 0}, size, Color::White());
    }

private:
    // Runs where the engine reports the press (the main thread with the portable back end).
    void OnConfirm() {
        // The count and the log line do not depend on the sound, so a press shows up even when
        // click_ yields null.
        if (LumoSound* click = click_.Get()) click->Play();
        ++presses_;
        log::Info("AudioCheck: Confirm at clock {0:.6f}", LumoStudio::Clock());
    }

    Ref<LumoSound> click_;
    int presses_ = 0;
};

void BuildAudioCheck(Scene& scene) {
    std::string error;
    const auto path = files::AssetPath("audio/dev/click.wav");
    std::shared_ptr<audio::AudioClip> clip = audio::LoadClipFile(path, &error);
    // A failed load is only logged: the object and its script are still added, and the sound gets
    // a null audioClip.
    if (!clip) log::Error("AudioCheck: cannot load {0}: {1}", path.string(), error);
    SceneObject* object = scene.CreateObject("AudioCheck");
    LumoSound::Data data;
    data.audioClip = clip;
    data.bus = Bus::Sfx;
    LumoSound* click = object->AddComponent<LumoSound>(std::move(data));
    object->AddComponent<AudioCheckScript>(click);
}

}  // namespace

void RegisterAudioCheckScene(App& app) {
    app.Scenes().Register("AudioCheck", BuildAudioCheck);
}

}  // namespace lumo
