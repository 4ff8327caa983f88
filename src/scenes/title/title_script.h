#pragma once
// The title screen: a splash that pulses on every beat of the title music until any mapped key
// opens the menu (play, settings, credits, the crowdfunding page, quit). The settings and
// credits boards are scenes of their own, loaded on top of this one and opened from the menu.

#include "platform/anim/anim.h"
#include "platform/math/math.h"
#include "platform/routine/routine.h"
#include "platform/scene/scene.h"
#include "scenes/flow/scene_key.h"

#include <cstdint>
#include <string>
#include <vector>

namespace lumo {

class AnimatorComponent;
class CameraScript;
class CreditsScript;
class JukeboxScript;
class LumoSound;
class Scheduler;
class SettingsScript;
class TextLabel;

// States of the title splash (assets/anim/ui/title/splash.json).
enum class TitleSplash : int32_t {
    LUMO_STATE(TitleSplash, Idle),   // resting
    LUMO_STATE(TitleSplash, Pulse),  // a beat: swells and settles
    LUMO_STATE(TitleSplash, Fade),   // the menu opens: the prompt goes, the logo moves up
};

// States of the menu canvas (assets/anim/ui/title/canvas.json).
enum class TitleCanvas : int32_t {
    LUMO_STATE(TitleCanvas, Idle),  // below the screen
    LUMO_STATE(TitleCanvas, Open),  // slides up under the logo
};

class TitleScript : public Component {
public:
    static constexpr const char* kPlay = "Play";
    static constexpr const char* kSettings = "Settings";
    static constexpr const char* kCredits = "Credits";
    static constexpr const char* kPromo = "Back us on Kickstarter!";
    static constexpr const char* kQuit = "Quit";

    // The crowdfunding project page.
    static inline std::string promoUrl = "https://www.kickstarter.com/projects/lumo-game/lumo";

    struct Data {
        CameraScript* camera = nullptr;
        LumoSound* moveSound = nullptr;
        LumoSound* confirmSound = nullptr;
        LumoSound* cancelSound = nullptr;
        LumoSound* startSound = nullptr;
        AnimatorComponent* canvas = nullptr;
        TextLabel* menuText = nullptr;
        TextLabel* buildTypeText = nullptr;
        Color selectedColor = Color::Hex(0xE8833A);
        AnimatorComponent* splash = nullptr;
        SceneObject* referenceCanary = nullptr;
        JukeboxScript* jukebox = nullptr;
        LumoSound* loop = nullptr;
        Scheduler* scheduler = nullptr;
    };

    TitleScript() = default;
    explicit TitleScript(Data data);

    // Schedules one splash pulse at `beat`; each pulse schedules the next.
    void SchedulePulse(int beat);
    // Rebuilds the menu text with the selected entry in the selected colour.
    void RedrawText();
    void OpenPromoLink();

    StepRoutine PlayMusicFirstFrame();
    StepRoutine Play(SceneKey scene);
    StepRoutine Quit();
    StepRoutine FadeOut();

    // The menu text for `selection` (what RedrawText writes).
    static std::string MenuText(const std::vector<std::string>& options, int selection,
                                Color selected);

    // --- Scene data
    CameraScript* camera = nullptr;
    LumoSound* moveSound = nullptr;
    LumoSound* confirmSound = nullptr;
    LumoSound* cancelSound = nullptr;
    LumoSound* startSound = nullptr;
    AnimatorComponent* canvas = nullptr;
    TextLabel* menuText = nullptr;
    TextLabel* buildTypeText = nullptr;
    Color selectedColor = Color::Hex(0xE8833A);
    AnimatorComponent* splash = nullptr;
    SceneObject* referenceCanary = nullptr;
    JukeboxScript* jukebox = nullptr;
    LumoSound* loop = nullptr;
    Scheduler* scheduler = nullptr;

    // --- Run state
    bool acceptInput = true;
    bool menuInput = false;
    int selection = 0;
    SettingsScript* settings = nullptr;
    CreditsScript* credits = nullptr;
    std::vector<std::string> optionStrings;

    void Awake() override;
    void Start() override;
    void Update() override;

private:
    void Confirm();
    // A board whose scene this build does not have is never waited for.
    bool BoardsReady();
};

}  // namespace lumo
