#pragma once
// StageSelectScript: the stage select. A 5 x 4 grid of level cards; the cursor moves over the
// selectable ones with the direction actions, Confirm enters the card's scene (or opens the
// crowdfunding page), Cancel goes back to the title. The first visit of a save flies the first
// cards in; coming back from a results screen with a new best slaps the new sticker on the
// card that was entered.
//
// The action callbacks may come from the engine's input thread: each only hands a routine to
// the executor, whose main-thread phase starts the real work on this component, so cursor,
// cards and sounds are only touched on the main thread.

#include "platform/routine/routine.h"
#include "platform/scene/scene.h"
#include "scenes/flow/scene_key.h"

#include <array>
#include <atomic>
#include <string>
#include <utility>

namespace lumo {

class CameraScript;
class ExecutorScript;
class JukeboxScript;
class LevelCardScript;
class LumoSound;
class TextLabel;

class StageSelectScript : public Component {
public:
    static constexpr int maxX = 5;
    static constexpr int maxY = 4;
    // The music comes in at this beat of the scene's clock.
    static constexpr double kMusicBeat = 16;

    // Scene data.
    struct Data {
        CameraScript* cameraScript = nullptr;
        std::array<LevelCardScript*, maxX * maxY> levelCards{};  // (x, y) at x + y x 5
        LumoSound* music = nullptr;
        LumoSound* moveSound = nullptr;
        LumoSound* confirmSound = nullptr;
        LumoSound* cancelSound = nullptr;
        LumoSound* stickerSound = nullptr;
        LumoSound* unlockSound = nullptr;
        ExecutorScript* executor = nullptr;
        JukeboxScript* jukebox = nullptr;
        TextLabel* promptText = nullptr;  // button names of the last device used
        std::string promoUrl;             // the crowdfunding project page
    };

    // The fly-in of the first cards is still to be shown (set from the save at creation).
    static inline bool introSequence = false;

    explicit StageSelectScript(Data data) : data_(std::move(data)) {}

    LevelCardScript* GetCard(int x, int y) const;
    LevelCardScript* GetCurrentCard() const { return GetCard(currentX, currentY); }
    // The cursor position kept in the save record ((0, 0) without one).
    static std::pair<int, int> LoadPosition();
    static void SavePosition(int x, int y);
    // "<b>Space</b> Play    <b>Esc</b> Back" in the current input scheme.
    static std::string PromptLine();

    bool AcceptInput() const { return acceptInput_.load(); }
    const Data& GetData() const { return data_; }

    StepRoutine Begin();
    StepRoutine OnDirection(int x, int y);
    StepRoutine OnAccept();
    StepRoutine OnCancel();
    StepRoutine OpenPromoUrl();
    StepRoutine LoadScene();
    StepRoutine Quit();
    StepRoutine FadeOut();

    void Awake() override;
    void Start() override;
    void Update() override;

    int currentX = 0;
    int currentY = 0;

private:
    enum class Input : int32_t { Direction = 0, Accept = 1, Cancel = 2 };
    // Runs on the executor: nothing in its first phase, the input's routine on this component
    // in its main-thread phase.
    StepRoutine HandOver(Input input, int x, int y);
    void OnAction(Input input, int x = 0, int y = 0);
    void ShowPrompt();

    Data data_;
    std::atomic<bool> acceptInput_{false};
    bool controller_ = false;
    bool mouse_ = false;
};

}  // namespace lumo
