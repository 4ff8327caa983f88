/*
 * Runs the title screen from the pulsing splash through the menu to the way out. Awake loads the
 * board scenes and schedules the first pulse, and Start leads to the music a frame later. Update
 * then goes through its stages in order: it waits for the boards, leaves the input to an open one,
 * takes the first key as the opening of the menu and from then on reads menu actions. Play and
 * Quit clear acceptInput, which keeps Update from acting while they fade out.
 */
#include "scenes/title/title_script.h"

#include "engine/engine.h"
#include "platform/anim/anim.h"
#include "platform/app/app.h"
#include "platform/app/open_url.h"
#include "platform/gfx/gfx.h"
#include "platform/log/log.h"
#include "scenes/credits/credits_script.h"
#include "scenes/flow/flow.h"
#include "scenes/settings/settings_script.h"
#include "timing/jukebox_script.h"
#include "timing/scheduler.h"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>

namespace lumo {

namespace {

// Eight upper-case hexadecimal digits, RRGGBBAA, as rich-text colour tags take them.
std::string HexRGBA(Color c) {
    // Clamping keeps each channel within two digits, and rounding picks the nearest step: 0.8
    // becomes 204, written CC.
    auto byte = [](float v) {
        return static_cast<unsigned>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f));
    };
    return fmt::format("{0:02X}{1:02X}{2:02X}{3:02X}", byte(c.r), byte(c.g), byte(c.b), byte(c.a));
}

}  // namespace

TitleScript::TitleScript(Data data)
    : camera(data.camera),
      moveSound(data.moveSound),
      confirmSound(data.confirmSound),
      cancelSound(data.cancelSound),
      startSound(data.startSound),
      canvas(data.canvas),
      menuText(data.menuText),
      buildTypeText(data.buildTypeText),
      selectedColor(data.selectedColor),
      splash(data.splash),
      referenceCanary(data.referenceCanary),
      jukebox(data.jukebox),
      loop(data.loop),
      scheduler(data.scheduler) {}

// --- Lifecycle

void TitleScript::Awake() {
    // Confirm compares texts, not positions, so entries can be reordered. Quit has to stay last,
    // though, because Cancel jumps to the last entry.
    optionStrings = {kPlay, kSettings, kCredits, kPromo, kQuit};
    if (referenceCanary != nullptr) referenceCanary->SetActive(true);
    SceneManager& scenes = GetApp().Scenes();
    for (SceneKey board : {SceneKey::Settings, SceneKey::Credits}) {
        const std::string name = LumoSceneManager::GetSceneName(board);
        // Additive loading keeps the title in place beneath the boards. An unregistered board is
        // skipped.
        if (scenes.Has(name)) scenes.LoadScene(name, LoadSceneMode::Additive);
    }
    if (buildTypeText != nullptr) buildTypeText->SetText("Kickstarter Demo");
    // Set up before PlayMusicFirstFrame starts the jukebox.
    if (jukebox != nullptr && loop != nullptr) jukebox->ScheduleClock(*loop, 8);
    SchedulePulse(0);
}

void TitleScript::Start() {
    LumoStudio::SetActionMap(SettingsScript::menuActionMap);
    StartRoutine(PlayMusicFirstFrame());
}

StepRoutine TitleScript::PlayMusicFirstFrame() {
    co_await NextFrame{};
    if (jukebox != nullptr) jukebox->Play();
}

void TitleScript::SchedulePulse(int beat) {
    if (scheduler == nullptr) return;
    // Only a pulse that runs schedules its successor, so one is pending at a time and descheduling
    // it ends the chain for good.
    scheduler->Schedule(
        beat, this,
        [this, beat] {
            if (splash != nullptr) AnimatorExtensions::SetState(*splash, TitleSplash::Pulse, -1, 0);
            SchedulePulse(beat + 1);
        },
        true);
}

bool TitleScript::BoardsReady() {
    SceneManager& scenes = GetApp().Scenes();
    // Each board is searched for on every call until it is found, then kept. It holds up the menu
    // only while its scene is registered but its component can't be found yet.
    if (settings == nullptr) settings = scenes.FindComponent<SettingsScript>(true);
    if (credits == nullptr) credits = scenes.FindComponent<CreditsScript>(true);
    const bool settingsMissing =
        settings == nullptr && scenes.Has(LumoSceneManager::GetSceneName(SceneKey::Settings));
    const bool creditsMissing =
        credits == nullptr && scenes.Has(LumoSceneManager::GetSceneName(SceneKey::Credits));
    return !settingsMissing && !creditsMissing;
}

