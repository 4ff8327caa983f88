#pragma once
// IGameplayScript: what a stage script offers a tutorial driver that reads the outcome of each
// attempt from the script itself (TutorialConductor).

#include <cstdint>

namespace lumo {

class IGameplayScript {
public:
    virtual ~IGameplayScript() = default;

    // The current attempt has ended, for any reason.
    virtual bool Done() const = 0;
    // The attempt that just ended reached its exercise's goal.
    virtual bool Complete() const = 0;
    // Starts an attempt at exercise `tutorialCount` (0-based) on the script's own music clock
    // and scheduler.
    virtual void Begin(int32_t tutorialCount) = 0;
    // Cancels whatever the attempt still has scheduled.
    virtual void EndTutorial() = 0;

protected:
    IGameplayScript() = default;
    IGameplayScript(const IGameplayScript&) = default;
    IGameplayScript& operator=(const IGameplayScript&) = default;
};

}  // namespace lumo
