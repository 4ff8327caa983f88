/*
 * Start launches one routine that fades in, changes the engine setting and then waits for a key to
 * quit, while OnGui draws the text on its own, whatever step the routine has reached.
 */
#include "scenes/startup/sound_error_script.h"

#include "platform/app/app.h"
#include "platform/render/debug_text.h"
#include "platform/render/renderer.h"
#include "scenes/flow/camera_script.h"
#include "scenes/flow/transition_manager.h"
#include "scenes/settings/settings_script.h"
#include "scenes/startup/startup_scenes.h"

namespace lumo {

SoundErrorScript::SoundErrorScript(Data data)
    : cameraScript(data.cameraScript),
      transitionManager(data.transitionManager),
      defaultText(std::move(data.defaultText)) {}

void SoundErrorScript::Register(App& app) {
    app.Scenes().Register(kSceneName, BuildSoundError);
}

void SoundErrorScript::Start() {
    StartRoutine(Run());
}

StepRoutine SoundErrorScript::Run() {
    if (cameraScript != nullptr) co_await cameraScript->FadeIn(0.1f);
    // Done before the key loop, so the choice is already made when a key leads to Quit.
    SettingsScript::SetFallbackEngine(GetApp());
    for (;;) {
        if (GetApp().Input().AnyKeyDown()) {
            SettingsScript::Quit(GetApp());
            co_return;
        }
        co_await NextFrame{};
    }
}

void SoundErrorScript::OnGui() {
    Renderer* r = GetApp().GetRenderer();
    DebugText* text = GetApp().GetDebugText();
    if (r == nullptr || text == nullptr || defaultText.empty()) return;
    const float w = static_cast<float>(r->Width());
    const float h = static_cast<float>(r->Height());
    // The box is centred both ways, as 0.1 + 0.8 / 2 and 0.35 + 0.3 / 2 both give 0.5. A height of
    // 1080 gives a text size of 45.
    text->Draw(defaultText, {w * 0.1f, h * 0.35f, w * 0.8f, h * 0.3f}, r->Height() / 24,
               Color::White(), HorizontalAlign::Center, VerticalAlign::Middle);
}

}  // namespace lumo
