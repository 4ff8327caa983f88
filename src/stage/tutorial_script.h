#pragma once
// TutorialScript: the generic tutorial driver that keeps the score of an attempt itself. The
// stage script (offering ITutorialGameplayScript) sets Remaining when an attempt begins,
// reports each press worth showing with Hit, and may end an attempt early with SetDone(true).

#include "stage/tutorial_driver.h"

namespace lumo {

class AutoplayScript;
class GameplayScript;
class ITutorialGameplayScript;

class TutorialScript : public TutorialDriver {
public:
    struct Data {
        TutorialDriver::Data driver;
        AutoplayScript* autoplay = nullptr;        // cleared after every attempt
        GameplayScript* gameplayScript = nullptr;  // must offer ITutorialGameplayScript
    };

    TutorialScript() = default;
    explicit TutorialScript(Data data);

    // Flashes the overlay; with `decrement`, counts one success, and the last one ends the
    // attempt as passed.
    void Hit(bool decrement);

    int32_t Remaining() const { return remaining_; }
    void SetRemaining(int32_t remaining) { remaining_ = remaining; }
    bool Done() const { return done_; }
    void SetDone(bool done) { done_ = done; }

    AutoplayScript* autoplay = nullptr;
    GameplayScript* gameplayScript = nullptr;
    // gameplayScript seen through ITutorialGameplayScript, resolved when the driver is
    // created; null when gameplayScript is unset or does not offer it.
    ITutorialGameplayScript* gameplay = nullptr;
    // The current attempt reached its goal.
    bool complete = false;

    void Awake() override;

protected:
    void PrepareAttempt() override;
    void BeginAttempt(int32_t index) override;
    bool AttemptDone() const override { return done_; }
    bool AttemptComplete() const override { return complete; }
    StepRoutine SettleAttempt() override;

private:
    void ShowRemaining();

    int32_t remaining_ = 0;
    bool done_ = false;
};

}  // namespace lumo
