#pragma once
// BeatDisplay: a developer overlay showing the whole beat of the current scene's music clock in
// the top right corner; F8 (read from the keyboard, not through the game's actions) switches it
// on and off. One persistent object "BeatDisplay" made after the first scene has loaded.

#include "platform/scene/scene.h"

#include <optional>
#include <string>

namespace lumo {

class App;
class JukeboxScript;

class BeatDisplay : public Component {
public:
    static constexpr int scale = 8;            // percent of the screen height used as font size
    static constexpr int kUpdateOrder = 2000;  // over every other overlay

    // Launch hook: creates the persistent object.
    static BeatDisplay* Create(App& app);
    // The text for a beat: its floor as a decimal integer (beat -0.25 shows -1).
    static std::string BeatText(float beat);
    // What would be drawn now; nullopt when nothing is.
    std::optional<std::string> Text() const;

    bool display = false;
    Ref<JukeboxScript> jukebox;

    int UpdateOrder() const override { return kUpdateOrder; }
    void Awake() override;
    void Update() override;
    void OnGui() override;
    void OnDestroy() override;

private:
    void FindJukebox();
    int listener_ = 0;
};

}  // namespace lumo
