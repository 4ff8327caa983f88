#pragma once
// TutorialConductor: the generic tutorial driver over a stage script that judges its own
// attempts. The script is the component offering IGameplayScript on the conductor's own
// object: it reports when an attempt is over (Done) and whether it succeeded (Complete).

#include "stage/tutorial_driver.h"

namespace lumo {

class IGameplayScript;

class TutorialConductor : public TutorialDriver {
public:
    using TutorialDriver::TutorialDriver;

    // Found on the same object when the conductor is created; null if there is none.
    IGameplayScript* script = nullptr;

    void Awake() override;

protected:
    void BeginAttempt(int32_t index) override;
    bool AttemptDone() const override;
    bool AttemptComplete() const override;
    StepRoutine SettleAttempt() override;
};

}  // namespace lumo
