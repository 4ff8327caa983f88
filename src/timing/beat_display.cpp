/*
 * Draws the current beat as text over the game while its switch is on. The object outlives scene
 * changes but the clock it reads belongs to a scene, so the clock is looked up on waking and again
 * after each scene load. Drawing asks Text first and stops there when the display is off or no
 * clock was found.
 */
#include "timing/beat_display.h"

#include "platform/app/app.h"
#include "platform/render/debug_text.h"
#include "platform/render/renderer.h"
#include "timing/jukebox_script.h"

#include <cmath>

namespace lumo {

BeatDisplay* BeatDisplay::Create(App& app) {
    SceneObject* object = app.Scenes().Persistent().CreateObject("BeatDisplay");
    return object->AddComponent<BeatDisplay>();
}

std::string BeatDisplay::BeatText(float beat) {
    // Converting infinity or NaN to an integer is undefined, so such a beat becomes empty text.
    if (!std::isfinite(beat)) return "";
    return std::to_string(static_cast<long long>(std::floor(beat)));
}

std::optional<std::string> BeatDisplay::Text() const {
    JukeboxScript* clock = jukebox.Get();
    if (!display || clock == nullptr) return std::nullopt;
    return BeatText(clock->CurrentBeat());
}

void BeatDisplay::Awake() {
    if (!GetScene()->IsPersistent()) Object()->DontDestroyOnLoad();
    FindJukebox();
    listener_ =
        GetApp().Scenes().AddSceneLoadedListener([this](Scene&, LoadSceneMode) { FindJukebox(); });
}

void BeatDisplay::FindJukebox() {
    jukebox = GetApp().Scenes().FindComponent<JukeboxScript>();
}

void BeatDisplay::Update() {
    if (GetApp().Input().GetKeyDown(KeyCode::F8)) display = !display;
}

void BeatDisplay::OnGui() {
    auto text = Text();
    if (!text) return;
    Renderer* r = GetApp().GetRenderer();
    DebugText* debugText = GetApp().GetDebugText();
    if (r == nullptr || debugText == nullptr) return;
    // Integer arithmetic: a height of 1080 gives 1080 * 8 / 100 = 86.
    const int size = r->Height() * scale / 100;
    debugText->Draw(*text, {0, 0, static_cast<float>(r->Width()), static_cast<float>(r->Height())},
                    size, {0, 0, 0.5f, 1}, HorizontalAlign::Right, VerticalAlign::Top);
}

void BeatDisplay::OnDestroy() {
    // Zero means Awake never registered a listener.
    if (listener_ != 0) GetApp().Scenes().RemoveSceneLoadedListener(listener_);
}

}  // namespace lumo
