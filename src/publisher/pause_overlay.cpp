/*
 * Runs the pause overlay. ShowPause listens for P and activates the panel object; on that object
 * PauseMenu draws the menu and turns keys into close, restart or select, while myShow tells the
 * host. AddPauseOverlay wires the two objects together and leaves the panel inactive. StartGame
 * stands apart: it reports the start to the host and passes it on to the disclaimer.
 */
#include "publisher/pause_overlay.h"

#include "platform/app/app.h"
#include "platform/log/log.h"
#include "platform/render/debug_text.h"
#include "platform/render/renderer.h"
#include "platform/scene/scene.h"
#include "publisher/ad_manager.h"
#include "stage/ui_palette.h"

#include <algorithm>
#include <array>

namespace lumo {

void myShow::OnEnable() {
    // The host's pause screen first; the keys stay hidden even if the host fails.
    if (keyControl != nullptr) keyControl->SetActive(false);
    ADManager::Instance(GetApp()).ShowPause();
}

void myShow::OnDisable() {
    if (keyControl != nullptr) keyControl->SetActive(true);
}

void ShowPause::Update() {
    // P only opens the overlay; pressing it again does not close it.
    if (pause != nullptr && GetApp().Input().GetKeyDown(Letter('P'))) pause->SetActive(true);
}

void ShowPause::close() {
    if (pause != nullptr) pause->SetActive(false);
}

void ShowPause::restart() {
    // By the active scene's place in the scene list, straight through the scene loader.
    SceneManager& scenes = GetApp().Scenes();
    const std::vector<std::string> names = scenes.Names();
    const auto it = std::find(names.begin(), names.end(), scenes.ActiveSceneName());
    // Nothing is loaded in this case, and the overlay stays open.
    if (it == names.end()) {
        log::Error("Cannot restart: the active scene is not in the scene list");
        return;
    }
    scenes.LoadScene(names[static_cast<size_t>(it - names.begin())]);
}

void ShowPause::select() {
    GetApp().Scenes().LoadScene("StageSelect");
}

void StartGame::start() {
    ADManager::Instance(GetApp()).ShowStartGame();
    // Reached only if the host call did not throw. A scene without this object is accepted
    // silently.
    if (SceneObject* disclaimer = GetApp().Scenes().FindObject("AlphaDisclaimer")) {
        disclaimer->SendMessage("start");
    }
}

namespace {

// The overlay's panel and its three buttons, chosen with the arrows and Return (or their
// initials), drawn over the scene.
class PauseMenu : public Component {
public:
    // The owner is not owned: it sits on the PauseControl object and must live as long as this
    // menu is updated.
    explicit PauseMenu(ShowPause* owner) : owner_(owner) {}

    // Each opening starts at Continue, not at the row last selected.
    void OnEnable() override { selected_ = 0; }

    void Update() override {
        InputState& in = GetApp().Input();
        // Adding 2 modulo 3 steps back without going negative: from 0, (0 + 2) % 3 = 2, so Up on
        // the first row wraps to the last.
        if (in.GetKeyDown(KeyCode::Up)) selected_ = (selected_ + 2) % 3;
        if (in.GetKeyDown(KeyCode::Down)) selected_ = (selected_ + 1) % 3;
        // -1 means no choice this frame. Later checks overwrite earlier ones, so a letter wins
        // over Return, and at most one action runs.
        int chosen = -1;
        if (in.GetKeyDown(KeyCode::Return)) chosen = selected_;
        if (in.GetKeyDown(Letter('C'))) chosen = 0;
        if (in.GetKeyDown(Letter('R'))) chosen = 1;
        if (in.GetKeyDown(Letter('S'))) chosen = 2;
        if (chosen == 0) owner_->close();
        if (chosen == 1) owner_->restart();
        if (chosen == 2) owner_->select();
    }

    void OnGui() override {
        Renderer* r = GetApp().GetRenderer();
        DebugText* text = GetApp().GetDebugText();
        if (r == nullptr || text == nullptr) return;
        const float w = static_cast<float>(r->Width());
        const float h = static_cast<float>(r->Height());
        // Sizes follow the window: at 1280x720 big is 720 / 14 = 51, and the panel starts at x
        // 409.6 and is 460.8 wide, which centres it.
        const int big = r->Height() / 14;
        r->FillRect({0, 0, w, h}, {0, 0, 0, 0.55f});
        const Rect panel{w * 0.32f, h * 0.22f, w * 0.36f, h * 0.56f};
        // The shadow is drawn before the panel, so only its offset right and bottom edges show.
        r->FillRect({panel.x + 8, panel.y + 10, panel.width, panel.height}, {0, 0, 0, 0.35f});
        r->FillRect(panel, ui::kCream);
        r->FillRect({panel.x, panel.y, panel.width, h * 0.012f}, ui::kAccent);
        text->Draw("<b>Paused</b>", {panel.x, panel.y + h * 0.05f, panel.width, 0}, big, ui::kInk,
                   HorizontalAlign::Center);
        // The order must match the numbers Update acts on: 0 closes, 1 restarts, 2 selects.
        static constexpr std::array<const char*, 3> kLabels = {"Continue", "Restart",
                                                               "Stage select"};
        for (int i = 0; i < 3; ++i) {
            const float y = panel.y + h * (0.2f + 0.1f * static_cast<float>(i));
            const bool on = i == selected_;
            if (on)
                r->FillRect({panel.x + w * 0.04f, y, panel.width - w * 0.08f, h * 0.075f},
                            ui::kInk);
            text->Draw(kLabels[static_cast<size_t>(i)], {panel.x, y + h * 0.012f, panel.width, 0},
                       big / 2, on ? ui::kCream : ui::kInk, HorizontalAlign::Center);
        }
    }

private:
    ShowPause* owner_;
    int selected_ = 0;
};

}  // namespace

ShowPause* AddPauseOverlay(Scene& scene) {
    // The listener has an object of its own, so deactivating the panel leaves it active to hear P
    // again.
    SceneObject* control = scene.CreateObject("PauseControl");
    auto* showPause = control->AddComponent<ShowPause>();
    SceneObject* pause = scene.CreateObject("Pause");
    pause->AddComponent<PauseMenu>(showPause);
    // keyControl stays null here, so this overlay hides no keys unless the caller sets it.
    pause->AddComponent<myShow>();
    pause->SetActive(false);
    showPause->pause = pause;
    return showPause;
}

}  // namespace lumo
