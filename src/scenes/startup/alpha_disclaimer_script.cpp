/*
 * Drives the two notice screens that can come before the title menu. On the build disclaimer, a
 * key press seen by Run or a call to StartBtn leads through the same two steps: CheckForResetAll,
 * then GoToNextScene. Both ways in share started_, so whichever comes first makes the trip and the
 * other gives up. The audio-engine disclaimer is simpler: it fades in, waits for a key and moves
 * to the title screen.
 */
#include "scenes/startup/alpha_disclaimer_script.h"

#include "platform/app/app.h"
#include "platform/input/input.h"
#include "platform/log/log.h"
#include "platform/prefs/prefs.h"
#include "publisher/ad_manager.h"
#include "remix/riq_loader.h"
#include "scenes/flow/camera_script.h"
#include "scenes/flow/lumo_scene_manager.h"
#include "scenes/flow/transition_manager.h"
#include "scenes/settings/settings_script.h"
#include "timing/utils.h"

#include <exception>
#include <string_view>

namespace lumo {

// --- Build disclaimer

AlphaDisclaimerScript::AlphaDisclaimerScript(Data data)
    : Yes(data.Yes),
      cameraScript(data.cameraScript),
      transitionManager(data.transitionManager),
      texts(std::move(data.texts)),
      defaultText(data.defaultText) {}

std::optional<std::string> AlphaDisclaimerScript::GetRiq(
    const std::vector<std::string>& arguments) {
    for (const std::string& argument : arguments) {
        if (std::string_view(argument).ends_with(".riq")) return argument;
    }
    return std::nullopt;
}

// The engine check picks the default and a playable remix overrides it, even where the custom
// engine is unsupported. An unplayable remix keeps the default scene, and its path is still
// returned so that the caller can name it in the log.
AlphaDisclaimerScript::NextScene AlphaDisclaimerScript::ChooseNextScene(
    const std::vector<std::string>& arguments, bool customEngineSupported, bool remixPlayable) {
    NextScene next;
    next.scene = customEngineSupported ? SceneKey::TitleScreen : SceneKey::EngineDisclaimer;
    if (auto riq = GetRiq(arguments)) {
        if (remixPlayable) {
            next.scene = SceneKey::VezozeDeraCustom;
            next.riq = std::move(riq);
        } else {
            next.remixUnavailable = true;
            next.riq = std::move(riq);
        }
    }
    return next;
}

// All texts go off before the default goes on, because defaultText may itself be in the list and
// would otherwise end up hidden.
void AlphaDisclaimerScript::Awake() {
    for (SceneObject* text : texts) {
        if (text != nullptr) text->SetActive(false);
    }
    if (defaultText != nullptr) defaultText->SetActive(true);
}

void AlphaDisclaimerScript::Start() {
    StartRoutine(Run());
}

void AlphaDisclaimerScript::StartBtn() {
    // Two taps on the button still make one trip.
    if (started_) return;
    started_ = true;
    // The host only hears of the start; without one the game still starts.
    try {
        ADManager::Instance(GetApp()).ShowStartGame();
    } catch (const std::exception& e) {
        log::Warning("The start was not reported to the host: {0}", e.what());
    }
    StartRoutine(CStartBtn());
}

StepRoutine AlphaDisclaimerScript::Run() {
    // With Yes set, keys are not polled at all: the routine idles until Yes is cleared and then
    // ends, so only StartBtn leads onward.
    if (Yes) {
        while (Yes)
            co_await NextFrame{};
        co_return;
    }
    if (cameraScript != nullptr) co_await cameraScript->FadeBetween(0.1f, 0, 1);
    while (!GetApp().Input().AnyKeyDown())
        co_await NextFrame{};
    // A start button pressed in the meantime has already taken over.
    if (started_) co_return;
    // Set before the next wait, so a button press while Escape is being held does not start a
    // second trip.
    started_ = true;
    co_await CheckForResetAll();
    // The quit has been requested but this routine is still running; going on would start a scene
    // change during shutdown.
    if (resetting_) co_return;
    co_await GoToNextScene();
}

StepRoutine AlphaDisclaimerScript::CStartBtn() {
    if (cameraScript != nullptr) co_await cameraScript->FadeBetween(0.1f, 0, 1);
    co_await CheckForResetAll();
    if (resetting_) co_return;
    co_await GoToNextScene();
}

// Adds up frame times while Escape stays down, so letting go early ends the routine with nothing
// deleted. With frames of 0.5 s the sixth brings the sum to 3.0 and triggers the reset. Callers
// must check resetting_ afterwards, as the routine returns normally in both cases.
StepRoutine AlphaDisclaimerScript::CheckForResetAll() {
    App& app = GetApp();
    float held = 0;
    while (held < kResetHoldSeconds && app.Input().GetKey(KeyCode::Escape)) {
        co_await NextFrame{};
        held += static_cast<float>(app.Time().deltaTime);
        if (held >= kResetHoldSeconds) {
            resetting_ = true;
            log::Info("Escape held for {0} s: deleting every preference", kResetHoldSeconds);
            app.GetPrefs().DeleteAll();
            app.GetPrefs().Save();
            SettingsScript::Quit(app);
            co_return;
        }
    }
}

StepRoutine AlphaDisclaimerScript::GoToNextScene() {
    App& app = GetApp();
    const bool remixPlayable =
        app.Scenes().Has(LumoSceneManager::GetSceneName(SceneKey::VezozeDeraCustom));
    NextScene next =
        ChooseNextScene(app.Options().arguments, Utils::CustomEngineSupported(), remixPlayable);
    if (next.remixUnavailable) {
        // Reading riq is valid here because ChooseNextScene fills it whenever it sets
        // remixUnavailable.
        log::Warning("Remixes are not playable in this build yet; {0} is not played", *next.riq);
    }
    // The path is stored before the transition starts, so it is already in place when the next
    // scene loads.
    if (next.riq && !next.remixUnavailable) RiqLoader::path = *next.riq;
    if (transitionManager != nullptr)
        co_await transitionManager->Transition(next.scene, 0.1f, 1, -1);
}

// --- Audio-engine disclaimer

EngineDisclaimerScript::EngineDisclaimerScript(Data data)
    : cameraScript(data.cameraScript),
      transitionManager(data.transitionManager),
      defaultText(data.defaultText) {}

void EngineDisclaimerScript::Start() {
    StartRoutine(Run());
}

StepRoutine EngineDisclaimerScript::Run() {
    if (cameraScript != nullptr) co_await cameraScript->FadeIn(0.1f);
    // Keys are polled only after the fade-in has finished.
    while (!GetApp().Input().AnyKeyDown())
        co_await NextFrame{};
    if (transitionManager != nullptr)
        co_await transitionManager->Transition(SceneKey::TitleScreen, 0.1f, 1, -1);
}

}  // namespace lumo
