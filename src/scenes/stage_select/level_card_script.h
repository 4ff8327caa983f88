#pragma once
// LevelCardScript: one card of the stage select. When its scene is created it decides whether
// the cursor may rest on it (a locked or alpha card is taken off the board) and shows the
// sticker of its stage's best verdict; the stage select then moves it through its states.

#include "platform/scene/scene.h"
#include "progress/verdict.h"
#include "scenes/flow/scene_key.h"
#include "scenes/stage_select/level_card_states.h"

#include <array>
#include <string>
#include <utility>

namespace lumo {

class AnimatorComponent;
class SpriteRenderer;

class LevelCardScript : public Component {
public:
    // Scene data.
    struct Data {
        SceneKey scene = SceneKey::Invalid;  // its high byte is the card's stage
        SpriteRenderer* sticker = nullptr;
        SpriteRenderer* stickerFlash = nullptr;
        std::array<std::string, 5> stickers;  // sprite names by verdict value
        bool unlocked = false;
        bool alpha = false;  // never usable, whatever `unlocked` says
        bool opensWebsite = false;
    };

    explicit LevelCardScript(Data data) : data_(std::move(data)) {}

    SceneKey Scene() const { return data_.scene; }
    Stage CardStage() const { return StageOf(data_.scene); }
    bool OpensWebsite() const { return data_.opensWebsite; }
    bool Selectable() const { return selectable_; }
    // The verdict whose sticker the card shows (after creation).
    Verdict Shown() const { return shown_; }

    void Select();
    void Deselect();
    void Hover();
    void Confirm();
    void Unlock();  // the fly-in
    void PrepareForJudge();
    void Judge();

    // The sticker index for a saved verdict: its value from Cool up, 0 for TryAgain; anything
    // else is logged as unknown and shows the first sticker.
    static int StickerIndex(Verdict verdict);

    void Awake() override;

private:
    void Play(LevelCard state);

    Data data_;
    AnimatorComponent* animator_ = nullptr;
    bool selectable_ = false;
    Verdict shown_ = Verdict::TryAgain;
};

}  // namespace lumo