void TitleScript::Update() {
    if (!BoardsReady()) return;
    // Without this, keys meant for an open board would also move the menu behind it.
    if ((settings != nullptr && settings->IsOpen()) || (credits != nullptr && credits->IsOpen()))
        return;
    if (!acceptInput) return;

    if (!menuInput) {
        if (LumoStudio::AnyKeyDown()) {
            if (startSound != nullptr) startSound->Play();
            // Ends the pulses before the fade, as a later one would put the splash back into its
            // Pulse state.
            if (scheduler != nullptr) scheduler->DescheduleAll();
            menuInput = true;
            if (canvas != nullptr) AnimatorExtensions::SetState(*canvas, TitleCanvas::Open, -1, 0);
            if (splash != nullptr) AnimatorExtensions::SetState(*splash, TitleSplash::Fade, -1, 0);
            RedrawText();
        }
        // The opening key is used up here, so a Confirm press doesn't also choose Play in the same
        // frame.
        return;
    }

    const bool down = LumoStudio::GetActionDown(Action::Down);
    const bool up = LumoStudio::GetActionDown(Action::Up);
    // Up and down pressed together cancel out to 0: no sound and no move.
    const int d = (down ? 1 : 0) - (up ? 1 : 0);
    if (d != 0) {
        if (moveSound != nullptr) moveSound->Play();
        const int count = static_cast<int>(optionStrings.size());
        // Wraps at both ends. With five entries, going up from 0 gives -1 % 5 = -1, then (-1 + 5)
        // % 5 = 4; going down from 4 gives 5 % 5 = 0.
        selection = ((selection + d) % count + count) % count;
        RedrawText();
    }
    if (LumoStudio::GetActionDown(Action::Confirm)) Confirm();
    if (LumoStudio::GetActionDown(Action::Cancel)) {
        if (cancelSound != nullptr) cancelSound->Play();
        // Cancel doesn't leave the game; it moves to Quit, which still has to be confirmed.
        selection = static_cast<int>(optionStrings.size()) - 1;
        RedrawText();
    }
}

// --- Menu

void TitleScript::Confirm() {
    // selection is a public field, so it is checked before it serves as an index.
    if (selection < 0 || selection >= static_cast<int>(optionStrings.size())) {
        log::Error("Invalid selection: {0}", selection);
        return;
    }
    const std::string& entry = optionStrings[static_cast<size_t>(selection)];
    if (entry == kPlay) {
        StartRoutine(Play(SceneKey::StageSelect));
    } else if (entry == kSettings) {
        // A board that isn't there leaves its entry in the menu, but choosing it does nothing.
        if (settings != nullptr) settings->Open();
    } else if (entry == kCredits) {
        if (credits != nullptr) credits->Open();
    } else if (entry == kPromo) {
        OpenPromoLink();
    } else if (entry == kQuit) {
        StartRoutine(Quit());
    } else {
        log::Error("Invalid selection: {0}", selection);
    }
}

std::string TitleScript::MenuText(const std::vector<std::string>& options, int selection,
                                  Color selected) {
    std::string text;
    for (size_t i = 0; i < options.size(); ++i) {
        if (i > 0) text += '\n';
        // A selection outside the list matches no entry, so the text comes out with nothing
        // coloured.
        if (static_cast<int>(i) == selection) {
            text += fmt::format("<color=#{0}>{1}</color> ", HexRGBA(selected), options[i]);
        } else {
            text += options[i];
        }
    }
    return text;
}

void TitleScript::RedrawText() {
    if (menuText != nullptr) menuText->SetText(MenuText(optionStrings, selection, selectedColor));
}

void TitleScript::OpenPromoLink() {
    if (confirmSound != nullptr) confirmSound->Play();
    OpenUrl(GetApp(), promoUrl);
}

// --- Leaving

StepRoutine TitleScript::FadeOut() {
    // Both clips are faded, since either may be playing when the player leaves. The menu sounds
    // aren't touched, so the confirm sound keeps its volume.
    LumoSound* music = jukebox != nullptr ? jukebox->music.Get() : nullptr;
    const float musicVolume = music != nullptr ? music->Volume() : 0;
    const float loopVolume = loop != nullptr ? loop->Volume() : 0;
    const double start = GetApp().Time().time;
    for (;;) {
        const float t = static_cast<float>((GetApp().Time().time - start) / 0.1);
        // Scales the volumes read at the start, not the current ones, so the fade is linear at any
        // frame rate: after 0.05 seconds v is 0.5 and a volume of 0.8 stands at 0.4.
        const float v = 1 - std::clamp(t, 0.0f, 1.0f);
        if (music != nullptr) music->SetVolume(musicVolume * v);
        if (loop != nullptr) loop->SetVolume(loopVolume * v);
        // Tested after the volumes are set, so the last pass has already written 0.
        if (t > 1) co_return;
        co_await NextFrame{};
    }
}

StepRoutine TitleScript::Play(SceneKey scene) {
    acceptInput = false;
    if (confirmSound != nullptr) confirmSound->Play();
    co_await FadeOut();
    if (camera != nullptr) co_await camera->FadeOut();
    // The sound check comes after the fades, right before loading; if it fails, the sound-error
    // scene replaces the chosen one.
    co_await LumoSceneManager::LoadSceneAsync(
        GetApp(), LumoStudio::audioOkay ? scene : SceneKey::SoundError, 0.1f);
}

StepRoutine TitleScript::Quit() {
    acceptInput = false;
    if (confirmSound != nullptr) confirmSound->Play();
    // As in Play, the music fades out completely before the picture starts to, and the program
    // quits only after both.
    co_await FadeOut();
    if (camera != nullptr) co_await camera->FadeOut();
    SettingsScript::Quit(GetApp());
}

}  // namespace lumo
