#pragma once
// ITutorialGameplayScript: the smaller contract used by TutorialScript. The stage script
// reports successes and the end of an attempt to the driver (TutorialScript::Hit, SetDone), so
// it only has to start and cancel attempts.

#include <cstdint>

namespace lumo {

class ITutorialGameplayScript {
public:
    virtual ~ITutorialGameplayScript() = default;

    // Starts an attempt at exercise `tutorialCount` (0-based).
    virtual void Begin(int32_t tutorialCount) = 0;
    // Cancels whatever the attempt still has scheduled.
    virtual void EndTutorial() = 0;

protected:
    ITutorialGameplayScript() = default;
    ITutorialGameplayScript(const ITutorialGameplayScript&) = default;
    ITutorialGameplayScript& operator=(const ITutorialGameplayScript&) = default;
};

}  // namespace lumo
